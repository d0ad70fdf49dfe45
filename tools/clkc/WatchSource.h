#pragma once

// The compiler's live loop for design authors: compile, then compile again
// after every save of the source, until the user interrupts it.
//
// The source's folder is watched rather than the file, because editors
// save in different ways: some write the file in place, others write a new
// file and rename it over the old one, which a watch on the old file would
// never see.

#include <filesystem>
#include <functional>

namespace horalux {

// Runs compile once and then once after each save of source. Saves that
// come close together (an editor writing a backup, then the file) give one
// compilation. Ends with 0 on SIGINT, SIGTERM or SIGHUP, and with 1 after
// saying why on standard error when the folder can no longer be watched
// (it was removed or renamed).
int WatchSource(const std::filesystem::path& source, const std::function<void()>& compile);

}  // namespace horalux
