#pragma once

// Notes through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Each note is sent
// without waiting; the answer, and later the action the user chose, come
// back through the event loop. A desktop without the service answers
// "not shown", and the caller tells the user another way.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/framework/Platform.h"

namespace horalux {

class QtNotifications final : public QObject {
  Q_OBJECT

 public:
  QtNotifications();
  ~QtNotifications() override;
  QtNotifications(const QtNotifications&) = delete;
  QtNotifications& operator=(const QtNotifications&) = delete;

  void Notify(const DesktopNotification& note, std::function<void(bool shown)> shown,
              std::function<void(const std::string& key)> action);

 private slots:
  void OnActionInvoked(std::uint32_t id, const QString& key);
  void OnClosed(std::uint32_t id, std::uint32_t reason);

 private:
  void Listen();

  bool listening_ = false;
  // The action callbacks of the notes still open, by the service's id.
  std::map<std::uint32_t, std::function<void(const std::string&)>> actions_;
};

}  // namespace horalux
