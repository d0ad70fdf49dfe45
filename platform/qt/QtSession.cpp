#include "platform/qt/QtSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cassert>
#include <cerrno>
#include <csignal>

namespace horalux {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: written by the signal handler, read by the event loop.
int signalPipe[2] = {-1, -1};
QtSession* currentSession = nullptr;

}  // namespace

QtSession::QtSession(std::function<void()> onEnd, std::function<void()> onSave)
    : onEnd_(std::move(onEnd)), onSave_(std::move(onSave)) {
  assert(!currentSession && "one session per process");
  currentSession = this;
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    signalPipe[0] = signalPipe[1] = -1;
  }
  if (signalPipe[0] >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { ReadSignals(); });
    struct sigaction action {};
    action.sa_handler = &QtSession::HandleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // The session manager asks for the program's data before a logout,
    // which the user may still cancel, and at checkpoints: the settings
    // are saved and the clock runs on. The session really ends with the
    // application's quit.
    QObject::connect(app, &QGuiApplication::commitDataRequest, &context_,
                     [this](QSessionManager&) { CommitData(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &context_, [this] { End(); });
  }
}

QtSession::~QtSession() {
  if (signalPipe[0] >= 0) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
  }
  currentSession = nullptr;
}

void QtSession::HandleSignal(int signal) {
  const int savedErrno = errno;
  if (signalPipe[1] >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds an end request, so a failed write loses
    // nothing.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void QtSession::ReadSignals() {
  unsigned char bytes[64];
  bool any = false;
  while (read(signalPipe[0], bytes, sizeof bytes) > 0) any = true;
  if (any) End();
}

void QtSession::CommitData() {
  if (onSave_) onSave_();
}

void QtSession::End() {
  if (onEnd_) onEnd_();
}

}  // namespace horalux
