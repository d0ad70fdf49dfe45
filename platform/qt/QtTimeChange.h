#pragma once

// The watch on moves of the wall clock, which no timer sees coming. It
// tells its caller at once, through the event loop, when:
// - anyone sets the clock: a timerfd on CLOCK_REALTIME armed with
//   TFD_TIMER_CANCEL_ON_SET is cancelled by the kernel at every setting;
//   when the machine slept meanwhile (CLOCK_BOOTTIME ran ahead of
//   CLOCK_MONOTONIC), the move counts as a wake;
// - the machine wakes from sleep: logind's PrepareForSleep(false) on the
//   system bus;
// - the local time zone changes: timedated's Timezone property, and for
//   systems without timedated a change of /etc/localtime (watched through
//   its folder, since the file is replaced by a rename or a new link).
//   The C library is told with tzset before the caller is.
// Every watch is a file descriptor or a bus signal that the event loop
// waits on: nothing wakes the program while nothing happens. A watch that
// cannot be made is left out; the tick still follows a step it sees.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/Messages.h"

class QSocketNotifier;

namespace horalux {

class QtTimeChange final : public QObject {
  Q_OBJECT

 public:
  // zoneFolder holds the zone file "localtime"; the system's is /etc.
  explicit QtTimeChange(std::function<void(TimeChange)> changed,
                        const std::string& zoneFolder = "/etc");
  ~QtTimeChange() override;
  QtTimeChange(const QtTimeChange&) = delete;
  QtTimeChange& operator=(const QtTimeChange&) = delete;

 private slots:
  void OnPrepareForSleep(bool sleeping);
  void OnTimedateProperties(const QString& interface, const QVariantMap& changed,
                            const QStringList& invalidated);

 private:
  bool ArmClockWatch();
  void OnClockSet();
  void OnEtcChanged();
  void ZoneChanged();
  // Nanoseconds the machine has slept since it started.
  static std::int64_t SleptNanoseconds();

  std::function<void(TimeChange)> changed_;
  int clockFd_ = -1;
  std::unique_ptr<QSocketNotifier> clockNotifier_;
  int etcFd_ = -1;
  std::unique_ptr<QSocketNotifier> etcNotifier_;
  std::int64_t slept_ = 0;
};

}  // namespace horalux
