#include "platform/qt/QtDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace horalux {

namespace {

// How long the desktop's opener has to say that it found no program for a
// document; one still running by then has started one.
constexpr int kOpenerAnswerMilliseconds = 1500;

// Opens the file with the desktop's opener, which tells by its exit status
// whether a program took the document: 0 when one did. It runs apart from
// the clock (the viewer outlives the clock), in the background of a shell
// that has already ended, so nothing is left to reap; its status comes
// back through a pipe, or nothing does while the viewer it started runs.
// Nothing when the opener could not be started at all.
std::optional<bool> OpenWithOpener(const QString& opener, const QString& file) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  const QByteArray openerPath = QFile::encodeName(opener);
  const QByteArray filePath = QFile::encodeName(file);
  const char* script = "(\"$0\" \"$1\" </dev/null >/dev/null 2>&1; echo $?) &";
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(pipeEnds[1], STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", script, openerPath.constData(), filePath.constData(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::optional<bool> opened;
  pollfd answer{pipeEnds[0], POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&answer, 1, kOpenerAnswerMilliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    opened = true;  // still running: a viewer has the document
  } else if (ready > 0) {
    char text[16] = {};
    const ssize_t n = read(pipeEnds[0], text, sizeof text - 1);
    if (n > 0) opened = std::atoi(text) == 0;
  }
  close(pipeEnds[0]);
  if (opened) return opened;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::optional<bool>(false) : std::nullopt;
}

}  // namespace

bool OpenDocumentWithDesktop(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  if (path.empty() || !file.isFile()) return false;
  // The desktop's opener says whether a program took the document; Qt's own
  // launcher counts having started the opener as success.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty()) {
    if (const std::optional<bool> opened = OpenWithOpener(opener, file.absoluteFilePath())) {
      return *opened;
    }
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

CursorShape QtCursor::Set(CursorShape shape) {
  const CursorShape previous = current_;
  if (shape == previous) return previous;
  // The wait cursor overrides every window's own cursor until it is taken
  // back; the arrow is each window's own cursor.
  if (shape == CursorShape::Wait) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    overriding_ = std::any_of(windows.begin(), windows.end(),
                              [](const QWidget* window) { return window->isVisible(); });
    if (overriding_) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (overriding_) {
    QApplication::restoreOverrideCursor();
    overriding_ = false;
  }
  current_ = shape;
  return previous;
}

}  // namespace horalux
