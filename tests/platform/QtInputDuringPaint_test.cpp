// Input reaches the window soon whatever it is painting. The screen saver
// shows each design of its queue full screen, and the first paint of a
// design draws its whole face; a key pressed meanwhile waits for that paint.
// With the costliest design found (the fuzz regressions' bars, taller than
// the plane with a wide pen) at 3840 x 2160, a key that comes while the
// face is being drawn reaches the window after at most 200 ms of the
// clock's own work. The clock's work, the CPU time of its thread, is what
// is measured, not the time on the wall: the load of the machine that runs
// the tests is no part of the clock's bound.

#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryFile>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "design/ClockDesign.h"
#include "framework/Messages.h"
#include "platform/qt/QtWindow.h"
#include "tests/platform/QtTestSupport.h"
#include "tools/offline/FixedClock.h"

namespace horalux {
namespace {

// The CPU time a thread has used, in milliseconds.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr double kSlowdown = 4.0;  // the sanitizers' own cost, not the clock's
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSlowdown = 4.0;
#else
constexpr double kSlowdown = 1.0;
#endif
#else
constexpr double kSlowdown = 1.0;
#endif

extern "C" char** environ;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Runs this test again in a process of its own whose offscreen screen is
// 3840 x 2160 (the tests' own screen is smaller, and a window is kept
// within its screen); its exit status.
int RunOnALargeScreen() {
  QTemporaryFile screens;
  if (!screens.open()) return -1;
  screens.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 3840,
                    "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  screens.flush();
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) {
    if (!std::string(*v).starts_with("QT_QPA_PLATFORM=")) variables.emplace_back(*v);
  }
  variables.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + screens.fileName().toStdString());
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=QtInputDuringPaintTest.*";
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Paints a design as the clock's window does and notes when a key arrives.
class KeyedProcedure final : public WindowProcedure {
 public:
  explicit KeyedProcedure(ClockDesign& design) : design_(design) {}
  void SetupWindow(Window& window) override { window_ = &window; }
  std::optional<std::intptr_t> HandleMessage(const Message& message) override {
    if (message.id == WM_SIZE && window_) design_.Resize(*window_);
    if (message.id == WM_KEYDOWN && !keyCpuMs) keyCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    return std::nullopt;
  }
  void Paint(DrawingSurface& dc, const Rect& paintRect) override {
    if (!window_) return;
    paintStarted = true;
    design_.Paint(*window_, dc, paintRect, false);
  }
  void Destroyed() override {}

  std::optional<double> keyCpuMs;
  std::atomic<bool> paintStarted{false};

 private:
  ClockDesign& design_;
  Window* window_ = nullptr;
};

TEST(QtInputDuringPaintTest, AKeyWaitsForAtMost200MsOfPaintingTheCostliestDesign) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  if (screen.width() < kWidth || screen.height() < kHeight) {
    EXPECT_EQ(RunOnALargeScreen(), 0) << "the test on a screen of 3840 x 2160 failed";
    return;
  }
  LoadedDesign loaded = LoadDesignFile(std::filesystem::path(HORALUX_SOURCE_DIR) / "tests" /
                                       "fuzz" / "regressions" / "DesignFile" / "offtall.clk");
  ASSERT_TRUE(loaded) << "the costliest design does not load";
  ClockDesign& design = *loaded.value();
  KeyedProcedure procedure(design);
  WindowAttributes attributes;
  attributes.className = "HORALUX";
  attributes.caption = "HORALUX";
  attributes.style = WS_VISIBLE | WS_BORDER;  // no title bar, as the screen saver shows it
  attributes.width = kWidth;
  attributes.height = kHeight;
  attributes.background = Rgb(255, 255, 255);
  auto window = std::make_unique<QtWindow>(attributes, procedure, [] {});
  FixedClock clock(DateTime{2024, 3, 5, 10, 8, 0, 0});
  design.SetupHands(*window, clock);
  window->Setup();
  window->Show(ShowCommand::Normal);
  ASSERT_TRUE(PumpUntil([&] {
    return window->Widget()->windowHandle() && window->Widget()->windowHandle()->isExposed();
  }));
  PumpPending();
  const Rect client = window->ClientRect();
  ASSERT_GE(client.Width() * client.Height(), kWidth * (kHeight - 100))
      << "the window is too small to tell";

  // A face not kept yet, drawn whole, as when the mode shows the next
  // design; the key comes from elsewhere once the drawing is under way.
  window->SetKeepsPictures(false);
  procedure.paintStarted = false;
  window->InvalidateRect(std::nullopt, true);
  const clockid_t mainClock = [] {
    clockid_t id{};
    pthread_getcpuclockid(pthread_self(), &id);
    return id;
  }();
  std::atomic<double> postedCpuMs{0};
  QWidget* client_widget = window->ClientWidget();
  // Made here: its device is made on first use, on the application's thread.
  auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  std::thread presser([&] {
    while (!procedure.paintStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    postedCpuMs = CpuMs(mainClock);
    QCoreApplication::postEvent(client_widget, key);
  });
  const bool arrived = PumpUntil([&] { return procedure.keyCpuMs.has_value(); }, 20000);
  presser.join();
  ASSERT_TRUE(arrived) << "the key never reached the window";
  const double waited = *procedure.keyCpuMs - postedCpuMs;
  EXPECT_LE(waited, 200.0 * kSlowdown)
      << "the key waited for " << waited << " ms of the clock's work";
  std::cout << "a key during the whole paint waited for " << waited << " ms of the clock's work\n";
}

}  // namespace
}  // namespace horalux
