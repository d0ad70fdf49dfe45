#pragma once

// The process's current directory, where horal.dat, horalux.que and the
// designs named without a path lie. It can vanish under a running program
// (removed from another shell, say), and then asking for it fails.

#include <filesystem>
#include <string>

#include "shell/framework/Result.h"

namespace horalux {

// The current directory as an absolute path, or the reason it cannot be had.
Result<std::filesystem::path, std::string> CurrentDirectory();

}  // namespace horalux
