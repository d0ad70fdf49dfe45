#include "shell/ReplaceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTagAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTagLength = 8;
constexpr std::string_view kTemporarySuffix = ".tmp";
// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// A file descriptor that is closed when it goes.
// A system call's outcome: the error number (errno) of a failed call, taken
// at once, before another call can change it.
using SystemResult = Result<void, int>;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // A descriptor given up unclosed belongs to a save that has failed
  // already, or to a file only read: nobody waits for how its close went.
  ~Descriptor() { static_cast<void>(Close()); }

  int get() const { return fd_; }
  void Reset(int fd) {
    static_cast<void>(Close());
    fd_ = fd;
  }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now, and says whether the close went well: on some file systems
  // a write error shows only here.
  SystemResult Close() {
    if (fd_ < 0) return {};
    if (::close(std::exchange(fd_, -1)) != 0) return Fail(errno);
    return {};
  }

 private:
  int fd_;
};

// The file that path names once every symbolic link at its end is followed;
// path itself when it is no link. A link to nothing gives the file it would
// point to, which is then made.
struct Followed {
  fs::path path;
  bool throughLink = false;
};

Result<Followed, std::string> FollowLinks(fs::path path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      // No such file (or no such folder, which opening the folder reports in
      // its own words): this is the file to make.
      if (errno == ENOENT || errno == ENOTDIR) return Followed{path, hop > 0};
      return Fail(path.string() + " cannot be examined: " + ErrnoText(errno));
    }
    if (!S_ISLNK(status.st_mode)) return Followed{path, hop > 0};
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return Fail("the link " + path.string() + " cannot be read: " + ec.message());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return Fail("more than " + std::to_string(kMaxLinks) + " symbolic links in a row");
}

// The file the new bytes go to: the one a link at path leads to, unless the
// caller takes only some files for its own and this is none of them; then
// the link itself is replaced.
Result<fs::path, std::string> FileToReplace(const fs::path& path, const ReplaceOptions& options) {
  auto followed = FollowLinks(path);
  if (!followed) return Fail(followed.error());
  if (!followed->throughLink || !options.writeThroughLinkTo) return followed->path;
  struct stat status {};
  if (::lstat(followed->path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return followed->path;
    return path;
  }
  const bool ours = S_ISREG(status.st_mode) &&
                    options.writeThroughLinkTo(static_cast<std::uint64_t>(status.st_size));
  return ours ? followed->path : path;
}

// The folder as the messages name it: in full, also when it was given
// relative to the current directory, which the user may not have in mind.
// A folder that has been removed is named by where it was.
fs::path FolderShownAs(int folder, const fs::path& folderPath) {
  if (folderPath.is_absolute()) return folderPath;
  std::error_code ec;
  fs::path shown = fs::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
  if (ec || !shown.is_absolute()) return folderPath;
  constexpr std::string_view kRemoved = " (deleted)";
  std::string text = shown.string();
  if (text.ends_with(kRemoved)) text.resize(text.size() - kRemoved.size());
  return text;
}

std::string RandomTag() {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kTagAlphabet.size() - 1);
  std::string tag(kTagLength, ' ');
  for (char& c : tag) c = kTagAlphabet[pick(random)];
  return tag;
}

// Writes all of bytes at the start of fd. A write that takes nothing is an
// input/output error: the disk has given up on the file.
SystemResult WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    if (n == 0) return Fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// The outcome of a call that returns 0 or sets errno.
SystemResult Checked(int returned) {
  if (returned != 0) return Fail(errno);
  return {};
}

// Removes the temporary files of name that an earlier save left: those that
// no save holds a lock on. Anything else in the folder, a link of the same
// pattern included, is left as it is.
void RemoveStaleTemporaries(int folder, const fs::path& folderPath, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!IsTemporaryNameOf(entry, name)) continue;
    Descriptor file(
        ::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) continue;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(folder, entry.c_str(), 0);
  }
}

// The fallback for a folder that takes no new file: the file is rewritten
// where it is and cut to the new length.
Result<void, std::string> WriteInPlace(int folder, const std::string& name,
                                       const std::string& shownTarget, std::string_view bytes,
                                       const std::string& whyNotReplaced) {
  Descriptor file(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file) {
    return Fail(whyNotReplaced + ", and " + shownTarget +
                " itself cannot be written either: " + ErrnoText(errno));
  }
  SystemResult written = WriteAll(file.get(), bytes);
  if (written) written = Checked(::ftruncate(file.get(), static_cast<off_t>(bytes.size())));
  if (written) written = Checked(::fsync(file.get()));
  if (written) written = file.Close();
  if (!written) {
    return Fail("cannot write " + shownTarget + " in place: " + ErrnoText(written.error()));
  }
  return {};
}

}  // namespace

bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
  const std::size_t prefix = 1 + target.size() + 1;
  if (name.size() != prefix + kTagLength + kTemporarySuffix.size()) return false;
  if (name[0] != '.' || name.substr(1, target.size()) != target || name[prefix - 1] != '.') {
    return false;
  }
  if (name.substr(prefix + kTagLength) != kTemporarySuffix) return false;
  const std::string_view tag = name.substr(prefix, kTagLength);
  return tag.find_first_not_of(kTagAlphabet) == std::string_view::npos;
}

Result<void, std::string> ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes,
                                      const ReplaceOptions& options) {
  return ReplaceFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}

Result<void, std::string> ReplaceFile(const fs::path& path, std::string_view bytes,
                                      const std::function<std::string()>& nextTag) {
  return ReplaceFile(path, bytes, ReplaceOptions{{}, nextTag});
}

namespace {

// The new file, made under a name of its own beside the one it replaces,
// locked; without a file, the error that made the last attempt fail.
struct Temporary {
  Descriptor file;
  std::string name;
  int error = EEXIST;
};

void MakeTemporary(int folder, const std::string& name, mode_t createMode,
                   const std::function<std::string()>& nextTag, Temporary& made) {
  for (int attempt = 0; attempt < 100 && !made.file && made.error == EEXIST; ++attempt) {
    made.name = "." + name + "." + nextTag() + std::string(kTemporarySuffix);
    // O_EXCL makes a file that did not exist, or fails; it follows no link,
    // so a link planted under the name leads nowhere.
    made.file.Reset(::openat(folder, made.name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode));
    made.error = errno;
    if (!made.file) continue;
    // The lock marks the file as being written, so that no other save takes
    // it for a leftover. Another save of the same file may have done so in
    // the moment before the lock, and removed it: then a new one is made.
    ::flock(made.file.get(), LOCK_EX);
    if (struct stat status{}; ::fstat(made.file.get(), &status) == 0 && status.st_nlink == 0) {
      made.file.Reset(-1);
      made.error = EEXIST;
    }
  }
}

// Writes bytes into the temporary file, gives it the owner and bits of the
// old file (if any), and renames it over name; the temporary file goes
// when that fails.
Result<void, std::string> FillAndRename(int folder, const Temporary& temporary,
                                        const std::string& name, std::string_view bytes,
                                        const struct stat* old, const std::string& inFolder,
                                        const std::string& shownTarget) {
  const int file = temporary.file.get();
  auto fail = [&](const std::string& what, int error) {
    ::unlinkat(folder, temporary.name.c_str(), 0);
    return Fail(what + ": " + ErrnoText(error));
  };
  if (auto written = WriteAll(file, bytes); !written) {
    return fail("cannot write the new contents " + inFolder, written.error());
  }
  if (old) {
    // The owner first: giving a file away clears its set-user-ID bit.
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(file, old->st_uid, old->st_gid);
    }
    if (::fchmod(file, old->st_mode & 07777) != 0) {
      return fail("cannot give the new contents the permissions of " + shownTarget, errno);
    }
  }
  if (::fsync(file) != 0) {
    return fail("cannot write the new contents " + inFolder + " to disk", errno);
  }
  // Renamed while it is open, and so locked: closed first, it could be taken
  // for a leftover by another save and removed before the rename.
  if (::renameat(folder, temporary.name.c_str(), folder, name.c_str()) != 0) {
    return fail("cannot replace " + shownTarget, errno);
  }
  return {};
}

// Closes the file renamed over the one it replaces, and makes the rename
// itself last.
Result<void, std::string> CloseReplaced(int folder, Descriptor& file,
                                        const std::string& shownTarget,
                                        const fs::path& shownFolder) {
  // The data is on disk already, so a failed close after the rename costs
  // nothing but is said all the same.
  if (auto closed = file.Close(); !closed) {
    return Fail(shownTarget + " is replaced, but closing it failed: " + ErrnoText(closed.error()));
  }
  // Makes the rename itself last. A file system that cannot flush a folder
  // says EINVAL; the file is replaced all the same.
  if (::fsync(folder) != 0 && errno != EINVAL) {
    return Fail(shownTarget + " is replaced, but the folder " + shownFolder.string() +
                " cannot be flushed to disk: " + ErrnoText(errno));
  }
  return {};
}

}  // namespace

Result<void, std::string> ReplaceFile(const fs::path& path, std::string_view bytes,
                                      const ReplaceOptions& options) {
  const std::function<std::string()> nextTag = options.nextTag ? options.nextTag : RandomTag;
  auto chosen = FileToReplace(path, options);
  if (!chosen) return Fail(chosen.error());
  const fs::path target = *std::move(chosen);
  const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();

  Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    return Fail("cannot open the folder " + folderPath.string() + ": " + ErrnoText(errno));
  }
  const fs::path shownFolder = FolderShownAs(folder.get(), folderPath);
  const std::string shownTarget = (shownFolder / name).string();
  // A folder removed while the program ran, its current directory most
  // likely, can still be opened but takes no new file.
  if (struct stat status{}; ::fstat(folder.get(), &status) == 0 && status.st_nlink == 0) {
    return Fail("the folder " + shownFolder.string() + " has been removed");
  }
  struct stat old {};
  bool hasOld = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  // A link that is itself replaced is no file whose bits or owner the new
  // one should take: the new file is made as any new file is.
  const bool replacingLink = hasOld && S_ISLNK(old.st_mode) && target == path;
  if (replacingLink) hasOld = false;
  if (hasOld && !S_ISREG(old.st_mode)) {
    return Fail("cannot replace " + shownTarget + ": it is not a regular file");
  }

  RemoveStaleTemporaries(folder.get(), folderPath, name);

  // Only the owner may read the new file until it has the old file's bits; a
  // file made anew gets the bits any new file gets.
  const mode_t createMode = hasOld ? 0600 : 0666;
  Temporary temporary;
  MakeTemporary(folder.get(), name, createMode, nextTag, temporary);
  // The messages name the folder and the file the user knows; the temporary
  // file is the program's own business.
  const std::string inFolder = "in the folder " + shownFolder.string();
  if (!temporary.file) {
    const int createError = temporary.error;
    const std::string reason = "cannot be written " + inFolder + ": " + ErrnoText(createError);
    if (hasOld && (createError == EACCES || createError == EPERM)) {
      return WriteInPlace(folder.get(), name, shownTarget, bytes, reason);
    }
    return Fail(reason);
  }
  if (auto renamed = FillAndRename(folder.get(), temporary, name, bytes, hasOld ? &old : nullptr,
                                   inFolder, shownTarget);
      !renamed) {
    return renamed;
  }
  return CloseReplaced(folder.get(), temporary.file, shownTarget, shownFolder);
}

}  // namespace horalux
