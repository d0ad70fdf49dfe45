// IDLEHOOK on its own, in the sessions it serves: an X server of the test's
// own (Xvfb, given input with xdotool and cross-checked with xprintidle), a
// private session bus with a fake idle monitor for a Wayland session, and
// neither. Every process started here is stopped by its id.

#include "idlehook/IdleHook.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "idlehook/TickCount.h"

#if defined(__SANITIZE_ADDRESS__)
#define HORALUX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HORALUX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HORALUX_ADDRESS_SANITIZER
#define HORALUX_ADDRESS_SANITIZER 0
#endif
#if HORALUX_ADDRESS_SANITIZER
// The sanitizer runtime's count of the heap in use (its allocator
// interface, whose header not every compiler installs).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

extern char** environ;

namespace horalux {
namespace {

// The most a call that never waits on a peer may take: one that waited
// would take the peer's timeout, a quarter of a second or more, while a
// loaded machine delays a call that does not wait by tens of milliseconds.
constexpr int kNoWaitMs = 100;

namespace fs = std::filesystem;

std::uint32_t Now() { return MonotonicTickCount(); }

void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Distance from b to a in wrapping tick arithmetic.
std::int32_t Diff(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }

// The output of a short command run through the shell.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

// A process the test started; stopped by its id when it goes.
class Child {
 public:
  // Starts argv; with captureOutput, its standard output can be read.
  Child(const std::vector<std::string>& argv, bool captureOutput) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (captureOutput && pipe(out) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_addclose(&actions, out[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (out[1] >= 0) close(out[1]);
    if (out[0] >= 0) output_ = fdopen(out[0], "r");
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (output_) fclose(output_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  pid_t Pid() const { return pid_; }
  // The next line of its output, without the line end; empty at its end.
  std::string ReadLine() {
    char buffer[512];
    if (!output_ || !fgets(buffer, sizeof buffer, output_)) return {};
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

// The process that holds an X display, by its lock file; 0 when unknown.
pid_t DisplayOwner(int n) {
  std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
  long pid = 0;
  lock >> pid;
  return static_cast<pid_t>(pid);
}

// Xvfb on a free display of the tests' range, looked for from its top, as
// the scripts look from its bottom. A display that another test took at the
// same moment is left to it.
class XServer {
 public:
  explicit XServer(bool screenSaverExtension = true) {
    for (int n = 140; n >= 90 && !server_; --n) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
          fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        continue;
      std::vector<std::string> argv{
          "Xvfb", ":" + std::to_string(n), "-screen", "0", "640x480x24", "-noreset", "-nolisten",
          "tcp"};
      if (!screenSaverExtension) {
        argv.push_back("-extension");
        argv.push_back("MIT-SCREEN-SAVER");
      }
      auto server = std::make_unique<Child>(argv, false);
      const std::string name = ":" + std::to_string(n);
      for (int i = 0; i < 100 && server->Running(); ++i) {
        if (std::system(("DISPLAY=" + name + " xprop -root >/dev/null 2>&1").c_str()) == 0) {
          if (DisplayOwner(n) != server->Pid()) break;
          server_ = std::move(server);
          display_ = name;
          break;
        }
        Sleep(50);
      }
    }
  }
  bool Started() const { return server_ != nullptr; }
  pid_t Pid() const { return server_ ? server_->Pid() : -1; }
  void Stop() { server_.reset(); }
  const std::string& Display() const { return display_; }
  std::string Run(const std::string& command) const {
    return Output("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
  }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// A session bus of the test's own, with a fake idle monitor on it.
class SessionBus {
 public:
  SessionBus() : daemon_({"dbus-daemon", "--session", "--nofork", "--print-address"}, true) {
    address_ = daemon_.ReadLine();
  }
  bool Started() const { return !address_.empty() && daemon_.Running(); }
  const std::string& Address() const { return address_; }
  // Serves "mutter" (idle in milliseconds) or "screensaver" (in seconds).
  bool StartMonitor(const std::string& kind, int idle) {
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    monitor_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/python3",
                                 HORALUX_SOURCE_DIR "/tests/idlehook/fake_idle_monitor.py", kind,
                                 std::to_string(idle)},
        true);
    return monitor_->ReadLine() == "ready";
  }

 private:
  Child daemon_;
  std::string address_;
  std::unique_ptr<Child> monitor_;
};

// The session's environment for the next INSTALLHOOK: the variables given
// are set, the others of the session unset (so neither the machine's own
// display nor its user bus is found).
void Session(const std::map<std::string, std::string>& variables) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                           "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
    const auto it = variables.find(name);
    if (it == variables.end()) {
      unsetenv(name);
    } else {
      setenv(name, it->second.c_str(), 1);
    }
  }
}

// Installs the watch and waits; then GETLASTEVENTTIME and the tick count
// just before it.
struct Reading {
  std::uint32_t installed = 0;
  std::uint32_t now = 0;
  std::uint32_t last = 0;
};
Reading InstallAndRead(int waitMs) {
  Reading r;
  INSTALLHOOK();
  r.installed = Now();
  Sleep(waitMs);
  r.now = Now();
  r.last = GETLASTEVENTTIME();
  return r;
}

// The same for a source whose answers come a call later (a monitor on the
// session bus): the calls come every 100 ms meanwhile, as the program's
// once a second would, only sooner.
Reading InstallAndSettle(int waitMs) {
  Reading r;
  INSTALLHOOK();
  r.installed = Now();
  for (int waited = 0; waited < waitMs; waited += 100) {
    Sleep(100);
    GETLASTEVENTTIME();
  }
  r.now = Now();
  r.last = GETLASTEVENTTIME();
  return r;
}

class IdleHookTest : public ::testing::Test {
 protected:
  void TearDown() override { REMOVEHOOK(); }
};

TEST_F(IdleHookTest, ExportsItsFourFunctionsAndNothingElse) {
  std::set<std::string> exported;
  std::istringstream lines(Output("nm -D --defined-only '" HORALUX_IDLEHOOK_LIBRARY "'"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) exported.insert(name);
  }
  EXPECT_EQ(exported,
            (std::set<std::string>{"GETLASTEVENTTIME", "INSTALLHOOK", "REMOVEHOOK", "WEP"}));
}

TEST_F(IdleHookTest, WithoutDisplayOrBusTheLastInputIsAlwaysNow) {
  // Removing without a watch, and twice, does no harm.
  REMOVEHOOK();
  REMOVEHOOK();
  Session({});
  const std::uint32_t before = Now();
  INSTALLHOOK();
  const std::uint32_t first = GETLASTEVENTTIME();
  EXPECT_GE(Diff(first, before), 0);
  EXPECT_LE(Diff(Now(), first), 50);
  Sleep(300);
  const std::uint32_t now = Now();
  const std::uint32_t later = GETLASTEVENTTIME();
  EXPECT_GE(Diff(later, now), 0);
  EXPECT_LE(Diff(later, now), 50);

  // Once removed, the last answer stands.
  REMOVEHOOK();
  Sleep(100);
  EXPECT_EQ(GETLASTEVENTTIME(), later);
  REMOVEHOOK();
  EXPECT_EQ(WEP(0), 1);
  EXPECT_EQ(GETLASTEVENTTIME(), later);
}

// The X server tells the library when the user goes idle (a second after
// the last input) and when the user is back; in between, the last input is
// "now", which is true to within that second.
TEST_F(IdleHookTest, OnAnXServerTheLastEventTimeIsTheInputsOnceTheUserIsIdle) {
  struct Case {
    const char* name;
    bool screenSaverExtension;
  } cases[] = {
      {"a server with the screen-saver extension", true},
      {"a server without it: the idle counter alone serves", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XServer x(c.screenSaverExtension);
    ASSERT_TRUE(x.Started()) << "no Xvfb on a free display from :140 down to :90";
    Session({{"DISPLAY", x.Display()}, {"XDG_SESSION_TYPE", "x11"}});
    // No input since the server started: once the server has said so, the
    // count runs from the install.
    const Reading quiet = InstallAndRead(1500);
    EXPECT_LE(std::abs(Diff(quiet.last, quiet.installed)), 50);

    const std::uint32_t sendStart = Now();
    x.Run("xdotool mousemove 100 120");
    const std::uint32_t sendEnd = Now();
    // Busy: the last input is now, within the second.
    Sleep(300);
    const std::uint32_t busyNow = Now();
    const std::uint32_t busy = GETLASTEVENTTIME();
    EXPECT_GE(Diff(busy, sendStart), -100);
    EXPECT_LE(Diff(busyNow, busy), 1000);
    // Idle again: the time of the move itself.
    Sleep(1200);
    const std::uint32_t now = Now();
    const std::uint32_t last = GETLASTEVENTTIME();
    EXPECT_GE(Diff(last, sendStart), -100);
    EXPECT_LE(Diff(last, sendEnd), 100);
    EXPECT_GE(Diff(now, last), 1000);

    // The same idle time as xprintidle tells (which asks the screen-saver
    // extension).
    if (c.screenSaverExtension) {
      const std::uint32_t askStart = Now();
      const std::string printed = x.Run("xprintidle");
      const std::uint32_t askEnd = Now();
      ASSERT_FALSE(printed.empty()) << "xprintidle gave nothing";
      const long xIdle = std::stol(printed);
      const std::uint32_t lastAgain = GETLASTEVENTTIME();
      EXPECT_GE(static_cast<long>(Diff(askEnd, lastAgain)) + 100, xIdle);
      EXPECT_LE(static_cast<long>(Diff(askStart, lastAgain)) - 100, xIdle);
    }

    // A key press moves it on again.
    const std::uint32_t keyStart = Now();
    x.Run("xdotool key shift");
    const std::uint32_t keyEnd = Now();
    Sleep(1500);
    const std::uint32_t afterKey = GETLASTEVENTTIME();
    EXPECT_GE(Diff(afterKey, keyStart), -100);
    EXPECT_LE(Diff(afterKey, keyEnd), 100);
    REMOVEHOOK();
  }
}

// The library reads what the server has sent and never waits for it: a
// server that does not answer (stopped here) costs the caller nothing.
TEST_F(IdleHookTest, AStoppedXServerDoesNotHoldTheCallerUp) {
  XServer x;
  ASSERT_TRUE(x.Started()) << "no Xvfb on a free display from :140 down to :90";
  Session({{"DISPLAY", x.Display()}});
  const Reading r = InstallAndRead(1500);
  EXPECT_LE(std::abs(Diff(r.last, r.installed)), 50);
  ASSERT_EQ(kill(x.Pid(), SIGSTOP), 0);
  auto call = std::async(std::launch::async, [] {
    const std::uint32_t start = Now();
    for (int i = 0; i < 3; ++i) GETLASTEVENTTIME();
    return Diff(Now(), start);
  });
  const bool returned = call.wait_for(std::chrono::milliseconds(500)) == std::future_status::ready;
  kill(x.Pid(), SIGCONT);
  ASSERT_TRUE(returned) << "GETLASTEVENTTIME waited for a stopped X server";
  EXPECT_LE(call.get(), kNoWaitMs);
}

TEST_F(IdleHookTest, AnXServerThatGoesAwayLeavesTheProgramRunningAndBusy) {
  XServer x;
  ASSERT_TRUE(x.Started()) << "no Xvfb on a free display from :140 down to :90";
  Session({{"DISPLAY", x.Display()}});
  const Reading r = InstallAndRead(1500);
  EXPECT_LE(std::abs(Diff(r.last, r.installed)), 50);
  x.Stop();
  Sleep(200);
  const std::uint32_t now = Now();
  const std::uint32_t last = GETLASTEVENTTIME();
  EXPECT_GE(Diff(last, now), 0);
  EXPECT_LE(Diff(last, now), 50);
  REMOVEHOOK();
  REMOVEHOOK();
}

TEST_F(IdleHookTest, UnderWaylandTheCompositorsIdleMonitorIsAsked) {
  // An X server is there too, as XWayland would be; it must not be asked.
  XServer x;
  ASSERT_TRUE(x.Started()) << "no Xvfb on a free display from :140 down to :90";
  struct Case {
    const char* name;
    const char* monitor;
    int idle;             // as the monitor gives it
    std::int32_t idleMs;  // what that is
    int waitMs;
    std::map<std::string, std::string> session;
  } cases[] = {
      {"GNOME's idle monitor, WAYLAND_DISPLAY set",
       "mutter",
       200,
       200,
       700,
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", x.Display()}}},
      {"the freedesktop.org screen saver, the session type says Wayland",
       "screensaver",
       1,
       1000,
       1500,
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", x.Display()}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionBus bus;
    ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
    ASSERT_TRUE(bus.StartMonitor(c.monitor, c.idle)) << "the fake idle monitor did not start";
    c.session["DBUS_SESSION_BUS_ADDRESS"] = bus.Address();
    Session(c.session);
    const Reading r = InstallAndSettle(c.waitMs);
    EXPECT_LE(std::abs(Diff(r.now, r.last) - c.idleMs), 60)
        << "last input " << Diff(r.now, r.last) << " ms ago";
    REMOVEHOOK();
  }
}

TEST_F(IdleHookTest, UnderWaylandWithoutAnIdleMonitorTheLastInputIsAlwaysNow) {
  XServer x;
  ASSERT_TRUE(x.Started()) << "no Xvfb on a free display from :140 down to :90";
  SessionBus bus;  // a bus, but nobody on it answers
  ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
  for (const auto& session : std::vector<std::map<std::string, std::string>>{
           {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", x.Display()}},
           {{"WAYLAND_DISPLAY", "wayland-0"},
            {"DISPLAY", x.Display()},
            {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}}}) {
    Session(session);
    const Reading r = InstallAndRead(400);
    EXPECT_LE(std::abs(Diff(r.last, r.now)), 50);
    REMOVEHOOK();
  }
}

// The memory this process holds, in KiB: its resident memory, or, under
// AddressSanitizer, whose quarantine keeps freed memory resident, the heap
// still allocated.
long HeldKiB() {
#if HORALUX_ADDRESS_SANITIZER
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
#endif
}

// A monitor that never answers costs the caller nothing: neither the
// install nor a call waits for it, and the user counts as busy.
TEST_F(IdleHookTest, AnIdleMonitorThatNeverAnswersDoesNotHoldTheCallerUp) {
  SessionBus bus;
  ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
  ASSERT_TRUE(bus.StartMonitor("silent", 0)) << "the fake idle monitor did not start";
  Session({{"WAYLAND_DISPLAY", "wayland-0"}, {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  const std::uint32_t start = Now();
  INSTALLHOOK();
  EXPECT_LE(Diff(Now(), start), kNoWaitMs) << "INSTALLHOOK waited";
  for (int i = 0; i < 5; ++i) {
    Sleep(200);
    const std::uint32_t before = Now();
    const std::uint32_t last = GETLASTEVENTTIME();
    EXPECT_LE(Diff(Now(), before), kNoWaitMs) << "GETLASTEVENTTIME waited";
    EXPECT_LE(std::abs(Diff(last, before)), kNoWaitMs);
  }
}

// Another peer may send the library's connection whatever it likes; it is
// read and dropped, so memory stays flat, and the calls stay short.
TEST_F(IdleHookTest, AFloodOfSignalsFromAnotherPeerLeavesMemoryFlat) {
  SessionBus bus;
  ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
  ASSERT_TRUE(bus.StartMonitor("mutter", 200)) << "the fake idle monitor did not start";
  Session({{"WAYLAND_DISPLAY", "wayland-0"}, {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  const Reading r = InstallAndSettle(500);
  EXPECT_LE(std::abs(Diff(r.now, r.last) - 200), 60);
  const long before = HeldKiB();
  constexpr int kSignals = 40000;  // 40 MiB
  Child flood({"/usr/bin/python3", HORALUX_SOURCE_DIR "/tests/idlehook/signal_flood.py",
               std::to_string(getpid()), std::to_string(kSignals)},
              true);
  auto done = std::async(std::launch::async, [&flood] { return flood.ReadLine(); });
  int longest = 0;
  const std::uint32_t floodStart = Now();
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready &&
         Diff(Now(), floodStart) < 60000) {
    const std::uint32_t t = Now();
    GETLASTEVENTTIME();
    longest = std::max(longest, static_cast<int>(Diff(Now(), t)));
  }
  ASSERT_EQ(done.get(), "sent") << "the flood did not reach the library's connection";
  for (int i = 0; i < 40; ++i) {
    GETLASTEVENTTIME();
    Sleep(50);
  }
  const long after = HeldKiB();
  RecordProperty("held_growth_kib", static_cast<int>(after - before));
  RecordProperty("longest_call_ms", longest);
  EXPECT_LE(after - before, 4096) << "held " << before << " KiB before, " << after << " KiB after "
                                  << kSignals << " signals of 1 KiB";
  EXPECT_LE(longest, kNoWaitMs) << "the longest call took " << longest << " ms";
}

// Sway on its headless back end, as an unprivileged user (it refuses to
// run as root) with a runtime directory of its own; the test, even as
// root, reaches its sockets. Input is played through its IPC socket.
class Sway {
 public:
  Sway() {
    char dir[] = "/tmp/hx-sway-XXXXXX";
    if (!mkdtemp(dir)) return;
    root_ = dir;
    runtime_ = root_ / "run";
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::ofstream(root_ / "config") << "xwayland disable\n";
    std::vector<std::string> argv;
    if (getuid() == 0) {
      if (chown(runtime_.c_str(), 65534, 65534) != 0) return;
      argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    for (const std::string& a :
         {std::string("env"), std::string("-i"), "HOME=" + runtime_.string(),
          "XDG_RUNTIME_DIR=" + runtime_.string(), std::string("WLR_BACKENDS=headless"),
          std::string("WLR_LIBINPUT_NO_DEVICES=1"), std::string("PATH=/usr/bin:/bin"),
          std::string("sway"), std::string("-c"), (root_ / "config").string()})
      argv.push_back(a);
    sway_ = std::make_unique<Child>(argv, false);
    for (int i = 0; i < 100 && sway_->Running() && (display_.empty() || ipc_.empty()); ++i) {
      Sleep(50);
      for (const auto& entry : fs::directory_iterator(runtime_)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_socket()) continue;
        if (name.rfind("wayland-", 0) == 0) display_ = name;
        if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path().string();
      }
    }
  }
  ~Sway() {
    sway_.reset();
    if (!root_.empty()) fs::remove_all(root_);
  }
  bool Started() const { return sway_ && sway_->Running() && !display_.empty() && !ipc_.empty(); }
  const std::string& Display() const { return display_; }
  std::string RuntimeDir() const { return runtime_.string(); }
  bool MoveCursor() const {
    return std::system(("swaymsg -s '" + ipc_ + "' seat - cursor move 5 5 >/dev/null").c_str()) ==
           0;
  }

 private:
  fs::path root_;
  fs::path runtime_;
  std::unique_ptr<Child> sway_;
  std::string display_;
  std::string ipc_;
};

// A wlroots compositor offers org_kde_kwin_idle: the library learns the
// user's transitions from it, on its own connection.
TEST_F(IdleHookTest, OnSwayTheCompositorTellsWhenTheUserWentIdle) {
  Sway sway;
  ASSERT_TRUE(sway.Started()) << "sway did not start on its headless back end";
  Session({{"WAYLAND_DISPLAY", sway.Display()}, {"XDG_RUNTIME_DIR", sway.RuntimeDir()}});
  // No input: once the compositor has said the user is idle, the count
  // runs from the install, or from the moment the compositor started
  // watching, a call or two later.
  // On a loaded machine the compositor may start watching later than
  // that; the idle second after it bounds how late.
  const Reading quiet = InstallAndSettle(1500);
  EXPECT_GE(Diff(quiet.last, quiet.installed), -300);
  EXPECT_GE(Diff(quiet.now, quiet.last), 1000);

  const std::uint32_t moveStart = Now();
  ASSERT_TRUE(sway.MoveCursor()) << "swaymsg could not move the cursor";
  const std::uint32_t moveEnd = Now();
  Sleep(300);
  // Busy: the last input is now, within the second.
  const std::uint32_t busyNow = Now();
  const std::uint32_t busy = GETLASTEVENTTIME();
  EXPECT_GE(Diff(busy, moveStart), -100);
  EXPECT_LE(Diff(busyNow, busy), 1000);
  // Idle again: the time of the move, to within the calls' spacing.
  for (int i = 0; i < 15; ++i) {
    Sleep(100);
    GETLASTEVENTTIME();
  }
  const std::uint32_t last = GETLASTEVENTTIME();
  EXPECT_GE(Diff(last, moveStart), -100);
  EXPECT_LE(Diff(last, moveEnd), 250);
}

// A compositor that takes the connection and never answers costs the
// caller nothing; after a few seconds the desktop's monitor on the bus
// serves instead.
TEST_F(IdleHookTest, ACompositorThatNeverAnswersDoesNotHoldTheCallerUp) {
  char dir[] = "/tmp/hx-silent-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string socketPath = std::string(dir) + "/wayland-0";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);  // never accepted, never answered
  SessionBus bus;
  ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
  ASSERT_TRUE(bus.StartMonitor("mutter", 200)) << "the fake idle monitor did not start";
  Session({{"WAYLAND_DISPLAY", "wayland-0"},
           {"XDG_RUNTIME_DIR", dir},
           {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  const std::uint32_t start = Now();
  INSTALLHOOK();
  EXPECT_LE(Diff(Now(), start), kNoWaitMs) << "INSTALLHOOK waited";
  int longest = 0;
  std::uint32_t last = 0;
  std::uint32_t now = 0;
  while (Diff(Now(), start) < 4500) {
    Sleep(100);
    now = Now();
    last = GETLASTEVENTTIME();
    longest = std::max(longest, static_cast<int>(Diff(Now(), now)));
    if (Diff(now, start) < 2500) {
      EXPECT_LE(std::abs(Diff(last, now)), kNoWaitMs) << "not busy";
    }
  }
  EXPECT_LE(longest, kNoWaitMs) << "GETLASTEVENTTIME waited";
  EXPECT_LE(std::abs(Diff(now, last) - 200), 60) << "the monitor on the bus did not take over";
  REMOVEHOOK();
  close(listener);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace horalux
