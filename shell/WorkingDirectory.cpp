#include "shell/WorkingDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace horalux {

Result<std::filesystem::path, std::string> CurrentDirectory() {
  std::error_code ec;
  std::filesystem::path directory = std::filesystem::current_path(ec);
  if (ec) return Fail("the current directory cannot be read (" + ec.message() + ")");
  return directory;
}

Result<void, std::string> WorkingFolderUsable() {
  // Asked of "." itself, so that no path of the folder, however long, is
  // ever spelled out.
  struct stat status {};
  if (::stat(".", &status) != 0) {
    return Fail("the current directory cannot be read (" +
                std::error_code(errno, std::generic_category()).message() + ")");
  }
  // A removed folder can still be entered by those inside it, but takes no
  // new file.
  if (status.st_nlink == 0) {
    return Fail("the current directory cannot be read (it has been removed)");
  }
  return {};
}

}  // namespace horalux
