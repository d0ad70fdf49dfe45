#include "platform/qt/QtApplicationStart.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/qt/QtDisplayDepth.h"

namespace horalux {
namespace {

bool IsSet(const char* value) { return value && *value; }

std::string Describe(const char* name, const char* value) {
  return IsSet(value) ? std::string(name) + "=" + value : std::string(name) + " is not set";
}

void SayNoDisplayAndEnd() {
  const std::string line =
      NoDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // Nothing has been read or written yet, and the half-made application
  // object is in no state to be cleaned up.
  std::_Exit(1);
}

// What Qt says while it opens the display, held back until it is known
// whether the display opened.
std::vector<QString>* heldMessages = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // A platform that cannot start is the one failure that ends Qt here.
  if (type == QtFatalMsg) SayNoDisplayAndEnd();
  if (heldMessages) {
    const QString category = context.category ? QString::fromUtf8(context.category) : QString();
    heldMessages->push_back(category.isEmpty() || category == QStringLiteral("default")
                                ? text
                                : category + QStringLiteral(": ") + text);
  }
}

// The desktop matches the clock's windows to its desktop entry by this
// name, the application id the entry and the metainfo are installed under.
void NameTheApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("org.horalux.Horalux"));
  QCoreApplication::setApplicationVersion(QStringLiteral(HORALUX_VERSION));
}

}  // namespace

std::string NoDisplayMessage(const char* display, const char* waylandDisplay) {
  const bool none = !IsSet(display) && !IsSet(waylandDisplay);
  return std::string(none ? "horalux: no display found" : "horalux: no display could be opened") +
         " (" + Describe("DISPLAY", display) + ", " + Describe("WAYLAND_DISPLAY", waylandDisplay) +
         "); the clock needs a desktop to show on.";
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  // With neither variable set, Qt's choice of the desktop's platform would
  // fail; a platform the user asked for may need no display at all.
  if (!IsSet(std::getenv("QT_QPA_PLATFORM")) && !IsSet(std::getenv("DISPLAY")) &&
      !IsSet(std::getenv("WAYLAND_DISPLAY"))) {
    SayNoDisplayAndEnd();
  }
  std::vector<QString> held;
  heldMessages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(&HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  heldMessages = nullptr;
  EndIfDisplayCannotBeDrawnOn();
  // The display opened; what Qt said on the way is worth seeing after all.
  for (const QString& text : held) std::fprintf(stderr, "%s\n", qPrintable(text));
  NameTheApplication();
  return application;
}

}  // namespace horalux
