#include "platform/qt/QtSaverGuard.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QScreen>
#include <array>
#include <cstdlib>
#include <cstring>

#include "idlehook/TickCount.h"
#include "platform/qt/QtXcbConnection.h"

namespace horalux {
namespace {

// An answer older than this is asked again, and no longer trusted once
// twice as old.
constexpr std::uint32_t kFreshMs = 1500;

// GNOME's session manager's flag for "idle": the session is kept from
// being marked idle (a video is playing, say).
constexpr std::uint32_t kInhibitIdle = 8;

bool Fresh(const std::optional<std::uint32_t>& at, std::uint32_t now, std::uint32_t limit) {
  return at && now - *at <= limit;
}

}  // namespace

// The chain of X11 questions: the atoms once, then, each round, the
// active window, then its state and where it lies.
struct QtSaverGuard::X11Watch {
  explicit X11Watch(xcb_connection_t* c) : connection(c) {
    xcb_prefetch_extension_data(connection, &xcb_screensaver_id);
    const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"};
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      atomCookies[i] = xcb_intern_atom(connection, 0,
                                       static_cast<std::uint16_t>(std::strlen(names[i])), names[i])
                           .sequence;
    }
    xcb_flush(connection);
  }
  ~X11Watch() {
    // Replies still due are let go, so that they do not stay queued.
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (atomCookies[i]) xcb_discard_reply(connection, atomCookies[i]);
    }
    for (unsigned int* c : {&activeCookie, &stateCookie, &geometryCookie}) {
      if (*c) xcb_discard_reply(connection, *c);
    }
  }

  // The reply to a question, if it has come: true and the reply (null for
  // an error). False while it is still due.
  bool Poll(unsigned int& cookie, void** reply) {
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(connection, cookie, reply, &error)) return false;
    std::free(error);
    cookie = 0;
    return true;
  }

  // Advances the chain as far as the replies allow; the latest answer.
  void Advance(xcb_window_t root, xcb_window_t clock, const QRect& screen, std::uint32_t now) {
    if (!TakeAtoms()) return;
    ReadSuspended(now);
    if (atoms[0] == XCB_ATOM_NONE) {
      answer = false;  // no window manager that tells its active window
      answeredAt = now;
      return;
    }
    if (activeCookie) {
      TakeActive(root, clock, now);
      return;
    }
    if (stateCookie || geometryCookie) {
      TakeState(screen, now);
      return;
    }
    // A new round once the answer is getting old.
    if (!Fresh(answeredAt, now, kFreshMs)) {
      AskSuspended(root);
      activeCookie =
          xcb_get_property(connection, 0, root, atoms[0], XCB_ATOM_WINDOW, 0, 1).sequence;
      xcb_flush(connection);
    }
  }

  // The atoms' replies; false while one is still due.
  bool TakeAtoms() {
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (!atomCookies[i]) continue;
      void* reply = nullptr;
      if (!Poll(atomCookies[i], &reply)) return false;
      atoms[i] = reply ? static_cast<xcb_intern_atom_reply_t*>(reply)->atom
                       : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
      std::free(reply);
    }
    return true;
  }

  // The active window, once its reply has come: the clock's own, or none,
  // is an answer; another is asked for its state and place.
  void TakeActive(xcb_window_t root, xcb_window_t clock, std::uint32_t now) {
    void* reply = nullptr;
    if (!Poll(activeCookie, &reply)) return;
    active = XCB_WINDOW_NONE;
    if (auto* r = static_cast<xcb_get_property_reply_t*>(reply)) {
      if (r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        active = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
      std::free(r);
    }
    if (active == XCB_WINDOW_NONE || active == clock) {
      answer = false;
      answeredAt = now;
    } else {
      stateCookie =
          xcb_get_property(connection, 0, active, atoms[1], XCB_ATOM_ATOM, 0, 64).sequence;
      geometryCookie = xcb_translate_coordinates(connection, active, root, 0, 0).sequence;
      xcb_flush(connection);
    }
  }

  // The active window's state and place, once both replies have come: the
  // answer is whether it is full screen on the clock's screen.
  void TakeState(const QRect& screen, std::uint32_t now) {
    void* state = nullptr;
    void* place = nullptr;
    if (stateCookie && !Poll(stateCookie, &state)) return;
    if (geometryCookie && !Poll(geometryCookie, &place)) {
      std::free(state);
      return;
    }
    bool fullScreen = false;
    if (auto* r = static_cast<xcb_get_property_reply_t*>(state)) {
      const auto* values = static_cast<xcb_atom_t*>(xcb_get_property_value(r));
      const int count = xcb_get_property_value_length(r) / 4;
      for (int i = 0; r->format == 32 && i < count; ++i) fullScreen |= values[i] == atoms[2];
    }
    bool onScreen = false;
    if (auto* p = static_cast<xcb_translate_coordinates_reply_t*>(place)) {
      // The window's origin, a little inside it, on the clock's screen.
      onScreen = screen.contains(p->dst_x + 1, p->dst_y + 1);
    }
    std::free(state);
    std::free(place);
    answer = fullScreen && onScreen;
    answeredAt = now;
  }

  // The X server's own screen saver, held off by a program that suspended
  // it (XScreenSaverSuspend, as video players do). No request tells that;
  // it shows once the user has been idle for the server's own timeout: the
  // server's saver is then still off, and due in no time.
  void AskSuspended(xcb_window_t root) {
    if (saverCookie || timeoutCookie) return;
    // A request of an extension the server lacks would close the
    // connection; whether it has it was asked at the start.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present) return;
    saverCookie = xcb_screensaver_query_info(connection, root).sequence;
    timeoutCookie = xcb_get_screen_saver(connection).sequence;
    xcb_flush(connection);
  }
  void ReadSuspended(std::uint32_t now) {
    if (!saverCookie && !timeoutCookie) return;
    void* info = nullptr;
    void* timeout = nullptr;
    if (saverCookie && !Poll(saverCookie, &info)) return;
    if (timeoutCookie && !Poll(timeoutCookie, &timeout)) {
      std::free(info);
      return;
    }
    const auto* i = static_cast<xcb_screensaver_query_info_reply_t*>(info);
    const auto* t = static_cast<xcb_get_screen_saver_reply_t*>(timeout);
    suspended = i && t && t->timeout > 0 && i->state == XCB_SCREENSAVER_STATE_OFF &&
                i->ms_until_server == 0 && i->ms_since_user_input >= t->timeout * 1000u + 500u;
    suspendedAt = now;
    std::free(info);
    std::free(timeout);
  }

  xcb_connection_t* connection;
  std::array<xcb_atom_t, 3> atoms{};
  std::array<unsigned int, 3> atomCookies{};
  unsigned int activeCookie = 0;
  unsigned int stateCookie = 0;
  unsigned int geometryCookie = 0;
  unsigned int saverCookie = 0;
  unsigned int timeoutCookie = 0;
  bool suspended = false;
  std::optional<std::uint32_t> suspendedAt;
  xcb_window_t active = XCB_WINDOW_NONE;
  bool answer = false;
  std::optional<std::uint32_t> answeredAt;
};

QtSaverGuard::QtSaverGuard() {
  if (xcb_connection_t* connection = QtXcbConnection())
    x11_ = std::make_unique<X11Watch>(connection);
}

QtSaverGuard::~QtSaverGuard() = default;

void QtSaverGuard::AskInhibitors(std::uint32_t now) {
  if (inhibitorQuestionsOut_ > 0) return;
  const bool fresh = gnomeInhibited_ && powerInhibited_ && now - gnomeInhibited_->at <= kFreshMs &&
                     now - powerInhibited_->at <= kFreshMs;
  if (fresh) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  struct Question {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    std::optional<Answer>* into;
  };
  const Question questions[] = {
      {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
       "IsInhibited", &gnomeInhibited_},
      {"org.freedesktop.PowerManagement.Inhibit", "/org/freedesktop/PowerManagement/Inhibit",
       "org.freedesktop.PowerManagement.Inhibit", "HasInhibit", &powerInhibited_},
  };
  for (const Question& q : questions) {
    QDBusMessage call = QDBusMessage::createMethodCall(q.service, q.path, q.interface, q.method);
    if (std::strcmp(q.method, "IsInhibited") == 0) call << kInhibitIdle;
    // A desktop without the service is not made to start one.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), &context_);
    ++inhibitorQuestionsOut_;
    std::optional<Answer>* into = q.into;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                     [this, into](QDBusPendingCallWatcher* w) {
                       const QDBusPendingReply<bool> reply = *w;
                       // An error (no such service) says nothing holds.
                       *into = Answer{reply.isValid() && reply.value(), MonotonicTickCount()};
                       --inhibitorQuestionsOut_;
                       w->deleteLater();
                     });
  }
}

std::optional<bool> QtSaverGuard::FullScreenElsewhere(QWidget* clock, std::uint32_t now) {
  if (!x11_) return false;
  if (!clock) return std::nullopt;
  const xcb_setup_t* setup = xcb_get_setup(x11_->connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (!screen) return false;
  // The clock's screen in the X server's pixels.
  QScreen* qscreen = clock->screen();
  QRect area;
  if (qscreen) {
    const QRect g = qscreen->geometry();
    const qreal ratio = qscreen->devicePixelRatio();
    area = QRect(QPoint(qRound(g.x() * ratio), qRound(g.y() * ratio)),
                 QSize(qRound(g.width() * ratio), qRound(g.height() * ratio)));
  }
  x11_->Advance(screen->root, static_cast<xcb_window_t>(clock->winId()), area, now);
  if (!Fresh(x11_->answeredAt, now, 2 * kFreshMs)) return std::nullopt;
  return x11_->answer;
}

SaverHold QtSaverGuard::Hold(QWidget* clock) {
  const std::uint32_t now = MonotonicTickCount();
  AskInhibitors(now);
  const std::optional<bool> fullScreen = FullScreenElsewhere(clock, now);
  for (const auto* answer : {&gnomeInhibited_, &powerInhibited_}) {
    if (*answer && (*answer)->holds && now - (*answer)->at <= 2 * kFreshMs)
      return SaverHold::Inhibited;
  }
  if (x11_ && x11_->suspended && Fresh(x11_->suspendedAt, now, 2 * kFreshMs))
    return SaverHold::Inhibited;
  if (fullScreen && *fullScreen) return SaverHold::FullScreenWindow;
  for (const auto* answer : {&gnomeInhibited_, &powerInhibited_}) {
    if (!*answer || now - (*answer)->at > 2 * kFreshMs) return SaverHold::Unknown;
  }
  if (!fullScreen) return SaverHold::Unknown;
  return SaverHold::None;
}

}  // namespace horalux
