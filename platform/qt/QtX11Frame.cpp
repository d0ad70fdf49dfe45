#include "platform/qt/QtX11Frame.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/qt/QtXcbConnection.h"

namespace horalux {

// Qt's own connection to the X server, and the names the watch needs.
struct QtX11Frame::Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_atom_t extents = XCB_ATOM_NONE;
  // The window the window manager put the window into, once it did.
  xcb_window_t parent = XCB_WINDOW_NONE;
};

namespace {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t WindowOf(const QWidget* window) {
  return window ? static_cast<xcb_window_t>(window->internalWinId())
                : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

std::unique_ptr<QtX11Frame> QtX11Frame::Watch(
    QWidget* window, std::function<void(std::optional<QMargins>)> published) {
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto connection = std::make_unique<Connection>();
  connection->c = QtXcbConnection();
  if (!connection->c) return nullptr;
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->c));
  if (!screens.data) return nullptr;
  connection->root = screens.data->root;
  connection->extents = InternAtom(connection->c, "_NET_FRAME_EXTENTS");
  if (connection->extents == XCB_ATOM_NONE) return nullptr;
  return std::unique_ptr<QtX11Frame>(
      new QtX11Frame(window, std::move(connection), std::move(published)));
}

QtX11Frame::QtX11Frame(QWidget* window, std::unique_ptr<Connection> connection,
                       std::function<void(std::optional<QMargins>)> published)
    : window_(window), connection_(std::move(connection)), published_(std::move(published)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

QtX11Frame::~QtX11Frame() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

std::optional<QMargins> QtX11Frame::Read() const {
  const xcb_window_t window = WindowOf(window_);
  if (window == XCB_WINDOW_NONE) return std::nullopt;
  xcb_connection_t* c = connection_->c;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, connection_->extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  std::optional<QMargins> extents;
  if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
      xcb_get_property_value_length(reply) == 16) {
    // Left, right, top, bottom, in the screen's pixels.
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
    auto units = [ratio](std::uint32_t pixels) {
      return static_cast<int>(std::lround(static_cast<double>(pixels) / ratio));
    };
    extents = QMargins(units(v[0]), units(v[2]), units(v[1]), units(v[3]));
  }
  std::free(reply);
  return extents;
}

void QtX11Frame::TellPlace() const {
  const xcb_window_t window = WindowOf(window_);
  if (window == XCB_WINDOW_NONE) return;
  xcb_connection_t* c = connection_->c;
  // The event carries the window's size as well, and Qt takes the last of
  // the ConfigureNotify events it holds: one with a size asked for before
  // the window manager resized the window, and sent after the server's own
  // event of the new size, would leave Qt with the old size. With the
  // server held, no resize comes between the question and the event.
  xcb_grab_server(c);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, connection_->root, 0, 0), nullptr);
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (place && size) {
    // What the window manager should have sent (ICCCM 4.1.5): the window's
    // place on the root, as a synthetic ConfigureNotify to the window.
    xcb_configure_notify_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = window;
    event.window = window;
    event.above_sibling = XCB_WINDOW_NONE;
    event.x = place->dst_x;
    event.y = place->dst_y;
    event.width = size->width;
    event.height = size->height;
    event.border_width = size->border_width;
    // Checked, so that a window gone meanwhile makes no error that Qt
    // would print; the answer is not waited for.
    xcb_discard_reply(c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                                                reinterpret_cast<const char*>(&event))
                             .sequence);
  }
  xcb_ungrab_server(c);
  xcb_flush(c);
  std::free(place);
  std::free(size);
}

bool QtX11Frame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message || !window_) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const xcb_window_t window = WindowOf(window_);
  if (window == XCB_WINDOW_NONE) return false;
  switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (e->window != window || e->atom != connection_->extents) break;
      // Read once Qt has handled the event, outside the event filter.
      QMetaObject::invokeMethod(
          &context_, [this] { published_(Read()); }, Qt::QueuedConnection);
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      if (e->window != window) break;
      connection_->parent = e->parent;
      // The frame window's moves, to tell the window where it went. The
      // mask is this client's own on that window; the window manager's
      // stays as it is.
      if (e->parent != connection_->root) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Checked: the frame window may be gone by now.
        xcb_discard_reply(connection_->c, xcb_change_window_attributes_checked(
                                              connection_->c, e->parent, XCB_CW_EVENT_MASK, &mask)
                                              .sequence);
        xcb_flush(connection_->c);
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (e->window != connection_->parent || e->window == connection_->root || placeQueued_) break;
      // Once for the moves that have come together.
      placeQueued_ = true;
      QMetaObject::invokeMethod(
          &context_,
          [this] {
            placeQueued_ = false;
            TellPlace();
          },
          Qt::QueuedConnection);
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace horalux
