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
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(OnActionInvoked(std::uint32_t, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(OnClosed(std::uint32_t, std::uint32_t)));
  listening_ = true;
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

void QtNotifications::OnActionInvoked(std::uint32_t id, const QString& key) {
  const auto found = actions_.find(id);
  if (found == actions_.end()) return;
  // A copy: the callback may send another note and so change the map.
  const std::function<void(const std::string&)> action = found->second;
  action(key.toStdString());
}

void QtNotifications::OnClosed(std::uint32_t id, std::uint32_t reason) {
  static_cast<void>(reason);
  actions_.erase(id);
}

}  // namespace horalux
