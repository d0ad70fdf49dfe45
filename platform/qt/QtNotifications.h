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

#include "framework/Platform.h"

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
  // Qt D-Bus matches a signal's arguments to a slot by the slot's type
  // names, which must be its own names for the D-Bus types ("uint" for
  // the signal's "u"): under another spelling of the same type, such as
  // std::uint32_t, the connection is refused and no action ever arrives.
  void OnActionInvoked(uint id, const QString& key);
  void OnClosed(uint id, uint reason);

 private:
  void Listen();

  bool listening_ = false;
  // The action callbacks of the notes still open, by the service's id.
  std::map<std::uint32_t, std::function<void(const std::string&)>> actions_;
};

}  // namespace horalux
