#include "tools/clkc/WatchSource.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace horalux {
namespace {

// How long after a save the compiler waits for the rest of it: an editor's
// save can be several writes and renames in a row.
constexpr int kSettleMilliseconds = 50;

constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// A file descriptor closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class Seen { Nothing, Save, FolderGone };

// Reads the waiting events of the folder: whether one of them saved the
// source, or the folder went away.
Seen ReadEvents(int inotify, const std::string& name) {
  Seen seen = Seen::Nothing;
  alignas(inotify_event) std::array<char, 16384> buffer;
  for (;;) {
    const ssize_t got = ::read(inotify, buffer.data(), buffer.size());
    if (got <= 0) break;  // EAGAIN: all read
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return Seen::FolderGone;
      if (event->len > 0 && name == event->name) seen = Seen::Save;
    }
  }
  return seen;
}

}  // namespace

int WatchSource(const std::filesystem::path& source, const std::function<void()>& compile) {
  const std::filesystem::path folder =
      source.has_parent_path() ? source.parent_path() : std::filesystem::path(".");
  const std::string name = source.filename().string();

  // The signals that end the loop are taken as events, so that an
  // interruption always ends it between two compilations.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  if (::sigprocmask(SIG_BLOCK, &ending, nullptr) != 0) {
    std::cerr << "horalux-clkc: cannot take the signals: " << std::strerror(errno) << "\n";
    return 1;
  }
  const Descriptor signals(::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK));
  const Descriptor inotify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
  if (signals.get() < 0 || inotify.get() < 0) {
    std::cerr << "horalux-clkc: cannot watch for saves: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (::inotify_add_watch(inotify.get(), folder.c_str(), kFolderEvents) < 0) {
    std::cerr << "horalux-clkc: cannot watch the folder " << folder.string() << ": "
              << std::strerror(errno) << "\n";
    return 1;
  }

  compile();
  std::cout << "watching " << source.string() << " for saves; Ctrl+C ends" << std::endl;
  for (;;) {
    std::array<pollfd, 2> waiting{{{inotify.get(), POLLIN, 0}, {signals.get(), POLLIN, 0}}};
    if (::poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::cerr << "horalux-clkc: waiting for saves failed: " << std::strerror(errno) << "\n";
      return 1;
    }
    if (waiting[1].revents & POLLIN) return 0;
    Seen seen = ReadEvents(inotify.get(), name);
    if (seen == Seen::Nothing) continue;
    // The rest of the save, if it comes in a few writes.
    for (;;) {
      pollfd more{inotify.get(), POLLIN, 0};
      if (::poll(&more, 1, kSettleMilliseconds) <= 0) break;
      const Seen next = ReadEvents(inotify.get(), name);
      if (next == Seen::FolderGone) seen = next;
    }
    if (seen == Seen::FolderGone) {
      std::cerr << "horalux-clkc: the folder " << folder.string()
                << " is gone; no more saves can be seen\n";
      return 1;
    }
    compile();
    std::cout.flush();
  }
}

}  // namespace horalux
