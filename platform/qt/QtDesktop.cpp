#include "platform/qt/QtDesktop.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace horalux {

namespace {

// How long the desktop's opener has to say that it found no program for a
// document; one still running by then has started one.
constexpr int kOpenerAnswerMilliseconds = 1500;

// Starts the desktop's opener, which tells by its exit status whether a
// program took the document: 0 when one did. It runs apart from the clock
// (the viewer outlives the clock), in the background of a shell that ends
// at once, so nothing is left to reap; its status comes back through a
// pipe, or nothing does while the viewer it started runs. The read end of
// the pipe, or -1 when the opener could not be started at all.
int StartOpener(const QString& opener, const QString& file) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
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
    return -1;
  }
  // The shell only puts the opener in its background and ends.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    close(pipeEnds[0]);
    return -1;
  }
  return pipeEnds[0];
}

// The opener's answer, read when it comes or taken as "opened" when none
// came in time. It deletes itself after answering once.
class OpenerAnswer final : public QObject {
 public:
  OpenerAnswer(int fd, QObject* context, std::function<void(bool)> done)
      : QObject(context), fd_(fd), done_(std::move(done)), notifier_(fd, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Answer(true); });
    timer_.start(kOpenerAnswerMilliseconds);
  }
  ~OpenerAnswer() override { close(fd_); }
  OpenerAnswer(const OpenerAnswer&) = delete;
  OpenerAnswer& operator=(const OpenerAnswer&) = delete;

 private:
  void Read() {
    char text[16] = {};
    ssize_t n = 0;
    do {
      n = read(fd_, text, sizeof text - 1);
    } while (n < 0 && errno == EINTR);
    // An empty read is a pipe closed without a status: the opener was
    // killed before it could say; nothing took the document.
    Answer(n > 0 && std::atoi(text) == 0);
  }

  void Answer(bool opened) {
    if (answered_) return;
    answered_ = true;
    notifier_.setEnabled(false);
    timer_.stop();
    const std::function<void(bool)> done = std::move(done_);
    deleteLater();
    if (done) done(opened);
  }

  int fd_;
  std::function<void(bool)> done_;
  QSocketNotifier notifier_;
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace

void OpenDocumentWithDesktop(const std::string& path, QObject* context,
                             std::function<void(bool opened)> done) {
  const QFileInfo file(QString::fromStdString(path));
  const auto answerLater = [context, &done](bool opened) {
    QTimer::singleShot(0, context, [opened, done = std::move(done)] { done(opened); });
  };
  if (path.empty() || !file.isFile()) {
    answerLater(false);
    return;
  }
  // The desktop's opener says whether a program took the document; Qt's own
  // launcher counts having started the opener as success.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty()) {
    if (const int fd = StartOpener(opener, file.absoluteFilePath()); fd >= 0) {
      new OpenerAnswer(fd, context, std::move(done));
      return;
    }
  }
  answerLater(QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())));
}

CursorShape QtCursor::Set(CursorShape shape) {
  const CursorShape previous = current_;
  if (shape == previous) return previous;
  // The wait cursor overrides every window's own cursor until it is taken
  // back; the arrow is each window's own cursor. With no window on the
  // screen yet (the first showing's sizing, before the first frame) there
  // is nothing for it to show on, and loading it would only hold up that
  // frame.
  if (shape == CursorShape::Wait) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    overriding_ = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
      return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
    });
    if (overriding_) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (overriding_) {
    QApplication::restoreOverrideCursor();
    overriding_ = false;
  }
  current_ = shape;
  return previous;
}

}  // namespace horalux
