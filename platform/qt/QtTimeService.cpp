/*
 * Sends clock requests to the system bus and hands each outcome to a callback. Both requests take
 * the same path: check the bus, build the message, send it without blocking, and let a watcher's
 * finished handler turn the reply into a result. D-Bus errors pass through TimeServiceErrorOf on
 * the way. Watchers and zero-delay timers hang on one shared context object, so an event loop must
 * run for an answer to arrive.
 */
#include "platform/qt/QtTimeService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <utility>

namespace horalux {
namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kInterface = QStringLiteral("org.freedesktop.timedate1");

TimeServiceError NoService() { return {TimeServiceError::Cause::NoTimeService, {}}; }

}  // namespace

// The error's name alone picks the cause; the message only supplies detail. A name matching no
// case still ends as Refused, with a more general text.
TimeServiceError TimeServiceErrorOf(const QString& name, const QString& message) {
  using Cause = TimeServiceError::Cause;
  static const QString kNoService[] = {
      QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
      QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
      QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
      QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
      QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
      QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
      QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
      QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
      QStringLiteral("org.freedesktop.systemd1.UnitMasked"),
  };
  for (const QString& n : kNoService) {
    if (name == n) return NoService();
  }
  if (name == QStringLiteral("org.freedesktop.timedate1.AutomaticTimeSyncEnabled")) {
    return {Cause::NetworkTime, {}};
  }
  // An error without text falls back to its name, so the brackets below are not left empty:
  // AccessDenied with no message gives "(org.freedesktop.DBus.Error.AccessDenied)".
  const std::string detail = message.isEmpty() ? name.toStdString() : message.toStdString();
  // The last test is a prefix match, so it takes in the whole polkit error family, such as
  // org.freedesktop.PolicyKit1.Error.Failed.
  if (name == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied") ||
      name == QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
      name == QStringLiteral("org.freedesktop.DBus.Error.AuthFailed") ||
      name.startsWith(QStringLiteral("org.freedesktop.PolicyKit1.Error."))) {
    return {Cause::Refused, "the system did not allow this user to set the time (" + detail + ")"};
  }
  if (name == QStringLiteral("org.freedesktop.DBus.Error.NoReply") ||
      name == QStringLiteral("org.freedesktop.DBus.Error.Timeout")) {
    return {Cause::NoAnswer, "the system's time service did not answer"};
  }
  return {Cause::Refused, "the system's time service refused (" + detail + ")"};
}

QtTimeService::QtTimeService() = default;

QtTimeService::~QtTimeService() = default;

// Made on first use and then shared by both requests. Deleting it deletes its child watchers and
// cancels the timers bound to it.
QObject* QtTimeService::Context() {
  if (!context_) context_ = std::make_unique<QObject>();
  return context_.get();
}

void QtTimeService::StepTime(std::int64_t microseconds, bool interactive,
                             std::function<void(TimeStepResult)> done) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    // Answered from the event loop like every other answer.
    QTimer::singleShot(0, Context(), [done = std::move(done)] { done(Fail(NoService())); });
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("SetTime"));
  // SetTime takes its arguments by position as int64, bool, bool; the cast gives Qt a type it
  // marshals as int64. With relative true, -1500000 puts the clock back 1.5 seconds.
  call << static_cast<qlonglong>(microseconds) << true /* relative */ << interactive;
  call.setInteractiveAuthorizationAllowed(interactive);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kStepTimeoutMs), Context());
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, Context(),
      [done = std::move(done)](QDBusPendingCallWatcher* finished) {
        // Deferred because the watcher is still emitting this signal.
        finished->deleteLater();
        const QDBusPendingReply<> reply = *finished;
        if (reply.isError()) {
          done(Fail(TimeServiceErrorOf(reply.error().name(), reply.error().message())));
        } else {
          done(TimeStepResult());
        }
      });
}

void QtTimeService::QueryNetworkTime(std::function<void(NetworkTimeResult)> done) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    QTimer::singleShot(0, Context(), [done = std::move(done)] { done(Fail(NoService())); });
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  // The message goes to the Properties interface, so the interface owning NTP travels as an
  // argument.
  call << kInterface << QStringLiteral("NTP");
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), Context());
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, Context(),
      [done = std::move(done)](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // Get wraps its value in a variant. A reply of another type also counts as an error here.
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isError()) {
          done(Fail(TimeServiceErrorOf(reply.error().name(), reply.error().message())));
        } else {
          done(reply.value().variant().toBool());
        }
      });
}

}  // namespace horalux
