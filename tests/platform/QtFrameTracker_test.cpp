#include "platform/qt/QtFrameTracker.h"

#include <gtest/gtest.h>

#include <optional>

namespace horalux {
namespace {

const QRect kAsked(100, 80, 300, 320);
const QMargins kFrame(4, 24, 4, 4);

// What the tracker holds after a placing and the window manager's answers,
// as the window goes through it: whether the rectangle asked for still
// stands for the window's, where the widget goes, and whether the frame is
// known.
struct Case {
  const char* name;
  bool decorated;
  bool knownBefore;   // the window manager had framed the window already
  QMargins reported;  // the frame known when the window is placed
  QMargins framed;    // the frame the window manager then gives
  bool iconic;        // an icon when the last check comes
  bool held;          // the rectangle is held after the placing
  std::optional<QRect> refit;
  bool knownAfter;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class QtFrameTrackerTest : public ::testing::TestWithParam<Case> {};

TEST_P(QtFrameTrackerTest, HoldsTheRectangleAskedForUntilTheFrameIsKnown) {
  const Case& c = GetParam();
  QtFrameTracker tracker;
  if (c.knownBefore) tracker.Settle(false);
  const QMargins used = tracker.Place(kAsked, c.reported, c.decorated);
  EXPECT_EQ(tracker.AskedPlace(), kAsked.topLeft());
  EXPECT_EQ(tracker.HoldsOuter(), c.held);
  if (c.held) {
    // Placed with the frame of a normal window seen before, the client
    // keeps its size meanwhile; the asked rectangle stands for the window's
    // while the window manager has still to frame it.
    EXPECT_EQ(used, QtFrameTracker::NormalGuess());
    EXPECT_EQ(tracker.StandingOuter(false).has_value(), !c.knownBefore);
  } else {
    EXPECT_EQ(used, c.reported);
    EXPECT_FALSE(tracker.StandingOuter(false).has_value());
  }
  EXPECT_EQ(tracker.Refit(c.framed, c.decorated, false, QRect()), c.refit);
  // Once there, the widget is not moved again for the same frame.
  EXPECT_FALSE(tracker.Refit(c.framed, c.decorated, false, QRect()).has_value());
  EXPECT_EQ(tracker.Settle(c.iconic), c.knownAfter);
  EXPECT_EQ(tracker.IsKnown(), c.knownAfter);
  // An icon not yet framed as a window keeps the rectangle for its restoring.
  EXPECT_EQ(tracker.StandingOuter(true).has_value(), c.held && c.iconic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtFrameTrackerTest,
    ::testing::Values(Case{"NewDecoratedWindow", true, false, kFrame, kFrame, false, true,
                           kAsked.marginsRemoved(kFrame), true},
                      Case{"NewDecoratedWindowStillUnframed", true, false, QMargins(), QMargins(),
                           false, true, std::nullopt, true},
                      Case{"FramedBeforeAndReportingItsFrame", true, true, kFrame, kFrame, false,
                           false, std::nullopt, true},
                      Case{"FramedBeforeButReportingNone", true, true, QMargins(), kFrame, false,
                           true, kAsked.marginsRemoved(kFrame), true},
                      Case{"WithoutDecoration", false, false, QMargins(), QMargins(), false, false,
                           std::nullopt, true},
                      Case{"StartedMinimised", true, false, kFrame, kFrame, true, true,
                           kAsked.marginsRemoved(kFrame), false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(QtFrameTracker, AWindowMovedElsewhereNoLongerHoldsTheRectangleAskedFor) {
  QtFrameTracker tracker;
  tracker.Place(kAsked, kFrame, true);
  ASSERT_TRUE(tracker.HoldsOuter());
  // Where the frame that was used or the live one puts it: still the same.
  tracker.Moved(kAsked.marginsRemoved(kFrame).topLeft(), kFrame);
  EXPECT_TRUE(tracker.HoldsOuter());
  // Without a frame the window manager has not framed it: nothing to go by.
  tracker.Moved(QPoint(500, 500), QMargins());
  EXPECT_TRUE(tracker.HoldsOuter());
  tracker.Moved(QPoint(500, 500), kFrame);
  EXPECT_FALSE(tracker.HoldsOuter());
}

// An X11 window manager that published the frame may keep the client where
// it was while it framed it anew: at the last check the widget goes where
// the rectangle asked for puts it, even with the frame it was placed with.
TEST(QtFrameTracker, APublishedFrameMovesAClientLeftWhereItWas) {
  for (const bool publishing : {false, true}) {
    QtFrameTracker tracker;
    tracker.SetPublishing(publishing);
    tracker.Publish(kFrame, true);
    EXPECT_TRUE(tracker.PublishedSinceChange());
    tracker.Place(kAsked, kFrame, true);
    const QRect inner = kAsked.marginsRemoved(kFrame);
    ASSERT_EQ(tracker.Refit(kFrame, true, false, QRect()), inner);
    const QRect leftWhereItWas = inner.translated(0, 20);
    const std::optional<QRect> moved = tracker.Refit(kFrame, true, true, leftWhereItWas);
    EXPECT_EQ(moved.has_value(), publishing) << publishing;
    if (moved) {
      EXPECT_EQ(*moved, inner);
    }
    // Framed anew, the window manager has told nothing yet.
    tracker.Unsettle();
    EXPECT_FALSE(tracker.PublishedSinceChange());
  }
}

// A window manager that frames the window anew only after it was given up
// on (a loaded machine), the frame read at the give-up still the one from
// before the change: the extents it publishes then still place the window
// at the rectangle asked for, unless the window was moved meanwhile or the
// frame is the one already used.
TEST(QtFrameTracker, ExtentsPublishedAfterTheGiveUpStillPlaceTheWindow) {
  struct LateCase {
    const char* name;
    QMargins late;  // what the window manager publishes after the give-up
    bool moved;     // the client was moved between the give-up and then
    bool placed;
  };
  const LateCase cases[] = {
      {"NewFrame", kFrame, false, true},
      {"MovedMeanwhile", kFrame, true, false},
      {"SameFrameAsUsed", QMargins(), false, false},
  };
  for (const LateCase& c : cases) {
    QtFrameTracker tracker;
    tracker.SetPublishing(true);
    tracker.Settle(false);
    tracker.Unsettle();  // the title bar comes back
    tracker.Place(kAsked, QMargins(), true);
    // Nothing told within the time given: the property still holds the
    // frame of the window without its title bar.
    const std::optional<QRect> asked = tracker.HeldOuter();
    tracker.Publish(QMargins(), false);
    const QRect unframed = tracker.Refit(QMargins(), true, true, QRect()).value_or(kAsked);
    tracker.Settle(false);
    tracker.NoteGivenUp(asked, unframed);
    tracker.Publish(c.late, true);
    tracker.TakeLate(c.moved ? unframed.translated(40, 0) : unframed);
    EXPECT_EQ(tracker.HoldsOuter(), c.placed) << c.name;
    if (c.placed) {
      EXPECT_EQ(tracker.Refit(c.late, true, true, unframed), kAsked.marginsRemoved(kFrame))
          << c.name;
    }
  }
}

TEST(QtFrameTracker, AWindowThatStopsBeingMaximisedIsFramedAnew) {
  QtFrameTracker tracker;
  tracker.Settle(false);
  tracker.NoteZoomed(true);
  EXPECT_TRUE(tracker.IsKnown());
  tracker.NoteZoomed(false);
  EXPECT_FALSE(tracker.IsKnown());
  const std::uint64_t first = tracker.NewCheck();
  const std::uint64_t second = tracker.NewCheck();
  EXPECT_FALSE(tracker.IsLatestCheck(first));
  EXPECT_TRUE(tracker.IsLatestCheck(second));
}

}  // namespace
}  // namespace horalux
