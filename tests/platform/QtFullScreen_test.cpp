// The full-screen state of the Qt window, as the screen saver uses it:
// entered from a normal window, the title bar hidden while in it, and left
// by restoring the window before moving it back to its own place.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/qt/QtWindow.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

constexpr std::uint32_t kWithTitleBar = 0x10CF0000;
constexpr std::uint32_t kWithoutTitleBar = 0x10840000;

TEST(QtFullScreen, CoversTheScreenAndComesBackToItsOwnPlace) {
  TestProcedure procedure;
  WindowAttributes attributes;
  attributes.className = "HORALUX";
  attributes.caption = "HORALUX";
  attributes.style = WS_OVERLAPPEDWINDOW;
  attributes.x = 50;
  attributes.y = 60;
  attributes.width = 350;
  attributes.height = 300;
  attributes.menu = "main_menu";
  auto window = std::make_unique<QtWindow>(attributes, procedure, [] {});
  window->Setup();
  window->Show(ShowCommand::Normal);
  ASSERT_TRUE(PumpUntil([&] {
    return window->Widget()->windowHandle() && window->Widget()->windowHandle()->isExposed() &&
           window->IsFrameKnown();
  }));
  PumpPending();
  const Rect normal = window->WindowRect();

  window->Show(ShowCommand::FullScreen);
  PumpPending();
  EXPECT_TRUE(window->Widget()->isFullScreen());
  EXPECT_TRUE(window->IsZoomed());
  EXPECT_FALSE(window->IsIconic());
  EXPECT_EQ(procedure.Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
  // Hiding the title bar where it is keeps the window full screen.
  window->SetMenu(0);
  window->SetStyle(kWithoutTitleBar);
  const Rect r = window->WindowRect();
  window->MoveWindow(r.left, r.top, r.Width(), r.Height() + 1, true);
  PumpPending();
  EXPECT_TRUE(window->Widget()->isFullScreen());
  const QRect screen = window->Widget()->screen()->geometry();
  EXPECT_EQ(window->WindowRect(),
            (Rect{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1}));

  window->SetMenu(1);
  window->SetStyle(kWithTitleBar);
  window->Show(ShowCommand::Restore);
  window->MoveWindow(normal.left, normal.top, normal.Width(), normal.Height(), true);
  ASSERT_TRUE(PumpUntil([&] { return window->IsFrameKnown(); }));
  PumpPending();
  EXPECT_FALSE(window->Widget()->isFullScreen());
  EXPECT_FALSE(window->IsZoomed());
  EXPECT_EQ(window->WindowRect(), normal);
  EXPECT_EQ(procedure.Of(WM_SIZE).back().wParam, SIZE_RESTORED);
  window.reset();
  PumpPending();
}

}  // namespace
}  // namespace horalux
