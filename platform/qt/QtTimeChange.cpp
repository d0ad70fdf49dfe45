/*
 * Feeds a cancelled timer, a folder watch and two bus signals into one callback that is told the
 * kind of change. The constructor sets up each source on its own, so one that fails leaves the
 * others working. The clock handler and the wake signal share slept_, the sleep total last seen,
 * and both bring it up to date. Both zone sources end in the same step, so a single change of zone
 * may be reported more than once.
 */
#include "platform/qt/QtTimeChange.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

namespace horalux {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");
// A sleep shorter than this is not told apart from a setting.
constexpr std::int64_t kSleepNs = 1'000'000'000;

std::int64_t Nanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

QtTimeChange::QtTimeChange(std::function<void(TimeChange)> changed, const std::string& zoneFolder)
    : changed_(std::move(changed)), slept_(SleptNanoseconds()) {
  // Non-blocking, so a read with nothing waiting returns at once instead of stalling the event
  // loop.
  clockFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (clockFd_ >= 0 && ArmClockWatch()) {
    clockNotifier_ = std::make_unique<QSocketNotifier>(clockFd_, QSocketNotifier::Read);
    connect(clockNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnClockSet(); });
  }

  etcFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (etcFd_ >= 0 &&
      inotify_add_watch(etcFd_, zoneFolder.c_str(),
                        IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ATTRIB) >= 0) {
    etcNotifier_ = std::make_unique<QSocketNotifier>(etcFd_, QSocketNotifier::Read);
    connect(etcNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnEtcChanged(); });
  }

  QDBusConnection bus = QDBusConnection::systemBus();
  if (bus.isConnected()) {
    bus.connect(kLogin, QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                this, SLOT(OnPrepareForSleep(bool)));
    bus.connect(kTimedate, QStringLiteral("/org/freedesktop/timedate1"),
                QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(OnTimedateProperties(QString, QVariantMap, QStringList)));
  }
}

QtTimeChange::~QtTimeChange() {
  // The notifiers go before their descriptors are closed, so the event loop never watches a closed
  // or reused number.
  clockNotifier_.reset();
  etcNotifier_.reset();
  if (clockFd_ >= 0) close(clockFd_);
  if (etcFd_ >= 0) close(etcFd_);
}

std::int64_t QtTimeChange::SleptNanoseconds() {
  // A setting of the wall clock moves neither of these clocks, so the difference grows only by
  // time asleep.
  return Nanoseconds(CLOCK_BOOTTIME) - Nanoseconds(CLOCK_MONOTONIC);
}

// A timer that never expires: only its cancellation, at a setting of the
// clock, makes the descriptor readable. It is armed again after each.
bool QtTimeChange::ArmClockWatch() {
  itimerspec never{};
  never.it_value.tv_sec = std::numeric_limits<time_t>::max();
  // Cancellation at a setting works only for an absolute timer, hence both flags together.
  return timerfd_settime(clockFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) ==
         0;
}

void QtTimeChange::OnClockSet() {
  std::uint64_t expirations = 0;
  const ssize_t got = read(clockFd_, &expirations, sizeof expirations);
  // ECANCELED is the expected result here: it reports the setting.
  if (got < 0 && errno != ECANCELED) return;  // nothing to read after all
  ArmClockWatch();
  const std::int64_t slept = SleptNanoseconds();
  // With slept_ at 5 s, a total of 65 s means a wake, while 5.4 s still counts as a setting.
  const bool woke = slept - slept_ > kSleepNs;
  slept_ = slept;
  changed_(woke ? TIME_RESUMED : TIME_SET);
}

void QtTimeChange::OnPrepareForSleep(bool sleeping) {
  // The signal also comes with true before the sleep, when there is nothing to report yet.
  if (sleeping) return;
  slept_ = SleptNanoseconds();
  changed_(TIME_RESUMED);
}

void QtTimeChange::OnTimedateProperties(const QString& interface, const QVariantMap& changed,
                                        const QStringList& invalidated) {
  if (interface != kTimedate) return;
  if (changed.contains(QStringLiteral("Timezone")) ||
      invalidated.contains(QStringLiteral("Timezone"))) {
    ZoneChanged();
  }
}

void QtTimeChange::OnEtcChanged() {
  alignas(inotify_event) char buffer[4096];
  bool zone = false;
  // Reads until the queue is empty, so a burst of events in the folder leads to at most one
  // report.
  for (;;) {
    const ssize_t got = read(etcFd_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // An event on the folder itself has no name, so its length is checked first.
      if (event->len > 0 && std::strcmp(event->name, "localtime") == 0) zone = true;
      // Records vary in size: len counts the name with its padding, which leads to the next
      // header.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (zone) ZoneChanged();
}

void QtTimeChange::ZoneChanged() {
  // The C library reads the zone once and keeps it; tzset reads it again.
  tzset();
  changed_(TIME_ZONE_CHANGED);
}

}  // namespace horalux
