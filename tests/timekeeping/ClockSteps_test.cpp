#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/FakePlatform.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

// The clock's own steps against steps made by anyone else, through the
// platform double: the double moves its wall clock for a step the service
// makes, and TimeChanged plays the notice that the wall clock was set.
class ClockStepsTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform_.SetNow({1996, 3, 5, 10, 0, 0, 0});
    steps_.emplace(platform_);
    steps_->OnForeignStep([this] { ++foreign_; });
  }
  // A step of the clock's own, answered at once.
  void OwnStep(std::int64_t microseconds) {
    steps_->Step([microseconds] { return std::optional<std::int64_t>(microseconds); }, false,
                 [](TimeStepResult) {});
    platform_.AnswerTimeService();
  }
  // Someone else moves the wall clock.
  void OtherStep(std::int64_t microseconds) { platform_.Clock().Step(microseconds); }
  void Notice() { steps_->ClockWasSet(); }

  FakePlatform platform_;
  std::optional<ClockSteps> steps_;
  int foreign_ = 0;
};

TEST_F(ClockStepsTest, WhoMovedTheClock) {
  struct Case {
    const char* name;
    void (*play)(ClockStepsTest&);
    int foreign;
  };
  const Case cases[] = {
      {"its own step, the notice after the answer",
       [](ClockStepsTest& t) {
         t.OwnStep(30'000'000);
         t.Notice();
       },
       0},
      {"its own step, the notice 4 s after the answer",
       [](ClockStepsTest& t) {
         t.OwnStep(30'000'000);
         t.platform_.Clock().Move(4000);
         t.Notice();
       },
       0},
      {"its own step, the notice 6 s after the answer",
       [](ClockStepsTest& t) {
         t.OwnStep(30'000'000);
         t.platform_.Clock().Move(6000);
         t.Notice();
       },
       1},
      {"someone else's step of a minute",
       [](ClockStepsTest& t) {
         t.OtherStep(60'000'000);
         t.Notice();
       },
       1},
      {"someone else's step back of 3 s",
       [](ClockStepsTest& t) {
         t.OtherStep(-3'000'000);
         t.Notice();
       },
       1},
      {"a notice with the clock where it was (a wake from sleep)",
       [](ClockStepsTest& t) {
         t.platform_.Clock().Move(3'600'000);
         t.Notice();
       },
       0},
      {"its own step of 30 s with another of 10 s just after it",
       [](ClockStepsTest& t) {
         t.OwnStep(30'000'000);
         t.OtherStep(10'000'000);
         t.Notice();
       },
       1},
      {"its own step answered 1.5 s off what the wall clock did",
       [](ClockStepsTest& t) {
         t.OwnStep(30'000'000);
         t.OtherStep(1'500'000);
         t.Notice();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    foreign_ = 0;
    c.play(*this);
    EXPECT_EQ(foreign_, c.foreign);
  }
}

// The notice can come before the service's answer: it is judged once the
// answer is in.
TEST_F(ClockStepsTest, ANoticeWhileTheStepIsOutIsJudgedByTheAnswer) {
  platform_.HoldTimeSteps();
  steps_->Step([] { return std::optional<std::int64_t>(20'000'000); }, true, [](TimeStepResult) {});
  platform_.AnswerTimeService();  // the network time question
  // The service has set the clock, but its answer is still on the way.
  platform_.Clock().Step(20'000'000);
  Notice();
  EXPECT_EQ(foreign_, 0);
  platform_.ReleaseTimeSteps();
  // The double's answer moved its clock a second time, as if another
  // program had; without a notice it is not judged.
  EXPECT_EQ(foreign_, 0);

  // A refused step: the move the notice saw was someone else's.
  platform_.RefuseNextTimeStep("not authorised");
  platform_.HoldTimeSteps();
  steps_->Step([] { return std::optional<std::int64_t>(20'000'000); }, true, [](TimeStepResult) {});
  platform_.AnswerTimeService();
  platform_.Clock().Step(-7'000'000);
  Notice();
  EXPECT_EQ(foreign_, 0);
  platform_.ReleaseTimeSteps();
  EXPECT_EQ(foreign_, 1);
}

// At most one step is with the service: the next is measured and sent
// when the answer to the one before has come; one whose measure says none
// is dropped.
TEST_F(ClockStepsTest, OneStepAtATime) {
  platform_.HoldTimeSteps();
  std::vector<int> order;
  int measured = 0;
  steps_->Step(
      [&] {
        ++measured;
        return std::optional<std::int64_t>(1'000'000);
      },
      false, [&](TimeStepResult) { order.push_back(1); });
  steps_->Step([] { return std::optional<std::int64_t>(); }, true,
               [&](TimeStepResult) { order.push_back(2); });
  steps_->Step(
      [&] {
        ++measured;
        return std::optional<std::int64_t>(2'000'000);
      },
      true, [&](TimeStepResult) { order.push_back(3); });
  platform_.AnswerTimeService();
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_TRUE(steps_->Busy());
  platform_.ReleaseTimeSteps();
  EXPECT_EQ(measured, 2);
  ASSERT_EQ(platform_.TimeSteps().size(), 2u);
  EXPECT_FALSE(platform_.TimeSteps()[0].interactive);
  EXPECT_TRUE(platform_.TimeSteps()[1].interactive);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_FALSE(steps_->Busy());
}

}  // namespace
}  // namespace horalux
