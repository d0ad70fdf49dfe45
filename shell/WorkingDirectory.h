#pragma once

// The process's current directory, where horal.dat, horalux.que and the
// designs named without a path lie. The clock runs in it and opens those
// files by names relative to it, so that a folder of any depth works: a
// path of the folder may be longer than the system takes in one name. It
// can vanish under a running program (removed from another shell, say),
// and then asking for it fails.

#include <filesystem>
#include <string>

#include "framework/Result.h"

namespace horalux {

// The current directory as an absolute path, or the reason it cannot be had.
// For messages and for names made relative to it; files in it are opened by
// their names alone.
Result<std::filesystem::path, std::string> CurrentDirectory();

// Whether the current directory can hold the clock's files: it exists and
// has not been removed. The reason when not.
Result<void, std::string> WorkingFolderUsable();

}  // namespace horalux
