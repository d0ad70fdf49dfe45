#pragma once

// One way to replace the contents of a file, for every file the program and
// its tools write: horal.dat, horalux.que and the design compiler's output.
//
// The new bytes go to a temporary file in the same folder, which is flushed
// to disk and renamed over the file; the folder is flushed after it. A reader
// therefore sees either the old file or the whole new one, never a part, and
// a failed write leaves the old file as it was. On top of that:
//
//  - A file that is a symbolic link stays a link: the file it points to is
//    replaced, in that file's own folder. A caller that knows what the file
//    must hold may say which files a link is written through to; a link to
//    any other file, or to something that is no regular file, is then itself
//    replaced by a regular file, and what it pointed to is left as it was.
//  - The new file keeps the permission bits (and, where the user may give
//    it, the owner) of the old one. A new file gets the usual bits, 0666
//    less the umask.
//  - The temporary file has a name nobody can foresee,
//    ".<name>.<8 random letters and digits>.tmp", and is created only if no
//    file of that name exists, with no link followed; it is readable only
//    by its owner until it has the old file's bits.
//  - Temporary files of the same file that a killed save left behind are
//    removed; one that another save is still writing (it holds a lock on
//    it) is left alone.
//  - A folder that has been removed, such as a current directory removed
//    while the program runs, is said to be so rather than tried.
//  - Where the folder takes no new file but the file itself may be written,
//    the file is written in place instead. That write is not all-or-nothing,
//    but it is what the user could do with the file by hand.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "framework/Result.h"

namespace horalux {

struct ReplaceOptions {
  // For a path that is a symbolic link to an existing regular file: whether
  // that file, of this many bytes, is one to write through to. Empty: every
  // link is followed. A link to nothing is followed either way.
  std::function<bool(std::uint64_t size)> writeThroughLinkTo;
  // The random part of each temporary name; empty: the system's random
  // source. A test takes it to plant a file where a temporary file will go.
  std::function<std::string()> nextTag;
};

// Replaces the file at path with bytes. The error says what failed and why,
// without the path itself, which the caller names in its own words: "cannot
// be written in the folder /home/u: Permission denied". The folders and
// files it names are named in full, also for a path relative to the current
// directory; the temporary file, which the user never asked for, is never
// named.
Result<void, std::string> ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                                      const ReplaceOptions& options = {});
Result<void, std::string> ReplaceFile(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes,
                                      const ReplaceOptions& options = {});
// The same, with the temporary names' random parts taken from nextTag.
Result<void, std::string> ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                                      const std::function<std::string()>& nextTag);

// Whether name is the name ReplaceFile gives a temporary file of the file
// named target (both without folder).
bool IsTemporaryNameOf(std::string_view name, std::string_view target);

}  // namespace horalux
