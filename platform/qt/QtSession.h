#pragma once

// The ways the program is asked to end besides its own Exit: the signals
// SIGTERM, SIGINT and SIGHUP, and the end of the desktop session (the
// application's quit). Each is turned into one call of the end handler on
// the thread of the event loop, where the main window is destroyed in order
// and its settings are saved. The session manager's request to save its
// clients' data comes for checkpoints and for logouts that may still be
// cancelled: it calls the save handler, and the program runs on.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace horalux {

class QtSession {
 public:
  // Installs the signal handlers; there is one session per process.
  QtSession(std::function<void()> onEnd, std::function<void()> onSave);
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  // The signal handler itself: it only writes the signal number to a pipe
  // that the event loop watches, which is safe in a signal handler.
  static void HandleSignal(int signal);

  // What the session manager's request to save runs.
  void CommitData();

 private:
  void ReadSignals();
  void End();

  std::function<void()> onEnd_;
  std::function<void()> onSave_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QObject context_;  // the receiver of the application's signals
};

}  // namespace horalux
