#include "shell/WorkingDirectory.h"

#include <system_error>

namespace horalux {

Result<std::filesystem::path, std::string> CurrentDirectory() {
  std::error_code ec;
  std::filesystem::path directory = std::filesystem::current_path(ec);
  if (ec) return Fail("the current directory cannot be read (" + ec.message() + ")");
  return directory;
}

}  // namespace horalux
