// The screen saver's guard on X11, in an X session without a window manager
// (the script around this program starts it): the X server's own screen
// saver suspended by another program holds the clock's screen saver off.

#include "platform/qt/QtSaverGuard.h"

#include <gtest/gtest.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Asks the guard until it answers what is expected, or a time has passed;
// the last answer.
SaverHold HoldWithin(QtSaverGuard& guard, QWidget& clock, SaverHold expected, int milliseconds) {
  SaverHold hold = SaverHold::Unknown;
  PumpUntil(
      [&] {
        hold = guard.Hold(&clock);
        return hold == expected;
      },
      milliseconds);
  return hold;
}

TEST(QtSaverGuardWithoutWindowManager, AnotherProgramsSuspendOfTheServersSaverHolds) {
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
  xcb_connection_t* c = QtConnection();
  ASSERT_NE(c, nullptr);
  // The server's own saver after 2 s without input (none comes in Xvfb),
  // off and counting from now.
  xcb_set_screen_saver(c, 2, 0, XCB_BLANKING_NOT_PREFERRED, XCB_EXPOSURES_ALLOWED);
  xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
  xcb_flush(c);
  QWidget clock;
  clock.setGeometry(10, 10, 100, 100);
  clock.show();
  QtSaverGuard guard;
  // Another program (a video player, say) suspends the server's saver
  // while the user is still active, as players do when they start.
  xcb_connection_t* player = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(player), 0);
  xcb_screensaver_suspend(player, 1);
  xcb_flush(player);
  EXPECT_EQ(HoldWithin(guard, clock, SaverHold::Inhibited, 7000), SaverHold::Inhibited);
  // It ends: the server's saver comes on, and nothing holds the clock's.
  xcb_disconnect(player);
  EXPECT_EQ(HoldWithin(guard, clock, SaverHold::None, 6000), SaverHold::None);
  xcb_set_screen_saver(c, 0, 0, XCB_BLANKING_DEFAULT, XCB_EXPOSURES_DEFAULT);
  xcb_flush(c);
}

}  // namespace
}  // namespace horalux
