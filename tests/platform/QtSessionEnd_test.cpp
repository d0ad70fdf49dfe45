// The end of the session whatever box or dialog is open, and the session
// manager's request to save.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <csignal>

#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtSession.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

WindowAttributes MainAttributes() {
  WindowAttributes attributes;
  attributes.caption = "HORALUX";
  attributes.x = 50;
  attributes.y = 50;
  attributes.width = 350;
  attributes.height = 350;
  attributes.menu = "main_menu";
  return attributes;
}

const DialogTemplate kDialog{
    "about_box",
    "Clock - about",
    10,
    10,
    120,
    60,
    {ControlTemplate{ControlKind::DefPushButton, IDOK, "OK", 40, 40, 40, 14, true, true}}};

// A dialog whose Cancel does not end it, as a dialog that checks its fields
// may refuse to end.
struct StubbornDialog : DialogProcedure {
  void Command(DialogControls&, int, Notification) override {}
};

class QtSessionEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boxes still up after a while are closed, so that a test that fails
    // ends all the same instead of waiting for an answer for ever.
    clock_.start();
    closer_.setInterval(100);
    QObject::connect(&closer_, &QTimer::timeout, &guard_, [this] {
      if (clock_.elapsed() < 4000) return;
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        modal->done(QDialog::Rejected);
      }
    });
    closer_.start();
  }
  void TearDown() override {
    closer_.stop();
    PumpPending();
  }
  // Once a modal box or dialog is up, whatever this runs.
  void WhenModalIsUp(std::function<void()> run) {
    QTimer::singleShot(0, &guard_, [run] {
      if (PumpUntil([] { return QApplication::activeModalWidget() != nullptr; })) run();
    });
  }

  int argc_ = 1;
  char name_[16] = "horalux";
  char* argv_[2] = {name_, nullptr};
  QtPlatform platform_{argc_, argv_};
  TestProcedure procedure_;
  QObject guard_;
  QElapsedTimer clock_;
  QTimer closer_;
};

TEST_F(QtSessionEndTest, ASignalWhileAStartUpBoxIsUpEndsTheProgramBeforeTheLoop) {
  bool closedBySignal = false;
  WhenModalIsUp([&] {
    QtSession::HandleSignal(SIGTERM);
    closedBySignal = PumpUntil([] { return QApplication::activeModalWidget() == nullptr; }, 2000);
  });
  platform_.MessageBox(nullptr, "The settings in horal.dat could not be used.", "WARNING",
                       MessageBoxStyle::IconExclamation);
  EXPECT_TRUE(closedBySignal);
  EXPECT_TRUE(platform_.IsEnding());

  // The rest of the start shows nothing: a box goes to standard error.
  ::testing::internal::CaptureStderr();
  platform_.MessageBox(nullptr, "Missing clock file.", "ERROR", MessageBoxStyle::IconStop);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("horalux: ERROR: Missing clock file.\n"));
  StubbornDialog dialog;
  EXPECT_EQ(platform_.RunDialog(nullptr, kDialog, dialog), IDCANCEL);
  EXPECT_EQ(platform_.OpenFileDialog(nullptr, "*.CLK"), std::nullopt);

  platform_.CreateMainWindow(MainAttributes(), procedure_);
  platform_.ShowMainWindow(ShowCommand::Normal);
  EXPECT_FALSE(platform_.MainWindow()->Widget()->isVisible());
  QTimer::singleShot(6000, &guard_, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(platform_.RunMessageLoop(), 0);
  EXPECT_EQ(procedure_.destroyedCalls, 1);
}

TEST_F(QtSessionEndTest, ASignalWhileADialogRunsEndsItAndThenTheWindow) {
  Window& window = platform_.CreateMainWindow(MainAttributes(), procedure_);
  platform_.ShowMainWindow(ShowCommand::Normal);
  StubbornDialog dialog;
  int result = -1;
  int destroyedWhenItReturned = -1;
  procedure_.answer = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id != WM_COMMAND) return std::nullopt;
    WhenModalIsUp([] { QtSession::HandleSignal(SIGHUP); });
    result = platform_.RunDialog(&window, kDialog, dialog);
    // The handler still has its window to finish with.
    destroyedWhenItReturned = procedure_.destroyedCalls;
    return 0;
  };
  window.PostMessage(WM_COMMAND);
  QTimer::singleShot(6000, &guard_, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(platform_.RunMessageLoop(), 0);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(destroyedWhenItReturned, 0);
  EXPECT_EQ(procedure_.destroyedCalls, 1);
}

// The window's procedure tells the user that the settings could not be
// saved as it takes its leave.
struct SaveFails : TestProcedure {
  QtPlatform* platform = nullptr;
  void Destroyed() override {
    TestProcedure::Destroyed();
    platform->MessageBox(nullptr, "The settings could not be saved to horal.dat: disk full.",
                         "ERROR", MessageBoxStyle::IconExclamation);
  }
};

TEST_F(QtSessionEndTest, ASaveThatFailsAsTheProgramEndsIsWrittenAndTheProgramStillEnds) {
  SaveFails procedure;
  procedure.platform = &platform_;
  platform_.CreateMainWindow(MainAttributes(), procedure);
  platform_.ShowMainWindow(ShowCommand::Normal);
  ::testing::internal::CaptureStderr();
  QTimer::singleShot(0, &guard_, [] { QtSession::HandleSignal(SIGINT); });
  QTimer::singleShot(6000, &guard_, [] { QCoreApplication::exit(99); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(platform_.RunMessageLoop(), 0);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(procedure.destroyedCalls, 1);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr(
                  "horalux: ERROR: The settings could not be saved to horal.dat: disk full.\n"));
}

TEST_F(QtSessionEndTest, TheSessionManagersRequestToSaveKeepsTheClockRunning) {
  procedure_.answer = [](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id == WM_QUERYENDSESSION) return 1;
    return std::nullopt;
  };
  platform_.CreateMainWindow(MainAttributes(), procedure_);
  platform_.ShowMainWindow(ShowCommand::Normal);
  platform_.Session().CommitData();
  PumpFor(50);
  EXPECT_EQ(procedure_.Count(WM_QUERYENDSESSION), 1);
  EXPECT_EQ(procedure_.destroyedCalls, 0);
  EXPECT_FALSE(platform_.IsEnding());
  EXPECT_TRUE(platform_.MainWindow()->Widget()->isVisible());
}

}  // namespace
}  // namespace horalux
