// The window's frame on X11, in a real X session that the script around
// this program starts: what the window manager publishes is the frame, as
// soon as it is published; without it the client keeps its size; a frame
// window that moves takes the clock's place along. The suites are chosen by
// the script: QtX11FrameWithOpenbox with openbox running, the others with
// no window manager at all, where the tests play the window manager's part
// themselves.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "platform/qt/QtInput.h"
#include "platform/qt/QtWindow.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

constexpr std::uint32_t kWithTitleBar = 0x10CF0000;
constexpr std::uint32_t kWithoutTitleBar = 0x10840000;
// The time a window manager that publishes nothing is given; a frame known
// before it was published, not waited for.
constexpr int kUnpublishedFrameMs = 1000;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
  xcb_connection_t* c = Connection();
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

// _NET_FRAME_EXTENTS of a window as margins (left, top, right, bottom).
std::optional<QMargins> PublishedExtents(xcb_window_t window) {
  xcb_connection_t* c = Connection();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
      nullptr);
  std::optional<QMargins> extents;
  if (reply && xcb_get_property_value_length(reply) == 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    extents = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                       static_cast<int>(v[3]));
  }
  std::free(reply);
  return extents;
}

// Where the window's top left corner is on the screen, asked of the server.
QPoint OnScreen(xcb_window_t window) {
  xcb_connection_t* c = Connection();
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, Root(), 0, 0), nullptr);
  const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
  std::free(reply);
  return at;
}

bool WindowManagerRuns() {
  xcb_connection_t* c = Connection();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  const bool runs = reply && xcb_get_property_value_length(reply) == 4;
  std::free(reply);
  return runs;
}

class QtX11FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    ASSERT_NE(Connection(), nullptr);
  }
  void Show(std::uint32_t style = kWithTitleBar) {
    WindowAttributes attributes;
    attributes.className = "HORALUX";
    attributes.caption = "HORALUX";
    attributes.style = style;
    attributes.x = 50;
    attributes.y = 60;
    attributes.width = 350;
    attributes.height = 300;
    attributes.menu = "main_menu";
    window_ = std::make_unique<QtWindow>(attributes, procedure_, [] {});
    window_->Setup();
    shown_.start();
    window_->Show(ShowCommand::Normal);
  }
  // Whether the frame became known within the time, and after how long.
  bool WaitFrameKnown(int milliseconds = 3000) {
    const bool known = PumpUntil([&] { return window_->IsFrameKnown(); }, milliseconds);
    knownAfter_ = shown_.elapsed();
    PumpPending();
    return known;
  }
  xcb_window_t Id() const { return static_cast<xcb_window_t>(window_->Widget()->winId()); }
  // Shows the window, without a window manager, and frames it as a window
  // manager that publishes nothing does: in a larger window of the test's
  // own at (30, 20), the window 20 and 40 pixels in (frame_).
  void ShowFramedByTest() {
    ASSERT_FALSE(WindowManagerRuns());
    Show();
    ASSERT_TRUE(WaitFrameKnown());
    xcb_connection_t* c = Connection();
    frame_ = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame_, Root(), 30, 20, 420, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, frame_);
    xcb_reparent_window(c, Id(), frame_, 20, 40);
    xcb_flush(c);
    ASSERT_TRUE(PumpUntil([&] { return OnScreen(Id()) == QPoint(50, 60); }));
  }
  // The top-level widget's rectangle on the screen (menu and client area).
  QRect Inner() const { return window_->Widget()->geometry(); }
  void TearDown() override {
    window_.reset();
    PumpPending();
    if (frame_ != XCB_WINDOW_NONE) {
      xcb_destroy_window(Connection(), frame_);
      xcb_flush(Connection());
    }
  }

  TestProcedure procedure_;
  std::unique_ptr<QtWindow> window_;
  QElapsedTimer shown_;
  qint64 knownAfter_ = 0;
  // The test's own frame window, if it made one.
  xcb_window_t frame_ = XCB_WINDOW_NONE;
};

// --- With openbox, which publishes the extents of every frame it makes.

using QtX11FrameWithOpenbox = QtX11FrameTest;

TEST_F(QtX11FrameWithOpenbox, ThePublishedFrameIsTakenAsSoonAsItIsPublished) {
  ASSERT_TRUE(WindowManagerRuns()) << "the script must start openbox for this suite";
  Show();
  ASSERT_TRUE(WaitFrameKnown());
  EXPECT_LT(knownAfter_, kUnpublishedFrameMs / 2) << "the frame was waited for, not told";
  const std::optional<QMargins> published = PublishedExtents(Id());
  ASSERT_TRUE(published.has_value());
  ASSERT_FALSE(published->isNull());
  EXPECT_EQ(window_->FrameMargins(), *published);
  // The outer rectangle asked for holds the frame; the client is inside,
  // once the window system has placed it.
  ASSERT_TRUE(PumpUntil([&] {
    return Inner() == QRect(50, 60, 350, 300).marginsRemoved(*published);
  })) << Inner().x()
      << "," << Inner().y() << " " << Inner().width() << "x" << Inner().height();
  EXPECT_EQ(window_->WindowRect(), (Rect{50, 60, 400, 360}));
}

TEST_F(QtX11FrameWithOpenbox, TheTitleBarOffAndOnKeepsTheOuterRectangle) {
  ASSERT_TRUE(WindowManagerRuns()) << "the script must start openbox for this suite";
  Show();
  ASSERT_TRUE(WaitFrameKnown());
  ASSERT_TRUE(PumpUntil([&] { return window_->WindowRect() == Rect{50, 60, 400, 360}; }));
  const QRect before = Inner();
  window_->SetStyle(kWithoutTitleBar);
  shown_.start();
  ASSERT_TRUE(WaitFrameKnown());
  EXPECT_LT(knownAfter_, kUnpublishedFrameMs / 2);
  EXPECT_EQ(window_->FrameMargins(), QMargins());
  ASSERT_TRUE(PumpUntil([&] { return Inner() == QRect(50, 60, 350, 300); }))
      << "at " << Inner().x() << "," << Inner().y();
  window_->SetStyle(kWithTitleBar);
  shown_.start();
  ASSERT_TRUE(WaitFrameKnown());
  EXPECT_LT(knownAfter_, kUnpublishedFrameMs / 2);
  ASSERT_TRUE(PumpUntil([&] { return Inner() == before; }))
      << Inner().x() << "," << Inner().y() << " " << Inner().width() << "x" << Inner().height()
      << " frame " << window_->FrameMargins().top();
  EXPECT_EQ(window_->WindowRect(), (Rect{50, 60, 400, 360}));
}

// --- Without a window manager.

using QtX11FrameWithoutWindowManager = QtX11FrameTest;

TEST_F(QtX11FrameWithoutWindowManager, NothingPublishedTheClientKeepsItsSize) {
  ASSERT_FALSE(WindowManagerRuns()) << "the script must run this suite without a window manager";
  Show();
  ASSERT_TRUE(WaitFrameKnown());
  EXPECT_GE(knownAfter_, kUnpublishedFrameMs - 50);
  EXPECT_EQ(window_->FrameMargins(), QMargins());
  EXPECT_EQ(Inner(), QRect(50, 60, 350, 300));
  EXPECT_EQ(window_->WindowRect(), (Rect{50, 60, 400, 360}));
}

TEST_F(QtX11FrameWithoutWindowManager, AFrameWindowThatPublishesNothingIsNoFrameAndTakesThePlace) {
  // The test frames the window as a window manager that publishes nothing
  // and tells no moves.
  ShowFramedByTest();
  if (HasFatalFailure()) return;
  xcb_connection_t* c = Connection();
  const xcb_window_t frame = frame_;
  PumpFor(200);
  // The frame window is not the frame: nothing was published.
  EXPECT_EQ(window_->FrameMargins(), QMargins());
  // The frame window moves (the user drags it), and the window is told.
  const int before = procedure_.Count(WM_MOVE);
  const std::uint32_t place[2] = {130, 120};
  xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(c);
  ASSERT_TRUE(PumpUntil([&] { return Inner().topLeft() == QPoint(150, 160); }))
      << "the window still thinks it is at " << Inner().x() << "," << Inner().y();
  EXPECT_EQ(window_->WindowRect(), (Rect{150, 160, 500, 460}));
  ASSERT_GT(procedure_.Count(WM_MOVE), before);
  const QPoint origin = window_->ClientWidget()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(procedure_.Of(WM_MOVE).back().lParam, PackPoint(origin));
  EXPECT_EQ(origin.x(), 150);
}

// A window manager that resizes the window while its frame moves: the
// place the window is told of never carries a size from before a resize
// the server has already told. A thread plays the window manager on a
// connection of its own, resizing the window over and over, and watches
// every ConfigureNotify of the window in the server's order; the test
// moves the frame meanwhile, so that the window is told its place again
// and again.
TEST_F(QtX11FrameWithoutWindowManager, ThePlaceToldCarriesTheSizeTheWindowHasThen) {
  ShowFramedByTest();
  if (HasFatalFailure()) return;
  xcb_connection_t* c = Connection();
  const xcb_window_t frame = frame_;
  PumpFor(100);

  xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(manager), 0);
  const xcb_window_t client = Id();
  const std::uint32_t watch = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(manager, client, XCB_CW_EVENT_MASK, &watch);
  xcb_flush(manager);
  std::atomic<bool> stop{false};
  int told = 0;
  int stale = 0;
  std::thread resizer([&] {
    QSize real;
    auto take = [&](xcb_generic_event_t* event) {
      if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const QSize size(e->width, e->height);
        if (e->window != client) {
        } else if (!(event->response_type & 0x80)) {
          real = size;
        } else {
          ++told;
          if (size != real) ++stale;
        }
      }
      std::free(event);
    };
    for (int i = 0; !stop; ++i) {
      const std::uint32_t size[2] = {i % 2 ? 300u : 320u, i % 2 ? 250u : 270u};
      xcb_configure_window(manager, client, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                           size);
      xcb_flush(manager);
      while (xcb_generic_event_t* event = xcb_poll_for_event(manager)) take(event);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The last events, up to a round trip.
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(manager)) take(event);
  });
  for (int i = 0; i < 40; ++i) {
    const std::uint32_t place[2] = {30u + 2u * static_cast<std::uint32_t>(i % 10), 20u};
    xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(c);
    PumpFor(20);
  }
  stop = true;
  resizer.join();
  xcb_disconnect(manager);
  EXPECT_GE(told, 10) << "the window was not told its place";
  EXPECT_EQ(stale, 0) << "of " << told << " places told, " << stale
                      << " carried a size the window no longer had";
}

// Last: the frame it publishes is the guess for every window made after it,
// as all windows share one window manager.
TEST_F(QtX11FrameWithoutWindowManager, ExtentsPublishedAfterTheShowingAreTheFrame) {
  ASSERT_FALSE(WindowManagerRuns());
  Show();
  PumpFor(100);
  // The test publishes a frame, as a window manager does once it has made
  // one.
  const std::uint32_t extents[4] = {4, 6, 24, 8};  // left, right, top, bottom
  xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, Id(), Atom("_NET_FRAME_EXTENTS"),
                      XCB_ATOM_CARDINAL, 32, 4, extents);
  xcb_flush(Connection());
  ASSERT_TRUE(WaitFrameKnown());
  EXPECT_LT(knownAfter_, kUnpublishedFrameMs - 200) << "the frame was waited for, not told";
  EXPECT_EQ(window_->FrameMargins(), QMargins(4, 24, 6, 8));
  ASSERT_TRUE(PumpUntil([&] { return Inner() == QRect(54, 84, 340, 268); }))
      << Inner().x() << "," << Inner().y() << " " << Inner().width() << "x" << Inner().height();
  EXPECT_EQ(window_->WindowRect(), (Rect{50, 60, 400, 360}));
}

// A window manager that publishes the frame only after it was given up on
// (a loaded machine): the window still takes the outer rectangle it was
// given, and keeps its size.
TEST_F(QtX11FrameWithoutWindowManager, ExtentsPublishedAfterTheFallbackStillPlaceTheWindow) {
  ASSERT_FALSE(WindowManagerRuns());
  Show();
  ASSERT_TRUE(WaitFrameKnown());
  ASSERT_GE(knownAfter_, kUnpublishedFrameMs - 50) << "the frame was not waited for";
  const std::uint32_t extents[4] = {5, 5, 30, 5};  // left, right, top, bottom
  xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, Id(), Atom("_NET_FRAME_EXTENTS"),
                      XCB_ATOM_CARDINAL, 32, 4, extents);
  xcb_flush(Connection());
  ASSERT_TRUE(PumpUntil([&] { return Inner() == QRect(55, 90, 340, 265); }))
      << Inner().x() << "," << Inner().y() << " " << Inner().width() << "x" << Inner().height();
  EXPECT_EQ(window_->FrameMargins(), QMargins(5, 30, 5, 5));
  EXPECT_EQ(window_->WindowRect(), (Rect{50, 60, 400, 360}));
}

}  // namespace
}  // namespace horalux

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
