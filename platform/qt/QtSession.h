#pragma once

// The ways the program is asked to end besides its own Exit: the signals
// SIGTERM, SIGINT and SIGHUP, and the end of the desktop session. Each is
// turned into one call of the end handler on the thread of the event loop,
// where the main window is destroyed in order and its settings are saved.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace horalux {

class QtSession {
 public:
  // Installs the signal handlers; there is one session per process.
  explicit QtSession(std::function<void()> onEnd);
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  // The signal handler itself: it only writes the signal number to a pipe
  // that the event loop watches, which is safe in a signal handler.
  static void HandleSignal(int signal);

 private:
  void ReadSignals();
  void End();

  std::function<void()> onEnd_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QObject context_;  // the receiver of the application's signals
};

}  // namespace horalux
