#include "platform/qt/QtNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <utility>

namespace horalux {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A service that does not answer within this counts as none: the caller's
// other way of telling the user must not wait long.
constexpr int kAnswerTimeoutMs = 5000;

}  // namespace

QtNotifications::QtNotifications() = default;

QtNotifications::~QtNotifications() = default;

void QtNotifications::Listen() {
  if (listening_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  const bool actions = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"),
                                   this, SLOT(OnActionInvoked(uint, QString)));
  const bool closed = bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                                  this, SLOT(OnClosed(uint, uint)));
  // Tried again with the next note when the bus would not take them.
  listening_ = actions && closed;
}

void QtNotifications::Notify(const DesktopNotification& note, std::function<void(bool shown)> shown,
                             std::function<void(const std::string& key)> action) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Answered from the event loop, as every other answer is.
    QTimer::singleShot(0, this, [shown = std::move(shown)] { shown(false); });
    return;
  }
  if (!note.actions.empty()) Listen();
  QStringList actions;
  for (const NotificationAction& a : note.actions) {
    actions << QString::fromStdString(a.key) << QString::fromStdString(a.label);
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  call << QStringLiteral("HORALUX") << std::uint32_t{0} << QStringLiteral("horalux")
       << QString::fromStdString(note.summary) << QString::fromStdString(note.body) << actions
       << QVariantMap{} << std::int32_t{-1};
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, shown = std::move(shown),
           action = std::move(action)](QDBusPendingCallWatcher* finished) mutable {
            finished->deleteLater();
            QDBusPendingReply<std::uint32_t> reply = *finished;
            if (reply.isError()) {
              shown(false);
              return;
            }
            if (action) actions_[reply.value()] = std::move(action);
            shown(true);
          });
}

void QtNotifications::OnActionInvoked(uint id, const QString& key) {
  const auto found = actions_.find(id);
  if (found == actions_.end()) return;
  // A copy: the callback may send another note and so change the map.
  const std::function<void(const std::string&)> action = found->second;
  action(key.toStdString());
}

void QtNotifications::OnClosed(uint id, uint reason) {
  static_cast<void>(reason);
  actions_.erase(id);
}

}  // namespace horalux
