/*
 * Runs a QtPlatform inside the test process and drives it through the real Qt event loop. Each
 * fixture test has its own platform and a recording procedure; most create the main window with
 * that procedure, trigger an event and then check what the procedure counted. Calls that block,
 * such as the message loop, a dialog or a message box, are answered by zero-delay timers queued
 * beforehand, which fire once the blocking call spins its own loop. The cursor and document tests
 * need no main window and look at the application's override cursor or at the answer handed to a
 * callback.
 */
#include "platform/qt/QtPlatform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <optional>

#include "platform/qt/QtSession.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

// The topmost style matters to the message box test, which expects the box to take it over from
// its owner.
WindowAttributes MainAttributes() {
  WindowAttributes attributes;
  attributes.className = "HORALUX";
  attributes.caption = "HORALUX";
  attributes.exStyle = WS_EX_TOPMOST;
  attributes.x = 50;
  attributes.y = 50;
  attributes.width = 350;
  attributes.height = 350;
  attributes.menu = "main_menu";
  return attributes;
}

// Member order counts here: platform_ is built from argc_ and argv_, so these and name_ must be
// declared before it. guard_ comes last and is destroyed first, which cancels timers still pending
// before the platform they might touch goes away.
class QtPlatformTest : public ::testing::Test {
 protected:
  // Runs while platform_ and procedure_ still exist, so events left over from the test are
  // delivered to live objects.
  void TearDown() override { PumpPending(); }

  int argc_ = 1;
  char name_[16] = "horalux";
  char* argv_[2] = {name_, nullptr};
  QtPlatform platform_{argc_, argv_};
  TestProcedure procedure_;
  // The receiver of the test's timers, which go with the test.
  QObject guard_;
};

// No value means the choice is left alone. XWayland is recognised by both displays being set:
// "wayland-0" with ":0" gives "xcb", while either one alone gives nothing. An empty platform
// variable counts as unset, but a filled one wins over everything else.
TEST(QtPlatformChoiceTest, WaylandDesktopsRunTheProgramThroughX11) {
  struct Case {
    const char* name;
    const char* qpa;
    const char* wayland;
    const char* display;
    std::optional<std::string> choice;
  };
  const Case cases[] = {
      {"Wayland with XWayland", nullptr, "wayland-0", ":0", "xcb"},
      {"Wayland with an empty platform variable", "", "wayland-0", ":0", "xcb"},
      {"Wayland without XWayland", nullptr, "wayland-0", nullptr, std::nullopt},
      {"X11 desktop", nullptr, nullptr, ":0", std::nullopt},
      {"the user's own choice", "wayland", "wayland-0", ":0", std::nullopt},
      {"no display at all", nullptr, nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseQtPlatform(c.qpa, c.wayland, c.display), c.choice) << c.name;
}

TEST_F(QtPlatformTest, SetupRunsOnceBeforeTheWindowIsShown) {
  // The caption differs from the one in the attributes, so the title checked at the end proves
  // that the setup's change survived the showing.
  procedure_.setup = [](Window& window) { window.SetCaption("set up"); };
  Window& window = platform_.CreateMainWindow(MainAttributes(), procedure_);
  EXPECT_EQ(procedure_.setups, 1);
  EXPECT_FALSE(procedure_.visibleAtSetup);
  EXPECT_EQ(&window, platform_.MainWindow());
  platform_.ShowMainWindow(ShowCommand::Normal);
  EXPECT_TRUE(platform_.MainWindow()->Widget()->isVisible());
  EXPECT_EQ(platform_.MainWindow()->Widget()->windowTitle(), QStringLiteral("set up"));
}

TEST_F(QtPlatformTest, MessageLoopEndsWithZeroWhenTheWindowIsDestroyed) {
  // The program's Exit: a posted command destroys the window.
  procedure_.answer = [&](const Message& m) -> std::optional<std::intptr_t> {
    if (m.id == MsgMinimize) {
      platform_.MainWindow()->Destroy();
      return 0;
    }
    return std::nullopt;
  };
  Window& window = platform_.CreateMainWindow(MainAttributes(), procedure_);
  platform_.ShowMainWindow(ShowCommand::Normal);
  // Posted, not sent, so the window is destroyed from inside the message loop that starts below.
  window.PostMessage(MsgMinimize);
  // A watchdog: if the loop does not end by itself, it returns 99 after five seconds and the
  // comparison with 0 fails instead of the test hanging.
  QTimer::singleShot(5000, &guard_, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(platform_.RunMessageLoop(), 0);
  EXPECT_EQ(procedure_.destroyedCalls, 1);
  // A loop asked for after the end returns at once.
  EXPECT_EQ(platform_.RunMessageLoop(), 0);
}

TEST_F(QtPlatformTest, TerminationSignalDestroysTheWindowOnceAndEndsTheLoop) {
  Window& window = platform_.CreateMainWindow(MainAttributes(), procedure_);
  // Shown minimized so that the procedure can record that the window was still iconic when it was
  // destroyed.
  platform_.ShowMainWindow(ShowCommand::Minimize);
  ASSERT_TRUE(window.SetTimer(100, 20));
  // What the kernel would do on SIGTERM, then SIGINT while ending.
  QTimer::singleShot(0, &guard_, [] {
    QtSession::HandleSignal(SIGTERM);
    QtSession::HandleSignal(SIGINT);
  });
  QTimer::singleShot(5000, &guard_, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(platform_.RunMessageLoop(), 0);
  EXPECT_EQ(procedure_.destroyedCalls, 1);
  EXPECT_TRUE(procedure_.iconicWhenDestroyed);
  // Events run on after the loop has ended, so a second destruction queued by the second signal
  // would show in the count.
  PumpFor(30);
  EXPECT_EQ(procedure_.destroyedCalls, 1);
}

TEST_F(QtPlatformTest, TimersGoOnWhileADialogRuns) {
  Window& window = platform_.CreateMainWindow(MainAttributes(), procedure_);
  platform_.ShowMainWindow(ShowCommand::Normal);
  ASSERT_TRUE(window.SetTimer(100, 15));
  DialogTemplate about{
      "about_box",
      "Clock - about",
      10,
      10,
      120,
      60,
      {ControlTemplate{ControlKind::DefPushButton, IDOK, "OK", 40, 40, 40, 14, true, true}}};
  // Keeps the controls handed to Setup, so that the timer below can end the dialog from outside
  // its procedure.
  struct KeepControls : DialogProcedure {
    void Setup(DialogControls& dialog) override { controls = &dialog; }
    DialogControls* controls = nullptr;
  } dialogProcedure;
  // Stays at -1 if the timer's function never runs, which fails the check at the end.
  int ticksDuringDialog = -1;
  // Fires inside RunDialog's loop. With 2 ticks counted on entry it pumps until there are 5,
  // stores 3 and only then ends the dialog, so the ticks counted all fall while the dialog is up.
  QTimer::singleShot(0, &guard_, [&] {
    const int before = procedure_.CountTimer(100);
    PumpUntil([&] { return procedure_.CountTimer(100) >= before + 3; });
    ticksDuringDialog = procedure_.CountTimer(100) - before;
    dialogProcedure.controls->End(IDOK);
  });
  EXPECT_EQ(platform_.RunDialog(&window, about, dialogProcedure), IDOK);
  EXPECT_GE(ticksDuringDialog, 3);
}

TEST_F(QtPlatformTest, MessageBoxOfATopmostWindowStaysOnTop) {
  Window& window = platform_.CreateMainWindow(MainAttributes(), procedure_);
  platform_.ShowMainWindow(ShowCommand::Normal);
  bool onTop = false;
  QWidget* owner = nullptr;
  QTimer::singleShot(0, &guard_, [&] {
    PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Flags and parent are read before the click, since the click ends the box.
    onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
    owner = box->parentWidget();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(
      platform_.MessageBox(&window, "Missing clock file.", "ERROR", MessageBoxStyle::IconStop),
      IDOK);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(owner, platform_.MainWindow()->Widget());
}

// A top-level widget shown and on the screen, where a cursor can show.
void ShowOnScreen(QWidget& widget) {
  // Being shown is not enough: the native window handle may not exist yet, and exposure arrives
  // later through the event loop.
  widget.show();
  ASSERT_TRUE(
      PumpUntil([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }));
}

TEST_F(QtPlatformTest, WaitCursorIsSetAndTakenBack) {
  QWidget shown;
  ShowOnScreen(shown);
  // SetCursor returns the shape that was set before, so each call also checks what the previous
  // one left behind.
  EXPECT_EQ(platform_.SetCursor(CursorShape::Wait), CursorShape::Arrow);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Setting it twice needs taking back once.
  EXPECT_EQ(platform_.SetCursor(CursorShape::Wait), CursorShape::Wait);
  EXPECT_EQ(platform_.SetCursor(CursorShape::Arrow), CursorShape::Wait);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtPlatformTest, AWaitWithNoWindowOnTheScreenMakesNoCursor) {
  EXPECT_EQ(platform_.SetCursor(CursorShape::Wait), CursorShape::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The wait is remembered as the current shape even though no override cursor was made for it.
  EXPECT_EQ(platform_.SetCursor(CursorShape::Arrow), CursorShape::Wait);
  // Shown but not yet on the screen, as in the first showing's sizing.
  QWidget shown;
  // No events are pumped after this call, so the window is not yet exposed when the cursor is set.
  shown.show();
  EXPECT_EQ(platform_.SetCursor(CursorShape::Wait), CursorShape::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(platform_.SetCursor(CursorShape::Arrow), CursorShape::Wait);
  // A window on the screen since then keeps its own cursor.
  ShowOnScreen(shown);
  EXPECT_EQ(platform_.SetCursor(CursorShape::Wait), CursorShape::Arrow);
  EXPECT_EQ(platform_.SetCursor(CursorShape::Arrow), CursorShape::Wait);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Opens a document and waits, in the event loop, for the answer; none when
// none came within five seconds. The call itself must not wait.
std::optional<bool> OpenAndWait(QtPlatform& platform, const std::string& path) {
  std::optional<bool> answer;
  QElapsedTimer call;
  call.start();
  platform.OpenDocument(path, [&answer](bool opened) { answer = opened; });
  EXPECT_LT(call.elapsed(), 300) << "the call waited for the opener";
  EXPECT_FALSE(answer.has_value()) << "answered inside the call";
  QElapsedTimer waited;
  waited.start();
  while (!answer && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // An empty result differs from false, so callers comparing with optional false also require that
  // an answer came.
  return answer;
}

TEST_F(QtPlatformTest, MissingDocumentIsNotOpened) {
  EXPECT_EQ(OpenAndWait(platform_, "no-such-document-here.wri"), std::optional<bool>(false));
  EXPECT_EQ(OpenAndWait(platform_, ""), std::optional<bool>(false));
}

// The desktop's opener, a stand-in on the search path, tells by its exit
// status whether a program took the document; one that keeps running has
// started one.
TEST_F(QtPlatformTest, DocumentIsOpenedOnlyWhenTheDesktopHasAProgramForIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString document = dir.filePath(QStringLiteral("help.html"));
  {
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>help</p>");
  }
  const QByteArray oldPath = qgetenv("PATH");
  const struct {
    const char* name;
    const char* opener;
    bool opened;
  } cases[] = {
      {"no program for the type", "exit 3", false},
      {"opener fails otherwise", "exit 4", false},
      {"a program took it", "exit 0", true},
      {"the viewer still runs", "sleep 4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString opener = dir.filePath(QStringLiteral("xdg-open"));
    QFile::remove(opener);
    {
      // The inner block closes the file before it is run: the script's text is then written out,
      // and Linux refuses to execute a file still open for writing.
      QFile file(opener);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("#!/bin/sh\n") + c.opener + "\n");
    }
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The test's directory goes first so that its xdg-open is found before an installed one; the
    // old path stays behind it because the script needs sleep.
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    EXPECT_EQ(OpenAndWait(platform_, document.toStdString()), std::optional<bool>(c.opened));
    // The check above is an EXPECT, which does not return on failure, so the path is restored for
    // later tests either way.
    qputenv("PATH", oldPath);
  }
}

}  // namespace
}  // namespace horalux
