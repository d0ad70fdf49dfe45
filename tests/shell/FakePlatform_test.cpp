// The platform double must behave as a real window system where a test of
// the program could otherwise be fooled: timer order and restarts, the paint
// step, the order of posted messages, the frame arithmetic behind WM_SIZE,
// focus changes in dialogs, and the refusal of impossible times.

#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace horalux {
namespace {

// A window procedure that writes down what reaches it and lets each test
// react to messages and paint.
class Procedure : public WindowProcedure {
 public:
  // Left unset, a test answers 0 to whatever arrives; set, its return value is the answer.
  std::function<std::optional<std::intptr_t>(const Message&)> onMessage;
  std::function<void(DrawingSurface&, const Rect&)> onPaint;
  std::vector<std::string> received;
  // A count rather than a flag, so that a second notice of the destruction would show.
  int destroyedCalls = 0;
  // Null until the platform calls SetupWindow during creation; the callbacks use it to act on the
  // window from inside a message. The window is not owned here.
  Window* window = nullptr;

  void SetupWindow(Window& w) override { window = &w; }
  std::optional<std::intptr_t> HandleMessage(const Message& m) override {
    // Written down before onMessage runs, so a message sent from inside the callback stands after
    // the one that caused it. A timer with id 100 reads "WM_TIMER 100 0".
    received.push_back(MessageName(m.id) + ' ' + std::to_string(m.wParam) + ' ' +
                       std::to_string(m.lParam));
    return onMessage ? onMessage(m) : std::optional<std::intptr_t>(0);
  }
  void Paint(DrawingSurface& dc, const Rect& r) override {
    if (onPaint) onPaint(dc, r);
  }
  void Destroyed() override { ++destroyedCalls; }
};

// The size and the styles give the client area the frame tests work out, and the background is the
// 123456 that the paint test expects in its fill.
WindowAttributes MainAttributes() {
  WindowAttributes a;
  a.className = "HORALUX";
  a.caption = "HORALUX";
  a.style = WS_OVERLAPPEDWINDOW;
  a.exStyle = WS_EX_TOPMOST;
  a.x = 50;
  a.y = 50;
  a.width = 350;
  a.height = 350;
  a.menu = "main_menu";
  a.background = Rgb(0x12, 0x34, 0x56);
  return a;
}

TEST(FakePlatform, TimersFireInTimeOrderAndRestartWhenSetAgain) {
  FakePlatform platform;
  platform.SetNow(DateTime{1996, 12, 31, 23, 59, 59, 50});
  // Starting this close to the wrap makes the 4500 ms run cross it, so a comparison of raw tick
  // counts in the timer code would show up as a wrong order.
  const std::uint32_t start = 0xFFFFF800;  // 2048 ms before the tick count wraps
  platform.SetTickCount(start);
  Procedure procedure;
  std::vector<std::string> fired;
  int firingsOf100 = 0;
  procedure.onMessage = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id != WM_TIMER) return 0;
    const int id = static_cast<int>(m.wParam);
    // Unsigned subtraction gives the elapsed time even after the wrap: 0x3B8 - 0xFFFFF800 is 3000.
    fired.push_back(std::to_string(id) + "@" + std::to_string(platform.TickCount() - start));
    // The count rises before the next line reads it, so the third firing sets timer 200 again and
    // the fourth, at 4000, kills timer 300.
    if (id == 100 && ++firingsOf100 == 3) procedure.window->SetTimer(200, 1500);
    if (id == 100 && firingsOf100 == 4) procedure.window->KillTimer(300);
    return 0;
  };
  Window& window = platform.CreateMainWindow(MainAttributes(), procedure);
  ASSERT_TRUE(window.SetTimer(100, 1000));
  ASSERT_TRUE(window.SetTimer(200, 1500));
  ASSERT_TRUE(window.SetTimer(300, 4000));

  platform.Advance(4500);

  // At 3000 both 100 and 200 are due; 100, set first, fires first and sets
  // 200 again, which then fires at 4500 and not at 3000. At 4000 100 kills
  // 300 before it can fire.
  EXPECT_EQ(fired, (std::vector<std::string>{"100@1000", "200@1500", "100@2000", "100@3000",
                                             "100@4000", "200@4500"}));
  // The tick count has wrapped: 4500 ms less the 2048 that were left before zero is 2452.
  EXPECT_EQ(platform.TickCount(), 4500u - 2048u);
  // The wall clock moves with the ticks: 23:59:59.50 and 4.5 seconds carry through the minute,
  // hour, day, month and year.
  EXPECT_EQ(platform.Now(), (DateTime{1997, 1, 1, 0, 0, 4, 0}));
  EXPECT_FALSE(platform.MainWindow().TimerPeriod(300).has_value());

  // A timer scripted to fail must report it and leave no period behind, as if it had never been
  // set.
  platform.FailTimer(400);
  EXPECT_FALSE(window.SetTimer(400, 1000));
  EXPECT_FALSE(platform.MainWindow().TimerPeriod(400).has_value());
}

// A timer on the second fires on the wall clock's whole seconds (minutes),
// wherever in a second it was set, and follows a clock set in between from
// the expiry after.
struct SecondTimerCase {
  const char* name;
  DateTime start;
  SecondTimerPace pace;
  // In milliseconds, turned into microseconds for the clock; 0 means that the clock is left alone.
  std::int64_t stepMs;  // the wall clock set after the first expiry
  // How far the platform is advanced; it has to reach the last expiry listed but not the one after
  // it.
  std::uint64_t runMs;
  std::vector<std::string> fired;  // the wall clock read at each expiry
};
// GoogleTest finds this by its name and shows the case's name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const SecondTimerCase& c, std::ostream* out) { *out << c.name; }

class FakeSecondTimerTest : public ::testing::TestWithParam<SecondTimerCase> {};

TEST_P(FakeSecondTimerTest, FiresOnTheWallClocksWholeSeconds) {
  const SecondTimerCase& c = GetParam();
  FakePlatform platform;
  platform.SetNow(c.start);
  Procedure procedure;
  std::vector<std::string> fired;
  procedure.onMessage = [&](const Message& m) -> std::optional<std::intptr_t> {
    // Answers everything but the timer under test without recording it, so the list holds expiries
    // alone.
    if (m.id != WM_TIMER || m.wParam != 100) return 0;
    const DateTime now = platform.Now();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", now.hour, now.minute, now.second,
                  now.hundredths);
    fired.push_back(text);
    // The size is read after the push, so the clock is set once, right after the first expiry has
    // been recorded.
    if (fired.size() == 1 && c.stepMs != 0) platform.Clock().Step(c.stepMs * 1000);
    return 0;
  };
  Window& window = platform.CreateMainWindow(MainAttributes(), procedure);
  ASSERT_TRUE(window.SetSecondTimer(100, c.pace));
  EXPECT_EQ(platform.MainWindow().TimerPace(100), c.pace);
  platform.Advance(c.runMs);
  EXPECT_EQ(fired, c.fired);
}

// In the last case the first expiry comes at 10:00:01.00 and the clock is then put 400 ms ahead.
// The expiry already arranged comes a full second later and reads 02.40; the next is aligned again
// and comes 600 ms after that, at 03.00, which uses up the 2600 ms. In the minute case 29.5 and 60
// seconds make 89.5, just inside the 90000 ms. The names become part of the test names, so they
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, FakeSecondTimerTest,
                         ::testing::Values(SecondTimerCase{"EverySecondFromInsideOne",
                                                           {2026, 12, 22, 10, 0, 0, 37},
                                                           SecondTimerPace::EverySecond,
                                                           0,
                                                           2000,
                                                           {"10:00:01.00", "10:00:02.00"}},
                                           SecondTimerCase{"SetOnAWholeSecondWaitsForTheNext",
                                                           {2026, 12, 22, 10, 0, 5, 0},
                                                           SecondTimerPace::EverySecond,
                                                           0,
                                                           1000,
                                                           {"10:00:06.00"}},
                                           SecondTimerCase{"EveryMinuteOnItsSecondZero",
                                                           {2026, 12, 22, 10, 0, 30, 50},
                                                           SecondTimerPace::EveryMinute,
                                                           0,
                                                           90000,
                                                           {"10:01:00.00", "10:02:00.00"}},
                                           SecondTimerCase{
                                               "ClockSetForwardIsFollowedAfterOneExpiry",
                                               {2026, 12, 22, 10, 0, 0, 0},
                                               SecondTimerPace::EverySecond,
                                               400,
                                               2600,
                                               {"10:00:01.00", "10:00:02.40", "10:00:03.00"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FakePlatform, InvalidatedAreaIsErasedAndPaintedOnUpdate) {
  FakePlatform platform;
  Procedure procedure;
  bool invalidateWhilePainting = false;
  procedure.onPaint = [&](DrawingSurface& dc, const Rect&) {
    const Point points[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    const int counts[] = {3, 4};  // seven points promised, five handed over
    // The expected line shows both counts as given but just the five points handed over: the
    // surface must not read past the end of the points.
    dc.PolyPolygon(points, counts, Pen{PenStyle::Null, 0, Rgb(1, 2, 3)},
                   Brush{BrushStyle::Solid, Rgb(0xAB, 0xCD, 0xEF)});
    dc.Ellipse(Rect{0, 0, 10, 10}, Pen{PenStyle::Solid, 3, Rgb(255, 0, 0)},
               Brush{BrushStyle::Hollow, Rgb(0, 0, 255)});
    // Invalidates from inside the paint, which the second half of the test switches on.
    if (invalidateWhilePainting) procedure.window->InvalidateRect(Rect{0, 0, 5, 5}, false);
  };
  platform.CreateMainWindow(MainAttributes(), procedure);
  platform.ShowMainWindow(ShowCommand::Normal);
  platform.DispatchPosted();  // the first paint of a window just shown
  FakeWindow& window = platform.MainWindow();
  ASSERT_EQ(window.Paints().size(), 1u);
  EXPECT_EQ(window.Paints()[0].paintRect, window.ClientRect());
  // The first paint covered the whole client area; dropping it lets the next one be counted from
  // zero.
  window.ClearPaints();

  window.InvalidateRect(Rect{10, 20, 30, 40}, false);
  // The two areas join into their bounding rectangle: left 10, top 5, right 60, bottom 40. One of
  // the two calls asks for erasing, and that is enough for the whole joined area to be filled.
  window.InvalidateRect(Rect{25, 5, 60, 30}, true);
  EXPECT_TRUE(window.Paints().empty()) << "invalidating alone must not paint";
  window.UpdateWindow();
  // Must add no paint, since the first update has used up the invalid area.
  window.UpdateWindow();  // nothing is invalid any more

  ASSERT_EQ(window.Paints().size(), 1u);
  EXPECT_EQ(window.Paints()[0].paintRect, (Rect{10, 5, 60, 40}));
  EXPECT_EQ(window.Paints()[0].lines,
            (std::vector<std::string>{
                "fillrect 10 5 60 40 123456",
                "polypolygon 2 3,4 1,2 3,4 5,6 7,8 9,10 pen=null,0,010203 brush=solid,ABCDEF",
                "ellipse 0 0 10 10 pen=solid,3,FF0000 brush=hollow,0000FF"}));

  // Without erase nothing is filled, and what a paint invalidates again
  // waits for the next one.
  invalidateWhilePainting = true;
  window.InvalidateRect(std::nullopt, false);
  window.UpdateWindow();
  // Two and not three: invalidating during a paint must not start another one within the same
  // update.
  ASSERT_EQ(window.Paints().size(), 2u);
  // The drawing starts with the polygon, so no fill came before it.
  EXPECT_EQ(window.Paints()[1].lines.front().rfind("polypolygon", 0), 0u);
  // The paint must not wipe out what was invalidated while it ran, or that area would never be
  // drawn again.
  EXPECT_EQ(window.InvalidArea(), (Rect{0, 0, 5, 5}));
}

TEST(FakePlatform, PostedMessagesArriveInOrderUntilTheWindowIsDestroyed) {
  FakePlatform platform;
  Procedure procedure;
  procedure.onMessage = [&](const Message& m) -> std::optional<std::intptr_t> {
    // Posted while 100 is being handled, this 102 has to queue behind the 101 that is already
    // waiting.
    if (m.id == MsgNotTopmost) procedure.window->PostMessage(MsgMinimize + 1);
    if (m.id == WM_COMMAND && m.wParam == 109) {
      procedure.window->Destroy();
      // Posted to a window already destroyed, so it must be dropped; otherwise a second "100 0 0"
      // would end the list.
      procedure.window->PostMessage(MsgNotTopmost);
    }
    return 0;
  };
  Window& window = platform.CreateMainWindow(MainAttributes(), procedure);
  window.SetTimer(100, 1000);
  window.PostMessage(MsgNotTopmost);
  window.PostMessage(MsgMinimize);
  EXPECT_TRUE(procedure.received.empty()) << "a posted message must wait for the loop";

  // The first step destroys the window by way of command 109; the second is there to show that 203
  // no longer arrives.
  platform.QueueLoopStep([](FakePlatform& p) { p.MainWindow().Command(109); });
  platform.QueueLoopStep([](FakePlatform& p) { p.MainWindow().Command(203); });
  platform.SetLoopBudget(60000);
  EXPECT_EQ(platform.RunMessageLoop(), 0);

  // The message posted while handling the first comes after the second;
  // nothing reaches the window once it is destroyed, neither the next loop
  // step nor its timer.
  EXPECT_EQ(procedure.received,
            (std::vector<std::string>{"100 0 0", "101 0 0", "102 0 0", "WM_COMMAND 109 0"}));
  EXPECT_EQ(procedure.destroyedCalls, 1);
  EXPECT_TRUE(platform.LoopEnded());
  // Destroying a window twice must be harmless: the procedure is not told again.
  window.Destroy();
  EXPECT_EQ(procedure.destroyedCalls, 1);
}

TEST(FakePlatform, FrameChangesReachTheWindowAsMoveAndSize) {
  FakePlatform platform;
  Procedure procedure;
  platform.CreateMainWindow(MainAttributes(), procedure);
  // The same window seen as the double, which adds readings such as ClientRect that the checks
  // need.
  FakeWindow* fake = &platform.MainWindow();
  EXPECT_TRUE(procedure.received.empty()) << "creation sends no WM_SIZE; showing does";

  platform.ShowMainWindow(ShowCommand::Normal);
  // Frame 4 on each side, caption 20 and menu 20 above the client area.
  EXPECT_EQ(fake->ClientRect(), (Rect{0, 0, 342, 302}));

  // The title bar taken away as the program does it: menu off, style
  // without caption, one pixel taller.
  fake->SetMenu(0);
  // The new style sends no message of its own. The caption's 20 pixels reach the client area with
  // the move that follows: 351 less two frames of 4 is 343.
  fake->SetStyle(WS_VISIBLE | WS_BORDER | WS_THICKFRAME);
  fake->MoveWindow(50, 50, 350, 351, true);
  EXPECT_EQ(fake->ClientRect(), (Rect{0, 0, 342, 343}));

  fake->Show(ShowCommand::Minimize);
  EXPECT_TRUE(fake->IsIconic());
  // Moved while an icon, the window comes back to the new place.
  fake->MoveWindow(250, 200, 250, 150, true);
  fake->Show(ShowCommand::Restore);
  EXPECT_EQ(fake->WindowRect(), (Rect{250, 200, 500, 350}));

  fake->Show(ShowCommand::ShowMaximized);
  EXPECT_EQ(fake->WindowRect(), (Rect{0, 0, 1024, 768}));

  // Packs two numbers as the messages carry them: the client area's origin for WM_MOVE, its size
  // for WM_SIZE.
  const auto lp = [](int lo, int hi) { return std::to_string(MakeLParam(lo, hi)); };
  // The first number of WM_SIZE is 0 for a normal window, 1 for an icon and 2 for a maximised one.
  // The icon is 36 by 36 in the lower left corner of a 768 high screen, hence 732. Moving the icon
  // adds no entry; the new place shows on restoring, as 250 + 4 and 200 + 4. WM_GETMINMAXINFO
  // comes before the maximised size is applied.
  EXPECT_EQ(procedure.received,
            (std::vector<std::string>{
                "WM_MOVE 0 " + lp(54, 94), "WM_SIZE 0 " + lp(342, 302),    // shown
                "WM_MOVE 0 " + lp(54, 74), "WM_SIZE 0 " + lp(342, 322),    // menu off
                "WM_MOVE 0 " + lp(54, 54), "WM_SIZE 0 " + lp(342, 343),    // moved
                "WM_MOVE 0 " + lp(0, 732), "WM_SIZE 1 " + lp(36, 36),      // icon
                "WM_MOVE 0 " + lp(254, 204), "WM_SIZE 0 " + lp(242, 142),  // restored
                "WM_GETMINMAXINFO 0 0", "WM_MOVE 0 " + lp(4, 4),
                "WM_SIZE 2 " + lp(1016, 760)}));  // maximised
}

TEST(FakePlatform, MouseMessagesFollowTheHitTest) {
  FakePlatform platform;
  Procedure procedure;
  // Captured by reference, so a test step can change the window's answer between two clicks.
  std::intptr_t hitResult = HTCLIENT;
  procedure.onMessage = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id == WM_NCHITTEST)
      return procedure.window->DefaultProcessing(m) == HTCLIENT ? hitResult : HTNOWHERE;
    return 0;
  };
  platform.CreateMainWindow(MainAttributes(), procedure);
  platform.ShowMainWindow(ShowCommand::Normal);
  FakeWindow& window = platform.MainWindow();
  procedure.received.clear();

  // The hit test carries screen coordinates: 50 + 4 + 10 is 64, and 50 + 4 + 20 + 20 + 10 is 104.
  // The button message carries the client point 10, 10 itself.
  const std::string clientHit = "WM_NCHITTEST 0 " + std::to_string(MakeLParam(64, 104));
  window.LeftClick(Point{10, 10});
  hitResult = HTCAPTION;  // the window claims the point for its caption
  window.LeftClick(Point{10, 10});
  // The second click ends with the hit test: on a caption no client button message follows.
  EXPECT_EQ(procedure.received,
            (std::vector<std::string>{
                clientHit, "WM_LBUTTONDOWN 1 " + std::to_string(MakeLParam(10, 10)), clientHit}));

  window.Show(ShowCommand::Minimize);
  procedure.received.clear();
  hitResult = HTCLIENT;
  // The point tested is the middle of the icon, 18 and 732 + 18, and no WM_MOUSEMOVE comes after
  // it.
  window.MouseMove();  // an icon is all caption to the window system
  EXPECT_EQ(procedure.received,
            (std::vector<std::string>{"WM_NCHITTEST 0 " + std::to_string(MakeLParam(18, 750))}));
  // One for each hit test, two clicks and one mouse move; clearing the received list does not
  // touch this one.
  EXPECT_EQ(window.DefaultProcessed().size(), 3u);
}

// A dialog procedure shaped like the time-setting dialogs: field 101 is
// written as two digits when it loses the focus, OK reads it, and 110 and
// 111 are a radio group.
class TwoDigitField : public DialogProcedure {
 public:
  // What field 101 held when OK was pressed, kept because the dialog has ended by the time the
  // test looks.
  std::string seenAtOk;
  void Setup(DialogControls& d) override {
    d.SetTopmost();
    d.CheckButton(110, true);
  }
  void Command(DialogControls& d, int id, Notification n) override {
    if (id == 101 && n == Notification::KillFocus) {
      const std::string text = d.ItemText(101, 5);
      // A single digit alone is padded; an empty field or two digits stay as typed.
      if (text.size() == 1) d.SetItemText(101, "0" + text);
    } else if (id == IDOK && n == Notification::Clicked) {
      seenAtOk = d.ItemText(101, 5);
      d.End(IDOK);
    } else {
      // Notifications not handled above, Cancel among them, are left to the base class.
      DialogProcedure::Command(d, id, n);
    }
  }
};

// Edit 100 comes first and so has the focus when the dialog opens, which leaves 101 to gain and
// lose it during the script.
DialogTemplate TimeTemplate() {
  DialogTemplate t;
  t.name = "set_time";
  t.controls = {
      {ControlKind::Edit, 100, "", 0, 0, 10, 10, true, false},
      {ControlKind::Edit, 101, "", 0, 0, 10, 10, true, false},
      {ControlKind::RadioButton, 110, "a.m.", 0, 0, 10, 10, true, true},
      {ControlKind::RadioButton, 111, "p.m.", 0, 0, 10, 10, false, false},
      {ControlKind::PushButton, IDCANCEL, "Cancel", 0, 0, 10, 10, true, true},
      {ControlKind::DefPushButton, IDOK, "OK", 0, 0, 10, 10, true, false},
  };
  return t;
}

TEST(FakePlatform, ClickingMovesTheFocusBeforeTheButtonIsPressed) {
  FakePlatform platform;
  TwoDigitField procedure;
  // The script plays the user while RunDialog is running, after Setup has checked button 110.
  platform.ScriptDialog([](FakeDialog& d, DialogProcedure&) {
    EXPECT_EQ(d.FocusedItem(), 100);
    d.Type(101, "5");
    // Takes the focus from 101, so its "5" is rewritten as "05" here, before OK reads the field.
    d.Click(111);
    EXPECT_FALSE(d.IsChecked(110)) << "an automatic radio button unchecks its group";
    EXPECT_TRUE(d.IsChecked(111));
    d.Click(IDOK);
    // OK has ended the dialog, so this must change nothing; field 100 is found empty below.
    d.Type(100, "ignored after the end");
  });

  EXPECT_EQ(platform.RunDialog(nullptr, TimeTemplate(), procedure), IDOK);
  EXPECT_EQ(procedure.seenAtOk, "05") << "the field lost the focus before OK was clicked";
  // The platform keeps the dialog after RunDialog has returned, so its last state can still be
  // read.
  const FakeDialog& dialog = *platform.Dialogs().back();
  EXPECT_TRUE(dialog.IsTopmost());
  EXPECT_EQ(dialog.Text(100), "");

  // Without a script the dialog is closed the way a user can always close
  // it, through Cancel.
  EXPECT_EQ(platform.RunDialog(nullptr, TimeTemplate(), procedure), IDCANCEL);
}

TEST(FakePlatform, TimeStepsMoveDateAndTimeWhenAnsweredOrAreRefused) {
  struct Case {
    const char* name;
    std::int64_t microseconds;
    bool available, networkTime;
    const char* refusal;  // a scripted refusal, or null
    // Empty when the step must succeed; otherwise the cause that must be reported, with the clock
    // left where it was.
    std::optional<TimeServiceError::Cause> refused;
    DateTime expected;
  };
  // 1996 is a leap year, so an hour from 23:15 on 29 February lands on 1 March. Going back 15 ms
  // gives 14:59.985, which is cut to 98 hundredths, not rounded to 99.
  const Case cases[] = {
      {"forward across midnight into March", 3'600'000'000, true, false, nullptr, std::nullopt,
       DateTime{1996, 3, 1, 0, 15, 0, 0}},
      {"back by a hundredth and a half", -15'000, true, false, nullptr, std::nullopt,
       DateTime{1996, 2, 29, 23, 14, 59, 98}},
      {"no time service", 1'000'000, false, false, nullptr, TimeServiceError::Cause::NoTimeService,
       DateTime{1996, 2, 29, 23, 15, 0, 0}},
      {"network time", 1'000'000, true, true, nullptr, TimeServiceError::Cause::NetworkTime,
       DateTime{1996, 2, 29, 23, 15, 0, 0}},
      {"not authorised", 1'000'000, true, false, "not authorised", TimeServiceError::Cause::Refused,
       DateTime{1996, 2, 29, 23, 15, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform for each case, so that no refusal or service setting carries over.
    FakePlatform platform;
    platform.SetNow(DateTime{1996, 2, 29, 23, 15, 0, 0});
    platform.SetTimeServiceAvailable(c.available);
    platform.SetNetworkTimeActive(c.networkTime);
    if (c.refusal) platform.RefuseNextTimeStep(c.refusal);
    std::optional<TimeStepResult> answer;
    // The call just hands the request over; the callback fills in the answer later, when
    // AnswerTimeService runs.
    platform.StepTime(c.microseconds, false, [&](TimeStepResult r) { answer = std::move(r); });
    EXPECT_FALSE(answer) << "answered from inside the call";
    // The clock must stand still until the service has answered, even for a step that will
    // succeed.
    EXPECT_EQ(platform.Now(), (DateTime{1996, 2, 29, 23, 15, 0, 0}));
    EXPECT_EQ(platform.AnswerTimeService(), 1);
    ASSERT_TRUE(answer);
    // A result counts as true on success, so it must be the opposite of having a cause.
    EXPECT_EQ(static_cast<bool>(*answer), !c.refused);
    if (c.refused) {
      EXPECT_EQ(answer->error().cause, *c.refused);
      // The reason is compared where the test scripted it; for the other refusals the cause is
      // enough.
      if (c.refusal) {
        EXPECT_EQ(answer->error().reason, c.refusal);
      }
    }
    EXPECT_EQ(platform.Now(), c.expected);
    // Refused steps are recorded as well, with the amount asked for, and count as answered.
    ASSERT_EQ(platform.TimeSteps().size(), 1u);
    EXPECT_EQ(platform.TimeSteps()[0].microseconds, c.microseconds);
    EXPECT_TRUE(platform.TimeSteps()[0].answered);
  }
}

TEST(FakePlatform, TheNetworkTimeQuestionIsAnsweredLater) {
  FakePlatform platform;
  std::vector<std::string> answers;
  auto ask = [&] {
    platform.QueryNetworkTime([&](NetworkTimeResult r) {
      // Two questions in one: whether there is a result at all, and then whether network time is
      // on.
      answers.push_back(!r ? "error" : *r ? "on" : "off");
    });
  };
  // The three questions are asked in three different states and answered together. Each answer
  // must reflect the state at the time of asking; read at the dispatch, all three would be
  // "error".
  ask();
  platform.SetNetworkTimeActive(true);
  ask();
  platform.SetTimeServiceAvailable(false);
  ask();
  EXPECT_TRUE(answers.empty());
  platform.DispatchPosted();
  EXPECT_EQ(answers, (std::vector<std::string>{"off", "on", "error"}));
  // The question that failed is counted too.
  EXPECT_EQ(platform.NetworkTimeQueries(), 3);
}

TEST(FakePlatform, NotesAreAnsweredLaterAndTheirActionsReachTheCaller) {
  FakePlatform platform;
  std::vector<std::string> heard;
  const DesktopNotification note{"Alarm", "07:30:00", {{"stop", "Stop"}}};
  auto notify = [&](const char* name) {
    // The callbacks run after notify has returned, so the name is captured by value, while the
    // list they write to outlives them.
    platform.Notify(
        note,
        [&, name](bool shown) {
          heard.push_back(std::string(name) + (shown ? " shown" : " not shown"));
        },
        [&, name](const std::string& key) { heard.push_back(std::string(name) + " " + key); });
  };
  notify("first");
  // Changed between the two notes, before either is answered: the first must still be shown, as
  // the service was there when it was sent.
  platform.SetNotificationServiceAvailable(false);
  notify("second");
  EXPECT_TRUE(heard.empty());
  platform.DispatchPosted();
  // The choice reaches the note that was shown, although the one sent last was not.
  EXPECT_TRUE(platform.ChooseNotificationAction("stop"));
  // The note offers no such action, so nothing is chosen and no callback adds to the list.
  EXPECT_FALSE(platform.ChooseNotificationAction("snooze"));
  EXPECT_EQ(heard, (std::vector<std::string>{"first shown", "second not shown", "first stop"}));
  // The note that could not be shown is recorded as well.
  EXPECT_EQ(platform.Notifications().size(), 2u);
}

TEST(FakePlatform, ATimeChangeReachesTheMainWindowAtOnce) {
  FakePlatform platform;
  Procedure procedure;
  platform.CreateMainWindow(MainAttributes(), procedure);
  // Leaves the list with nothing but what the time change brings.
  procedure.received.clear();
  platform.TimeChanged(TIME_ZONE_CHANGED);
  // No dispatch comes before this check: the message is sent straight to the window, not posted.
  // The 2 is the kind of change passed in.
  EXPECT_EQ(procedure.received, (std::vector<std::string>{"WM_TIMECHANGE 2 0"}));
}

}  // namespace
}  // namespace horalux
