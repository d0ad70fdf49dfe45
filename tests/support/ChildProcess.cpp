/*
 * Forks a child to run one function and carries its text back through a pipe, while the exit
 * status tells a finished part from one that gave up. RunInChild can first have the child mount a
 * tmpfs in its own mount namespace; the parent reads to end of file and then reaps the child.
 * Inside the child, GiveUp finds the pipe through the global toTest, so it can end the process
 * from any depth of calls.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace horalux::fixture {
namespace {

constexpr uid_t kNobody = 65534;
// Exit statuses of the child: the part ran, or gave up.
constexpr int kRan = 0;
constexpr int kGaveUp = 2;

// The child's end of the pipe to the test.
int toTest = -1;

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteFile(const char* file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// A pipe may take only part of the text in one call, so the rest goes out in further rounds.
void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// A mount namespace of the child's own, so that what it mounts is seen by no
// one else. A user who is not root first takes a user namespace, in which it
// is root over its own mounts.
void TakeOwnMounts() {
  // Read before unshare: in a new user namespace with no mapping yet, both calls would return the
  // overflow id.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) GiveUp(Why("cannot take a mount namespace"));
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) GiveUp(Why("cannot take a user namespace"));
    // An unprivileged process may write gid_map only after setgroups is denied. User 1000 gives
    // the line "0 1000 1": id 0 inside is id 1000 outside, for a single id.
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      GiveUp("cannot map the user into a user namespace");
    }
  }
  // A new namespace copies the propagation of its mounts, and under a shared one the tmpfs would
  // also appear outside.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GiveUp(Why("cannot make the mounts private"));
  }
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()>& part) {
  return RunInChild({}, {}, part);
}

ChildOutcome RunInChild(const std::filesystem::path& memoryFileSystemAt, const std::string& options,
                        const std::function<std::string()>& part) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << Why("cannot make a pipe");
    return {};
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << Why("cannot start a child");
    ::close(pipe[0]);
    ::close(pipe[1]);
    return {};
  }
  if (child == 0) {
    ::close(pipe[0]);
    toTest = pipe[1];
    if (!memoryFileSystemAt.empty()) {
      TakeOwnMounts();
      if (::mount("tmpfs", memoryFileSystemAt.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                  options.c_str()) != 0) {
        GiveUp(Why("cannot mount a file system in memory"));
      }
    }
    WriteAll(toTest, part());
    ::_exit(kRan);
  }
  ::close(pipe[1]);
  std::string text;
  char buffer[4096];
  // Reading comes before waitpid, since a child with more text than the pipe holds would block in
  // write and never exit. End of file can arrive because the parent has closed its own write end.
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kRan) return {true, text};
  if (WIFEXITED(status) && WEXITSTATUS(status) == kGaveUp) return {false, text};
  ADD_FAILURE() << "the child ended with status " << status << " after: " << text;
  return {false, text};
}

void GiveUp(const std::string& why) {
  WriteAll(toTest, why);
  ::_exit(kGaveUp);
}

void BecomeOrdinaryUser() {
  if (::geteuid() != 0) return;
  // The user id goes last, because without root the group calls would fail.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
      ::setresuid(kNobody, kNobody, kNobody) != 0) {
    GiveUp(Why("cannot become the user nobody"));
  }
}

void MakeReadOnly(const std::filesystem::path& folder) {
  // A remount keeps the files already there, so the part can write them first. It needs root over
  // the mount, so it must come before BecomeOrdinaryUser.
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
              nullptr) != 0) {
    GiveUp(Why("cannot make " + folder.string() + " read-only"));
  }
}

}  // namespace horalux::fixture
