#pragma once

// The desktop's time service on the system D-Bus: systemd-timedated's
// org.freedesktop.timedate1. The clock is moved with SetTime, relative to
// the clock as the service finds it. A step the user asked for allows
// interactive authorisation, so that the desktop asks the user through
// polkit as its own date and time settings do; one nobody asked for (the
// start-up correction) does not, so no prompt comes up at login. Its NTP property tells whether
// network time synchronisation keeps the clock.
//
// Every call is asynchronous: the answer comes from the event loop once
// the service has replied. Answers still due when the service object goes
// are dropped.

#include <QString>
#include <functional>
#include <memory>

#include "framework/SystemClock.h"

class QObject;

namespace horalux {

class QtTimeService {
 public:
  QtTimeService();
  ~QtTimeService();
  QtTimeService(const QtTimeService&) = delete;
  QtTimeService& operator=(const QtTimeService&) = delete;

  void StepTime(std::int64_t microseconds, bool interactive,
                std::function<void(TimeStepResult)> done);
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done);

 private:
  QObject* Context();

  // The parent of the calls on their way; it goes first, with them.
  std::unique_ptr<QObject> context_;
};

// The program's view of a D-Bus error reply of the time service.
TimeServiceError TimeServiceErrorOf(const QString& name, const QString& message);

// How long a step may wait for its answer: long enough for the user to
// answer the desktop's authorisation prompt.
inline constexpr int kStepTimeoutMs = 120'000;

}  // namespace horalux
