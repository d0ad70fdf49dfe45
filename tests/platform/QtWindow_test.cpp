#include "platform/qt/QtWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtMenu.h"
#include "resources/MainMenu.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

constexpr ColorRef kYellow = Rgb(255, 255, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kGreen = Rgb(0, 160, 0);

constexpr std::uint32_t kWithTitleBar = 0x10CF0000;
constexpr std::uint32_t kWithoutTitleBar = 0x10840000;

// The colour of the image's pixel at the middle of the window's pixel
// (x, y), which at a fractional pixel ratio lies within that pixel alone.
QColor PixelAt(const QImage& image, int x, int y) {
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio));
}

// The area a repaint of r hands the procedure: r, widened at a fractional
// pixel ratio to the whole pixels of the screen it touches.
Rect Repainted(const Rect& r, qreal ratio) {
  const QRect pixels =
      QRectF(r.left * ratio, r.top * ratio, r.Width() * ratio, r.Height() * ratio).toAlignedRect();
  const QRect area = QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                            pixels.height() / ratio)
                         .toAlignedRect();
  return Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

class QtWindowTest : public ::testing::Test {
 protected:
  void Create(std::uint32_t style = WS_OVERLAPPEDWINDOW, std::uint32_t exStyle = WS_EX_TOPMOST,
              std::string menu = "main_menu") {
    WindowAttributes attributes;
    attributes.className = "HORALUX";
    attributes.caption = "HORALUX";
    attributes.style = style;
    attributes.exStyle = exStyle;
    attributes.x = 50;
    attributes.y = 60;
    attributes.width = 350;
    attributes.height = 300;
    attributes.menu = std::move(menu);
    attributes.background = kYellow;
    window_ = std::make_unique<QtWindow>(attributes, procedure_, [this] { ++onDestroyedCalls_; });
    window_->Setup();
  }
  void CreateShown() {
    Create();
    window_->Show(ShowCommand::Normal);
    ASSERT_TRUE(PumpUntil([&] {
      return window_->Widget()->windowHandle() && window_->Widget()->windowHandle()->isExposed() &&
             window_->IsFrameKnown();
    }));
    PumpPending();
  }
  void TearDown() override {
    window_.reset();
    PumpPending();
  }

  // What the screen shows of the client area: the window's backing store,
  // as the window system was last given it.
  QImage Screen() {
    QWidget* frame = window_->Widget();
    const QImage whole = frame->screen()->grabWindow(frame->winId()).toImage();
    const qreal ratio = whole.devicePixelRatio();
    const QRect client(window_->ClientWidget()->mapTo(frame, QPoint(0, 0)),
                       window_->ClientWidget()->size());
    QImage part = whole.copy(QRectF(client.x() * ratio, client.y() * ratio, client.width() * ratio,
                                    client.height() * ratio)
                                 .toAlignedRect());
    part.setDevicePixelRatio(ratio);
    return part;
  }

  TestProcedure procedure_;
  std::unique_ptr<QtWindow> window_;
  int onDestroyedCalls_ = 0;
};

TEST_F(QtWindowTest, AttributesShapeTheWindowBeforeItIsShown) {
  Create();
  QWidget* widget = window_->Widget();
  EXPECT_FALSE(widget->isVisible());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("HORALUX"));
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(widget->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window_->IsTopmost());
  ASSERT_NE(window_->MenuBar(), nullptr);
  // The outer rectangle holds the window manager's frame, the menu and the
  // client area.
  EXPECT_EQ(window_->WindowRect(), (Rect{50, 60, 400, 360}));
  const QMargins frame = window_->FrameMargins();
  const Rect client = window_->ClientRect();
  EXPECT_EQ(client.Width(), 350 - frame.left() - frame.right());
  EXPECT_EQ(client.Height(), 300 - frame.top() - frame.bottom() - window_->MenuBar()->height());
  EXPECT_GT(window_->MenuBar()->height(), 0);
  EXPECT_EQ(procedure_.setups, 1);
  EXPECT_FALSE(procedure_.visibleAtSetup);
  // Nothing reaches the procedure before the window is shown.
  EXPECT_EQ(procedure_.Count(WM_SIZE), 0);
}

TEST_F(QtWindowTest, FirstShowingReportsPlaceAndSizeAndPaintsWhole) {
  CreateShown();
  // A second one follows when the window manager's frame turns out other
  // than expected and the window is sized again to keep its outer size.
  ASSERT_GE(procedure_.Count(WM_SIZE), 1);
  const Message size = procedure_.Of(WM_SIZE).back();
  EXPECT_EQ(size.wParam, SIZE_RESTORED);
  const Rect client = window_->ClientRect();
  EXPECT_EQ(size.lParam, client.Width() | (client.Height() << 16));
  ASSERT_GE(procedure_.Count(WM_MOVE), 1);
  const QPoint origin = window_->ClientWidget()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(UnpackPoint(procedure_.Of(WM_MOVE).back().lParam), origin);
  ASSERT_FALSE(procedure_.paints.empty());
  EXPECT_EQ(procedure_.paints.back().rect, client);
  EXPECT_EQ(window_->Style() & WS_VISIBLE, WS_VISIBLE);
}

TEST_F(QtWindowTest, PaintStepAndGetDcShowOnScreen) {
  // The face in red with the paint DC, a hand in blue through GetDC.
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) {
    dc.FillRect(r, kRed);
    const std::array<Point, 4> hand{Point{20, 20}, Point{40, 20}, Point{40, 40}, Point{20, 40}};
    window_->GetDC()->Polygon(hand, Brush{BrushStyle::Solid, kBlue});
  };
  CreateShown();
  const QImage screen = Screen();
  EXPECT_EQ(PixelAt(screen, 5, 5), ToQColor(kRed));
  EXPECT_EQ(PixelAt(screen, 30, 30), ToQColor(kBlue));
  EXPECT_EQ(PixelAt(window_->ClientImage(), 30, 30), ToQColor(kBlue));
}

TEST_F(QtWindowTest, InvalidatedAreaIsErasedOnlyWhenAsked) {
  bool paintFace = true;
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) {
    if (paintFace) dc.FillRect(r, kRed);
  };
  CreateShown();
  paintFace = false;
  procedure_.paints.clear();

  // Without erase the old picture stays under a procedure that paints
  // nothing; with erase the background colour shows. UpdateWindow paints at
  // once, before any event is processed.
  window_->InvalidateRect(Rect{0, 0, 10, 10}, false);
  window_->UpdateWindow();
  ASSERT_EQ(procedure_.paints.size(), 1u);
  const qreal ratio = window_->ClientImage().devicePixelRatio();
  EXPECT_EQ(procedure_.paints[0].rect, Repainted(Rect{0, 0, 10, 10}, ratio));
  EXPECT_EQ(PixelAt(window_->ClientImage(), 5, 5), ToQColor(kRed));

  window_->InvalidateRect(Rect{20, 20, 30, 30}, true);
  window_->UpdateWindow();
  ASSERT_EQ(procedure_.paints.size(), 2u);
  EXPECT_EQ(procedure_.paints[1].rect, Repainted(Rect{20, 20, 30, 30}, ratio));
  EXPECT_EQ(PixelAt(window_->ClientImage(), 25, 25), ToQColor(kYellow));
  EXPECT_EQ(PixelAt(window_->ClientImage(), 35, 35), ToQColor(kRed));
  EXPECT_EQ(PixelAt(Screen(), 25, 25), ToQColor(kYellow));

  // A changed background colour erases from then on.
  window_->SetBackgroundColor(kGreen);
  window_->InvalidateRect(std::nullopt, true);
  window_->UpdateWindow();
  EXPECT_EQ(procedure_.paints.back().rect, window_->ClientRect());
  EXPECT_EQ(PixelAt(window_->ClientImage(), 35, 35), ToQColor(kGreen));
}

TEST_F(QtWindowTest, ValidatedAreaIsNotPainted) {
  CreateShown();
  procedure_.paints.clear();
  window_->InvalidateRect(Rect{0, 0, 50, 50}, true);
  window_->ValidateRect(Rect{0, 0, 50, 50});
  window_->UpdateWindow();
  PumpPending();
  EXPECT_TRUE(procedure_.paints.empty());
  // UpdateWindow without an invalid area paints nothing either.
  window_->UpdateWindow();
  EXPECT_TRUE(procedure_.paints.empty());
}

TEST_F(QtWindowTest, GetDcOutsideThePaintStepReachesTheScreenWithoutAPaint) {
  CreateShown();
  procedure_.paints.clear();
  {
    auto dc = window_->GetDC();
    dc->FillRect(Rect{100, 100, 120, 120}, kBlue);
    dc->MoveTo(0, 150);
    dc->LineTo(60, 150);
  }
  PumpPending();
  EXPECT_TRUE(procedure_.paints.empty());
  EXPECT_EQ(PixelAt(window_->ClientImage(), 110, 110), ToQColor(kBlue));
  const QImage screen = Screen();
  EXPECT_EQ(PixelAt(screen, 110, 110), ToQColor(kBlue));
  const qreal ratio = screen.devicePixelRatio();
  if (ratio == std::round(ratio)) {
    EXPECT_EQ(PixelAt(screen, 30, 150), QColor(Qt::black));
  } else {
    // A one-pixel line covers no pixel of the screen whole; the screen shows
    // what the image holds.
    EXPECT_NE(PixelAt(window_->ClientImage(), 30, 150), ToQColor(kYellow));
    EXPECT_EQ(PixelAt(screen, 30, 150), PixelAt(window_->ClientImage(), 30, 150));
  }
}

TEST_F(QtWindowTest, TimersDeliverTheirIdsUntilKilled) {
  CreateShown();
  ASSERT_TRUE(window_->SetTimer(100, 15));
  ASSERT_TRUE(window_->SetTimer(200, 25));
  ASSERT_TRUE(PumpUntil(
      [&] { return procedure_.CountTimer(100) >= 3 && procedure_.CountTimer(200) >= 2; }));
  window_->KillTimer(100);
  const int seen = procedure_.CountTimer(100);
  PumpFor(80);
  EXPECT_EQ(procedure_.CountTimer(100), seen);
  EXPECT_GT(procedure_.CountTimer(200), 2);
  for (const Message& m : procedure_.Of(WM_TIMER)) {
    EXPECT_TRUE(m.wParam == 100 || m.wParam == 200) << m.wParam;
  }
}

TEST_F(QtWindowTest, ATimerOnTheSecondFiresJustAfterTheWallClocksSeconds) {
  std::vector<int> msIntoSecond;
  procedure_.answer = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id != WM_TIMER || m.wParam != 100) return std::nullopt;
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    msIntoSecond.push_back(static_cast<int>(sinceEpoch.count() % 1000));
    return 0;
  };
  CreateShown();
  ASSERT_TRUE(window_->SetSecondTimer(100, SecondTimerPace::EverySecond));
  ASSERT_TRUE(PumpUntil([&] { return msIntoSecond.size() >= 2; }, 3500));
  // At the step after the whole second. It may come up to the sharing span
  // early and still be within its own second: a wake-up shared with another
  // timer of the window, or a loaded machine pausing the window's thread
  // between its readings of the wall clock and the steady clock.
  for (const int ms : msIntoSecond) EXPECT_GE(ms, WindowTimers::kInStepMs - WindowTimers::kShareMs);
  // Set again at the pace of a minimised clock: no expiry before the minute.
  ASSERT_TRUE(window_->SetSecondTimer(100, SecondTimerPace::EveryMinute));
  const std::size_t seen = msIntoSecond.size();
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const int untilMinute = 60000 - static_cast<int>(sinceEpoch.count() % 60000);
  PumpFor(std::min(untilMinute, 1200));
  EXPECT_EQ(msIntoSecond.size(), seen);
  window_->Destroy();
  EXPECT_FALSE(window_->SetSecondTimer(100, SecondTimerPace::EverySecond));
}

TEST_F(QtWindowTest, HandlerMayKillItsOwnTimerOrDestroyTheWindow) {
  // Idle watching stops its own timer from inside its handler; Exit can
  // come from a handler too.
  procedure_.answer = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id != WM_TIMER) return std::nullopt;
    if (m.wParam == 200) window_->KillTimer(200);
    if (m.wParam == 100 && procedure_.CountTimer(100) == 3) window_->Destroy();
    return 0;
  };
  CreateShown();
  ASSERT_TRUE(window_->SetTimer(200, 10));
  ASSERT_TRUE(window_->SetTimer(100, 25));
  ASSERT_TRUE(PumpUntil([&] { return window_->IsDestroyed(); }));
  PumpFor(60);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(procedure_.CountTimer(200), 1);
  EXPECT_EQ(procedure_.CountTimer(100), 3);
  EXPECT_EQ(procedure_.destroyedCalls, 1);
}

TEST_F(QtWindowTest, SettingARunningTimerReplacesItsPeriod) {
  CreateShown();
  ASSERT_TRUE(window_->SetTimer(300, 60000));
  ASSERT_TRUE(window_->SetTimer(300, 20));
  EXPECT_TRUE(PumpUntil([&] { return procedure_.CountTimer(300) >= 2; }, 2000));
  // And back to a long period: nothing more arrives soon.
  ASSERT_TRUE(window_->SetTimer(300, 60000));
  const int seen = procedure_.CountTimer(300);
  PumpFor(100);
  EXPECT_EQ(procedure_.CountTimer(300), seen);
}

TEST_F(QtWindowTest, TimerKeepsFiringWhileItsHandlerRunsANestedLoop) {
  // The alarm's ringing and modal dialogs run event loops inside a timer
  // handler; the clock must go on ticking meanwhile.
  int depth = 0;
  int nested = 0;
  procedure_.answer = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id != WM_TIMER) return std::nullopt;
    if (depth > 0) {
      ++nested;
      return 0;
    }
    ++depth;
    PumpUntil([&] { return nested >= 3; }, 2000);
    --depth;
    return 0;
  };
  CreateShown();
  ASSERT_TRUE(window_->SetTimer(100, 15));
  ASSERT_TRUE(PumpUntil([&] { return procedure_.CountTimer(100) >= 1 && depth == 0; }));
  EXPECT_GE(nested, 3);
}

TEST_F(QtWindowTest, PostedMessagesArriveFromTheEventLoop) {
  CreateShown();
  window_->PostMessage(MsgNotTopmost);
  window_->PostMessage(MsgMinimize);
  EXPECT_EQ(procedure_.Count(MsgNotTopmost), 0);
  PumpPending();
  ASSERT_EQ(procedure_.Count(MsgNotTopmost), 1);
  ASSERT_EQ(procedure_.Count(MsgMinimize), 1);
  std::vector<MessageId> order;
  for (const Message& m : procedure_.messages) {
    if (m.id == MsgNotTopmost || m.id == MsgMinimize) order.push_back(m.id);
  }
  EXPECT_EQ(order, (std::vector<MessageId>{MsgNotTopmost, MsgMinimize}));
}

TEST_F(QtWindowTest, MenuCommandsArriveAsPostedCommandMessages) {
  CreateShown();
  QAction* exit = window_->Menu(1)->Action(IDM_EXIT);
  ASSERT_NE(exit, nullptr);
  exit->trigger();
  EXPECT_EQ(procedure_.Count(WM_COMMAND), 0);
  PumpPending();
  ASSERT_EQ(procedure_.Count(WM_COMMAND), 1);
  EXPECT_EQ(procedure_.Of(WM_COMMAND).front().wParam, static_cast<std::uintptr_t>(IDM_EXIT));
}

TEST_F(QtWindowTest, CheckMarksFollowTheProgram) {
  Create();
  const MenuHandle menu = window_->LoadMenu("main_menu");
  ASSERT_NE(menu, 0);
  EXPECT_EQ(window_->LoadMenu("no_such_menu"), 0);
  window_->CheckMenuItem(IDM_SECOND_HAND, true);
  window_->CheckMenuItem(IDM_TITLE_BAR, true);
  window_->CheckMenuItem(IDM_TITLE_BAR, false);
  for (MenuHandle handle : {1, menu}) {
    EXPECT_TRUE(window_->Menu(handle)->IsChecked(IDM_SECOND_HAND));
    EXPECT_FALSE(window_->Menu(handle)->IsChecked(IDM_TITLE_BAR));
    EXPECT_FALSE(window_->Menu(handle)->IsChecked(IDM_US_DATE));
  }
}

TEST_F(QtWindowTest, StaysOnTopFollowsSetTopmostWithoutMoving) {
  CreateShown();
  const Rect before = window_->WindowRect();
  window_->SetTopmost(false);
  EXPECT_FALSE(window_->IsTopmost());
  EXPECT_FALSE(window_->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window_->Widget()->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window_->Widget()->isVisible());
  window_->SetTopmost(true);
  EXPECT_TRUE(window_->Widget()->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  PumpPending();
  EXPECT_EQ(window_->WindowRect(), before);
}

TEST_F(QtWindowTest, SetTopmostShowsAHiddenWindow) {
  Create();
  window_->SetTopmost(false);
  EXPECT_TRUE(window_->Widget()->isVisible());
}

TEST_F(QtWindowTest, StyleWithoutCaptionIsFramelessWithoutMenuAndKeepsItsPlace) {
  CreateShown();
  const Rect outer = window_->WindowRect();
  const int clientHeight = window_->ClientRect().Height();

  window_->SetMenu(0);
  window_->SetStyle(kWithoutTitleBar);
  ASSERT_TRUE(PumpUntil([&] { return window_->IsFrameKnown(); }));
  QWidget* widget = window_->Widget();
  EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(widget->windowHandle()->flags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(window_->MenuBar(), nullptr);
  EXPECT_EQ(window_->Style(), kWithoutTitleBar);
  EXPECT_EQ(window_->WindowRect(), outer);
  // The menu's room goes to the client area.
  EXPECT_GT(window_->ClientRect().Height(), clientHeight);

  window_->SetMenu(1);
  window_->SetStyle(kWithTitleBar);
  ASSERT_TRUE(PumpUntil([&] { return window_->IsFrameKnown(); }));
  EXPECT_FALSE(widget->windowFlags() & Qt::FramelessWindowHint);
  ASSERT_NE(window_->MenuBar(), nullptr);
  EXPECT_TRUE(window_->MenuBar()->isVisible());
  EXPECT_EQ(window_->Style(), kWithTitleBar);
  EXPECT_EQ(window_->WindowRect(), outer);
  EXPECT_EQ(window_->ClientRect().Height(), clientHeight);
}

TEST_F(QtWindowTest, FramelessWindowIsSizedFromItsEdges) {
  Create(kWithoutTitleBar, 0, "");
  window_->Show(ShowCommand::Normal);
  PumpPending();
  const QPoint origin = window_->ClientWidget()->mapToGlobal(QPoint(0, 0));
  struct Case {
    const char* name;
    QPoint at;
    std::intptr_t hit;
  };
  const Case cases[] = {
      {"centre", {100, 100}, HitTest::Client},
      {"left edge", {1, 100}, HitTest::Left},
      {"bottom right corner", {348, 298}, HitTest::BottomRight},
      {"top edge", {100, 0}, HitTest::Top},
  };
  for (const Case& c : cases) {
    const Message hit{WM_NCHITTEST, 0, PackPoint(origin + c.at), nullptr};
    EXPECT_EQ(window_->DefaultProcessing(hit), c.hit) << c.name;
  }
}

TEST_F(QtWindowTest, FlashWindowAlternatesTheCaption) {
  CreateShown();
  window_->SetCaption("HORALUX   Clock - default.clk");
  QWidget* widget = window_->Widget();
  EXPECT_TRUE(window_->FlashWindow(true));  // it was normal
  EXPECT_TRUE(window_->IsCaptionInverted());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("*** HORALUX   Clock - default.clk ***"));
  EXPECT_EQ(window_->Caption(), "HORALUX   Clock - default.clk");
  EXPECT_FALSE(window_->FlashWindow(true));  // it was inverted
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("HORALUX   Clock - default.clk"));
  // A new caption while inverted shows inverted.
  window_->FlashWindow(true);
  window_->SetCaption("25/12/1996");
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("*** 25/12/1996 ***"));
  EXPECT_FALSE(window_->FlashWindow(false));
  EXPECT_FALSE(window_->IsCaptionInverted());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("25/12/1996"));
}

TEST_F(QtWindowTest, StoppingTheFlashLeavesTheCaptionNormalFromEitherState) {
  // The mouse passing over the window stops the alarm's flashing: flip once,
  // and once more when the caption had been normal.
  for (bool startInverted : {false, true}) {
    Create();
    if (startInverted) window_->FlashWindow(true);
    if (window_->FlashWindow(true)) window_->FlashWindow(true);
    EXPECT_FALSE(window_->IsCaptionInverted()) << "started inverted: " << startInverted;
    EXPECT_EQ(window_->DisplayedCaption(), "HORALUX");
  }
}

TEST_F(QtWindowTest, CaptionIsShownExactly) {
  CreateShown();
  window_->SetCaption("a [*] b & c");
  EXPECT_EQ(window_->Widget()->windowHandle()->title(), QStringLiteral("a [*] b & c"));
}

TEST_F(QtWindowTest, MinimisingReportsItAndMakesTheIconFromThePaintStep) {
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, kBlue); };
  CreateShown();
  procedure_.messages.clear();
  window_->Show(ShowCommand::Minimize);
  PumpPending();
  EXPECT_TRUE(window_->IsIconic());
  ASSERT_GE(procedure_.Count(WM_SIZE), 1);
  EXPECT_EQ(procedure_.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  // The icon was painted by a paint step that saw the window minimised.
  ASSERT_FALSE(window_->Icon().isNull());
  EXPECT_EQ(window_->Icon().pixelColor(128, 128), ToQColor(kBlue));
  EXPECT_TRUE(procedure_.paints.back().iconic);
  EXPECT_FALSE(window_->Widget()->windowIcon().isNull());

  window_->Show(ShowCommand::Restore);
  PumpPending();
  EXPECT_FALSE(window_->IsIconic());
  EXPECT_EQ(procedure_.Of(WM_SIZE).back().wParam, SIZE_RESTORED);
}

TEST_F(QtWindowTest, IconShowsTheClockFromTheFirstShowingAndKeepsUp) {
  ColorRef face = kBlue;
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, face); };
  CreateShown();
  ASSERT_TRUE(PumpUntil([&] { return !window_->Icon().isNull(); }));
  EXPECT_EQ(window_->Icon().pixelColor(128, 128), ToQColor(kBlue));
  EXPECT_FALSE(window_->Widget()->windowIcon().isNull());
  EXPECT_FALSE(window_->IsIconic());

  // Brought up to date when the picture has changed.
  face = kGreen;
  window_->UpdateIcon();
  EXPECT_EQ(window_->Icon().pixelColor(128, 128), ToQColor(kGreen));
}

// The first frame comes first: what the user does not see in it, such as
// the icon, is made once it is on the screen. Asked later, an action runs
// from the message loop; a window shown minimised has its icon at once.
TEST_F(QtWindowTest, WhatWaitsForTheFirstFrameComesAfterIt) {
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, kBlue); };
  Create();
  int ran = 0;
  bool paintedBefore = false;
  window_->AfterFirstFrame([&] {
    ++ran;
    paintedBefore = !procedure_.paints.empty();
  });
  window_->Show(ShowCommand::Normal);
  ASSERT_TRUE(PumpUntil([&] { return !window_->Icon().isNull() && ran > 0; }));
  PumpPending();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(paintedBefore) << "ran before the first frame";
  ASSERT_GE(procedure_.paints.size(), 2U);
  EXPECT_FALSE(procedure_.paints.front().iconic) << "the icon was painted before the window";

  bool late = false;
  window_->AfterFirstFrame([&] { late = true; });
  EXPECT_FALSE(late) << "run inside the call";
  PumpPending();
  EXPECT_TRUE(late);
}

TEST_F(QtWindowTest, AWindowShownMinimisedHasItsIconWithoutAFrame) {
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, kBlue); };
  Create();
  window_->Show(ShowCommand::Minimize);
  ASSERT_TRUE(PumpUntil([&] { return !window_->Icon().isNull(); }));
  EXPECT_EQ(window_->Icon().pixelColor(128, 128), ToQColor(kBlue));
}

// The icon goes to the desktop only when its picture has changed: each one
// is a property the window manager reads and scales anew.
TEST_F(QtWindowTest, IconIsSentOnlyWhenItsPictureChanges) {
  ColorRef face = kBlue;
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, face); };
  CreateShown();
  ASSERT_TRUE(PumpUntil([&] { return !window_->Icon().isNull(); }));
  const qint64 first = window_->Widget()->windowIcon().cacheKey();
  for (int i = 0; i < 5; ++i) window_->UpdateIcon();
  EXPECT_EQ(window_->Widget()->windowIcon().cacheKey(), first) << "the same picture sent again";
  face = kGreen;
  window_->UpdateIcon();
  EXPECT_NE(window_->Widget()->windowIcon().cacheKey(), first) << "a new picture not sent";
}

// An icon that has been replaced is kept by nothing: the clock's icon
// changes every minute, and Qt's own icons leave each picture they hand out
// in the process's pixmap cache until it is full.
TEST_F(QtWindowTest, AReplacedIconIsKeptByNothing) {
  ColorRef face = kBlue;
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, face); };
  CreateShown();
  ASSERT_TRUE(PumpUntil([&] { return !window_->Icon().isNull(); }));
  // Asked for as the window system asks for it.
  QPixmap handedOut = window_->Widget()->windowIcon().pixmap(QSize(256, 256));
  ASSERT_EQ(handedOut.size(), QSize(256, 256));
  EXPECT_EQ(window_->Widget()->windowIcon().pixmap(QSize(20, 20), 1.0).size(), QSize(20, 20));
  face = kGreen;
  window_->UpdateIcon();
  PumpPending();
  EXPECT_TRUE(handedOut.isDetached()) << "the replaced icon's picture is still kept";
}

// The icon is the dial alone: the face's circle, transparent outside it,
// whatever the window's shape, at the sizes of the icon themes up to 256.
TEST_F(QtWindowTest, IconIsTheDialCroppedToTheFaceCircle) {
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) {
    dc.FillRect(r, kBlue);
    // A mark at the top of the dial, just inside its circle, and one in
    // the client's corner, outside it.
    const Rect client = window_->ClientRect();
    const int cx = client.Width() / 2, cy = client.Height() / 2;
    const int radius = std::min(client.Width(), client.Height()) * 45 / 100;
    dc.FillRect(Rect{cx - 3, cy - radius + 1, cx + 3, cy - radius + 6}, kGreen);
    dc.FillRect(Rect{0, 0, 10, 10}, kGreen);
  };
  CreateShown();
  window_->MoveWindow(100, 100, 300, 200, true);
  PumpPending();
  window_->UpdateIcon();
  const QImage icon = window_->Icon();
  ASSERT_EQ(icon.size(), QSize(256, 256));
  EXPECT_EQ(icon.pixelColor(128, 128), ToQColor(kBlue)) << "the dial's middle";
  EXPECT_EQ(icon.pixelColor(128, 3), ToQColor(kGreen)) << "the top of the dial";
  for (const QPoint corner :
       {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255), QPoint(20, 20)}) {
    EXPECT_EQ(icon.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
  }
  // The circle's edge is blended: along the top row the disc starts with
  // pixels partly inside it.
  int blended = 0;
  for (int x = 0; x < icon.width(); ++x) {
    const int alpha = icon.pixelColor(x, 0).alpha();
    if (alpha > 0 && alpha < 255) ++blended;
  }
  EXPECT_GT(blended, 0) << "an edge without blending";
  const QList<QSize> sizes = window_->Widget()->windowIcon().availableSizes();
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  }
}

TEST_F(QtWindowTest, MaximisingAndRestoringAreReported) {
  CreateShown();
  window_->Show(ShowCommand::ShowMaximized);
  PumpPending();
  EXPECT_TRUE(window_->IsZoomed());
  ASSERT_GE(procedure_.Count(WM_SIZE), 2);
  EXPECT_EQ(procedure_.Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
  window_->Show(ShowCommand::Restore);
  PumpPending();
  EXPECT_FALSE(window_->IsZoomed());
  EXPECT_EQ(procedure_.Of(WM_SIZE).back().wParam, SIZE_RESTORED);
}

TEST_F(QtWindowTest, MaximisedWindowStaysSoUnlessMovedElsewhere) {
  // Entering the screen saver: maximised, then the title bar hidden, which
  // makes the window a pixel taller where it is. Leaving it: the window
  // goes back to its own place.
  CreateShown();
  window_->Show(ShowCommand::ShowMaximized);
  PumpPending();
  window_->SetMenu(0);
  window_->SetStyle(kWithoutTitleBar);
  const Rect r = window_->WindowRect();
  window_->MoveWindow(r.left, r.top, r.Width(), r.Height() + 1, true);
  PumpPending();
  EXPECT_TRUE(window_->IsZoomed());

  window_->SetMenu(1);
  window_->SetStyle(kWithTitleBar);
  window_->MoveWindow(250, 200, 250, 150, true);
  ASSERT_TRUE(PumpUntil([&] { return window_->IsFrameKnown(); }));
  EXPECT_FALSE(window_->IsZoomed());
  EXPECT_EQ(window_->WindowRect(), (Rect{250, 200, 500, 350}));
  EXPECT_EQ(procedure_.Of(WM_SIZE).back().wParam, SIZE_RESTORED);
}

TEST_F(QtWindowTest, MinMaxInfoStartsFromTheScreenAndSetsTheLimits) {
  procedure_.limits = MinMaxInfo{{0, 0}, {0, 0}, {80, 80}, {400, 300}};
  CreateShown();
  ASSERT_TRUE(procedure_.offeredLimits);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(procedure_.offeredLimits->maxSize, (Point{available.width(), available.height()}));
  EXPECT_EQ(procedure_.offeredLimits->maxPosition, (Point{available.x(), available.y()}));
  // The limits are for the outer size, frame included.
  const QMargins frame = window_->FrameMargins();
  const QSize framing(frame.left() + frame.right(), frame.top() + frame.bottom());
  EXPECT_EQ(window_->Widget()->minimumSize(), QSize(80, 80) - framing);
  EXPECT_EQ(window_->Widget()->maximumSize(), QSize(400, 300) - framing);
}

TEST_F(QtWindowTest, MoveWindowReportsTheNewPlaceAndSize) {
  CreateShown();
  procedure_.messages.clear();
  window_->MoveWindow(250, 200, 250, 150, true);
  PumpPending();
  EXPECT_EQ(window_->WindowRect(), (Rect{250, 200, 500, 350}));
  ASSERT_GE(procedure_.Count(WM_SIZE), 1);
  const Rect client = window_->ClientRect();
  EXPECT_EQ(procedure_.Of(WM_SIZE).back().lParam, client.Width() | (client.Height() << 16));
  EXPECT_GE(procedure_.Count(WM_MOVE), 1);
}

TEST_F(QtWindowTest, MousePressIsHitTestedFirstAndArrivesInClientCoordinates) {
  CreateShown();
  QWidget* client = window_->ClientWidget();
  procedure_.messages.clear();
  const QPoint at(30, 40);
  QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(client, &press);
  ASSERT_GE(procedure_.messages.size(), 2u);
  EXPECT_EQ(procedure_.messages[0].id, WM_NCHITTEST);
  EXPECT_EQ(UnpackPoint(procedure_.messages[0].lParam), client->mapToGlobal(at));
  const Message& down = procedure_.messages[1];
  EXPECT_EQ(down.id, WM_LBUTTONDOWN);
  EXPECT_EQ(down.wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(UnpackPoint(down.lParam), at);

  // A procedure that calls the point its caption: the press is not the
  // client's.
  procedure_.answer = [](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id == WM_NCHITTEST) return HitTest::Caption;
    return std::nullopt;
  };
  procedure_.messages.clear();
  QMouseEvent right(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &right);
  EXPECT_EQ(procedure_.Count(WM_RBUTTONDOWN), 0);
  EXPECT_EQ(procedure_.Count(WM_NCHITTEST), 1);
}

// Without decorations the face is what the window is moved by: a left press
// is held until it is either released where it was, a click that arrives
// then as WM_LBUTTONDOWN, or dragged, the window manager's move, which
// the procedure never sees as a press. With a title bar a press is a press
// at once.
TEST_F(QtWindowTest, ALeftPressOnAWindowWithoutDecorationsIsAClickOrADrag) {
  struct Case {
    const char* name;
    std::uint32_t style;
    QPoint moveBy;  // while the button is held; none for a plain click
    int pressesAtDown;
    int pressesAtRelease;
  };
  const Case cases[] = {
      {"title bar, click", WS_VISIBLE | WS_OVERLAPPEDWINDOW, {}, 1, 1},
      {"title bar, drag", WS_VISIBLE | WS_OVERLAPPEDWINDOW, {40, 0}, 1, 1},
      {"no title bar, click", WS_VISIBLE | WS_BORDER | WS_THICKFRAME, {}, 0, 1},
      {"no title bar, a twitch below the drag distance",
       WS_VISIBLE | WS_BORDER | WS_THICKFRAME,
       {1, 0},
       0,
       1},
      {"no title bar, drag", WS_VISIBLE | WS_BORDER | WS_THICKFRAME, {40, 30}, 0, 0},
  };
  CreateShown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->SetStyle(c.style);
    PumpPending();
    QWidget* client = window_->ClientWidget();
    const QPoint at(client->width() / 2, client->height() / 2);
    procedure_.messages.clear();
    QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &press);
    EXPECT_EQ(procedure_.Count(WM_LBUTTONDOWN), c.pressesAtDown);
    const QPoint to = at + c.moveBy;
    if (!c.moveBy.isNull()) {
      QMouseEvent move(QEvent::MouseMove, to, client->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QCoreApplication::sendEvent(client, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, client->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &release);
    EXPECT_EQ(procedure_.Count(WM_LBUTTONDOWN), c.pressesAtRelease);
    if (c.pressesAtRelease > 0) {
      EXPECT_EQ(UnpackPoint(procedure_.Of(WM_LBUTTONDOWN).back().lParam), at);
    }
  }
}

// The right button, the Menu key and Shift+F10 ask for the menu after their
// own message; TrackPopupMenu opens the main menu's commands as a popup.
TEST_F(QtWindowTest, TheMenuIsAskedForAndOpensAsAPopup) {
  CreateShown();
  QWidget* client = window_->ClientWidget();
  const QPoint at(30, 40);
  procedure_.messages.clear();
  QMouseEvent right(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &right);
  ASSERT_EQ(procedure_.Count(WM_CONTEXTMENU), 1);
  EXPECT_EQ(UnpackPoint(procedure_.Of(WM_CONTEXTMENU).back().lParam), client->mapToGlobal(at));
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int asks;
  } keys[] = {
      {"Menu key", Qt::Key_Menu, Qt::NoModifier, 1},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, 1},
      {"F10 alone", Qt::Key_F10, Qt::NoModifier, 0},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    procedure_.messages.clear();
    QKeyEvent key(QEvent::KeyPress, k.key, k.modifiers);
    QCoreApplication::sendEvent(client, &key);
    ASSERT_EQ(procedure_.Count(WM_CONTEXTMENU), k.asks);
    if (k.asks > 0) {
      EXPECT_EQ(procedure_.Of(WM_CONTEXTMENU).back().lParam, -1);
    }
  }

  const MenuHandle menu = window_->LoadMenu("main_menu");
  ASSERT_NE(menu, 0);
  const QPoint where = client->mapToGlobal(at);
  window_->TrackPopupMenu(menu, Point{where.x(), where.y()});
  QMenu* popup = window_->Menu(menu)->PopupMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  // The popup holds the menus of the bar: File, Settings, Help.
  ASSERT_EQ(popup->actions().size(), window_->Menu(menu)->Bar()->actions().size());
  EXPECT_NE(popup->actions().front()->menu(), nullptr);
  popup->hide();
}

TEST_F(QtWindowTest, MouseEnteringOrMovingOverTheWindowIsHitTested) {
  // The alarm's flashing stops when the mouse passes over any part of the
  // window, the menu included.
  CreateShown();
  procedure_.messages.clear();
  QWidget* frame = window_->Widget();
  const QPoint inside = window_->ClientWidget()->mapToGlobal(QPoint(10, 10));
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(inside));
  QCoreApplication::sendEvent(frame, &enter);
  ASSERT_EQ(procedure_.Count(WM_NCHITTEST), 1);
  EXPECT_EQ(UnpackPoint(procedure_.Of(WM_NCHITTEST)[0].lParam), inside);
  EXPECT_EQ(window_->DefaultProcessing(procedure_.Of(WM_NCHITTEST)[0]), HitTest::Client);

  QMenuBar* bar = window_->MenuBar();
  const QPoint overMenu = bar->mapToGlobal(QPoint(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(overMenu), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &move);
  ASSERT_EQ(procedure_.Count(WM_NCHITTEST), 2);
  EXPECT_EQ(window_->DefaultProcessing(procedure_.Of(WM_NCHITTEST)[1]), HitTest::Menu);
  EXPECT_EQ(procedure_.Count(WM_MOUSEMOVE), 0);

  QWidget* client = window_->ClientWidget();
  QMouseEvent overClient(QEvent::MouseMove, QPointF(20, 30),
                         QPointF(client->mapToGlobal(QPoint(20, 30))), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
  QCoreApplication::sendEvent(client, &overClient);
  EXPECT_EQ(procedure_.Count(WM_NCHITTEST), 3);
  ASSERT_EQ(procedure_.Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(UnpackPoint(procedure_.Of(WM_MOUSEMOVE)[0].lParam), QPoint(20, 30));
}

TEST_F(QtWindowTest, KeysArriveWithTheirVirtualKeyCodes) {
  CreateShown();
  QWidget* client = window_->ClientWidget();
  procedure_.messages.clear();
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(client, &a);
  QKeyEvent altX(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
  QCoreApplication::sendEvent(client, &altX);
  QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &f10);
  ASSERT_EQ(procedure_.messages.size(), 3u);
  EXPECT_EQ(procedure_.messages[0].id, WM_KEYDOWN);
  EXPECT_EQ(procedure_.messages[0].wParam, 0x41u);
  EXPECT_EQ(procedure_.messages[1].id, WM_SYSKEYDOWN);
  EXPECT_EQ(procedure_.messages[1].wParam, 0x58u);
  EXPECT_EQ(procedure_.messages[2].id, WM_SYSKEYDOWN);
  EXPECT_EQ(procedure_.messages[2].wParam, 0x79u);
}

TEST_F(QtWindowTest, DestroyCallsDestroyedOnceWithTheWindowStillAnswering) {
  CreateShown();
  window_->Show(ShowCommand::Minimize);
  ASSERT_TRUE(window_->SetTimer(100, 10));
  window_->Destroy();
  window_->Destroy();
  EXPECT_EQ(procedure_.destroyedCalls, 1);
  EXPECT_TRUE(procedure_.iconicWhenDestroyed);
  EXPECT_EQ(onDestroyedCalls_, 1);
  EXPECT_TRUE(window_->IsDestroyed());
  // Nothing more reaches the procedure, and calls are harmless.
  const std::size_t seen = procedure_.messages.size();
  window_->PostMessage(MsgMinimize);
  EXPECT_FALSE(window_->SetTimer(200, 10));
  window_->InvalidateRect(std::nullopt, true);
  window_->UpdateWindow();
  window_->GetDC()->FillRect(Rect{0, 0, 5, 5}, kRed);
  PumpFor(50);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(procedure_.messages.size(), seen);
  EXPECT_EQ(window_->Widget(), nullptr);
}

TEST_F(QtWindowTest, ClosingTheWindowDestroysIt) {
  CreateShown();
  window_->Widget()->close();
  PumpPending();
  EXPECT_EQ(procedure_.destroyedCalls, 1);
  EXPECT_TRUE(window_->IsDestroyed());
}

}  // namespace
}  // namespace horalux
