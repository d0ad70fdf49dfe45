// The program against a real D-Bus: a private bus started for these tests
// stands in for the system bus, with a fake of the desktop's time service
// on it (on_private_bus.sh starts both, and runs this program with the
// right to set the clock dropped). The main window runs on the platform
// double, whose clock readings and time service go to the real Qt clock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/QtSystemClock.h"
#include "resources/DialogTemplates.h"
#include "resources/MainMenu.h"
#include "shell/ClockWindow.h"
#include "shell/Settings.h"
#include "tests/platform/QtTestSupport.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "timekeeping/DriftCorrection.h"
#include "timekeeping/SetTimeDialog.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

// One SetTime call as the fake logged it.
struct SetTimeCall {
  long long microseconds = 0;
  std::string relative;
  std::string interactive;
};

class TimeServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "horalux_timeservice_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) application_ = new QApplication(argc, argv);
  }

  void SetUp() override {
    const char* bus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const char* log = std::getenv("HORALUX_FAKE_TIMEDATED_LOG");
    // Never against the machine's own system bus.
    ASSERT_TRUE(bus && log) << "run through tests/timeservice/on_private_bus.sh";
    log_ = log;
    ASSERT_TRUE(QDBusConnection::systemBus().isConnected()) << "no private bus";
    SetNetworkTime(false);
    ReplaceSetTime("");
    callsBefore_ = SetTimeCalls().size();

    dir_ = fs::temp_directory_path() /
           ("hxd-" +
            std::to_string(std::hash<std::string>{}(
                               ::testing::UnitTest::GetInstance()->current_test_info()->name()) %
                           1000000));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previousDir_ = fs::current_path();
    fs::current_path(dir_);
    fixture::WriteFile(dir_ / "default.clk", fixture::DesignFile{}.Build());
    saved_.Use24Hour = true;
    platform_.RouteTimeServiceTo(&clock_);
  }

  void TearDown() override {
    window_.reset();
    fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }

  // A method of the fake's control interface, waiting for its reply.
  static QDBusMessage CallMock(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call);
  }

  void SetNetworkTime(bool on) {
    QVariantMap properties;
    properties.insert(QStringLiteral("NTP"), on);
    const QDBusMessage reply =
        CallMock(QStringLiteral("UpdateProperties"),
                 {QStringLiteral("org.freedesktop.timedate1"), QVariant::fromValue(properties)});
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
  }
  // Python code for the fake's SetTime; empty: it accepts every call.
  void ReplaceSetTime(const char* code) {
    const QDBusMessage reply =
        CallMock(QStringLiteral("AddMethod"),
                 {QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"),
                  QStringLiteral("xbb"), QString(), QString::fromUtf8(code)});
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
  }
  std::vector<SetTimeCall> SetTimeCalls() const {
    std::vector<SetTimeCall> calls;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string stamp, method;
      SetTimeCall call;
      if (words >> stamp >> method && method == "SetTime" &&
          words >> call.microseconds >> call.relative >> call.interactive) {
        calls.push_back(call);
      }
    }
    return calls;
  }
  std::vector<SetTimeCall> NewSetTimeCalls() const {
    std::vector<SetTimeCall> calls = SetTimeCalls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(callsBefore_));
    return calls;
  }

  void Start() {
    ASSERT_TRUE(SaveSettings(saved_, dir_));
    window_ = std::make_unique<ClockWindow>(platform_, ClockWindowOptions{{}, dir_ / "docs"});
    platform_.CreateMainWindow(window_->Attributes(), *window_);
    platform_.ShowMainWindow(ShowCommand::Normal);
    platform_.DispatchPosted();
  }
  Settings OnDisk() const {
    const auto loaded = LoadSettings(dir_);
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "no horal.dat" : loaded.error().Message());
    return loaded && *loaded ? **loaded : Settings{};
  }

  // Set Time from the menu, typing the time of day `ahead` seconds from
  // now and pressing OK; the step the dialog should ask for, in
  // microseconds. The dialog waits for the answer, and then for whatever
  // followed it.
  std::int64_t SetTimeAhead(int ahead) {
    std::int64_t expected = 0;
    platform_.ScriptDialog([&](FakeDialog& d, DialogProcedure& procedure) {
      const std::int64_t now = clock_.TimeOfDayMicroseconds();
      const std::int64_t target = (now / 1'000'000 + ahead) % 86'400;
      d.Type(IDC_HOUR, std::to_string(target / 3600));
      d.Type(IDC_MINUTE, std::to_string(target / 60 % 60));
      d.Type(IDC_SECOND, std::to_string(target % 60));
      expected = (now / 1'000'000 + ahead) * 1'000'000 - clock_.TimeOfDayMicroseconds();
      d.Click(IDOK);
      auto& dialog = static_cast<SetTimeDialog&>(procedure);
      EXPECT_TRUE(PumpUntil([&] { return !dialog.Waiting(); }, 10000));
      if (!d.IsEnded()) d.Click(IDCANCEL);
    });
    platform_.MainWindow().Command(IDM_SET_TIME);
    return expected;
  }

  static QApplication* application_;
  std::string log_;
  std::size_t callsBefore_ = 0;
  fs::path dir_;
  fs::path previousDir_;
  QtSystemClock clock_;
  FakePlatform platform_;
  Settings saved_;
  std::unique_ptr<ClockWindow> window_;
};

QApplication* TimeServiceTest::application_ = nullptr;

TEST_F(TimeServiceTest, AConfirmedSetTimeSendsOneRelativeStep) {
  Start();
  const std::int64_t expected = SetTimeAhead(30);
  const std::vector<SetTimeCall> calls = NewSetTimeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(static_cast<double>(calls[0].microseconds), static_cast<double>(expected), 50'000);
  EXPECT_EQ(calls[0].relative, "True");
  EXPECT_EQ(calls[0].interactive, "True");
  // The learning took the setting as its first reference, and wrote it.
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].owner, "main");
  EXPECT_EQ(platform_.MessageBoxes()[0].caption, "Clock");
  EXPECT_FALSE(OnDisk().NoSettingYet);
  EXPECT_EQ(OnDisk().SettingsInCycle, 1);
}

TEST_F(TimeServiceTest, ARefusalReachesTheUserAndNothingIsLearned) {
  ReplaceSetTime(
      "raise dbus.exceptions.DBusException('Interactive authentication required.', "
      "name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')");
  Start();
  SetTimeAhead(30);
  EXPECT_EQ(NewSetTimeCalls().size(), 1u);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  const MessageBoxRecord& box = platform_.MessageBoxes()[0];
  EXPECT_EQ(box.owner, "dialog:set_time");
  EXPECT_EQ(box.caption, "ERROR");
  EXPECT_EQ(box.text,
            "The time was not set: the system did not allow this user to set the time "
            "(Interactive authentication required.).");
  EXPECT_TRUE(window_->CurrentSettings().NoSettingYet);
  EXPECT_EQ(OnDisk(), saved_);
}

TEST_F(TimeServiceTest, UnderNetworkTimeSetTimeSaysSoAndCallsNothing) {
  SetNetworkTime(true);
  Start();
  SetTimeAhead(30);
  EXPECT_TRUE(NewSetTimeCalls().empty());
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].text,
            "The time was not set: network time synchronisation keeps this computer's clock "
            "right. It can be turned off in the system's date and time settings.");
  EXPECT_EQ(OnDisk(), saved_);
}

TEST_F(TimeServiceTest, AStartUpCorrectionOf150Over2Point5DaysSends3Point75Seconds) {
  const DateTime today = clock_.Now();
  saved_.NoSettingYet = false;
  saved_.SettingsInCycle = 2;
  saved_.Correction = 150;
  saved_.LastCorrectedMinutes = UtcMinutesNow(clock_) - 3600;
  saved_.LastSetMinutes = saved_.LastCorrectedMinutes;
  saved_.LastCorrectionDay = static_cast<std::uint16_t>(today.day % 28 + 1);
  Start();
  // The new reference is on disk before the step leaves.
  EXPECT_EQ(OnDisk().LastCorrectionDay, today.day);
  ASSERT_TRUE(PumpUntil([&] { return !NewSetTimeCalls().empty(); }, 10000));
  const std::vector<SetTimeCall> calls = NewSetTimeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].microseconds, 3'750'000);
  EXPECT_EQ(calls[0].relative, "True");
  // Nobody asked for it: no authorisation prompt at login.
  EXPECT_EQ(calls[0].interactive, "False");
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

}  // namespace
}  // namespace horalux
