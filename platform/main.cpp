// HORALUX: the clock on the desktop, on Qt.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/QtPlatform.h"
#include "shell/ClockApp.h"

namespace {

namespace fs = std::filesystem;

// The help documents: installed beside the program's data, or, for a
// program run from its build tree, the documents of the source tree.
fs::path DocumentsDirectory(const char* argv0) {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) program = fs::absolute(argv0, ec);
  const fs::path installed = program.parent_path().parent_path() / "share" / "doc" / "horalux";
  if (fs::is_regular_file(installed / "help.html", ec)) return installed;
  return fs::path(HORALUX_SOURCE_DOCS);
}

}  // namespace

int main(int argc, char** argv) {
  horalux::QtPlatform platform(argc, argv);
  horalux::ClockWindowOptions options;
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
  options.documentsDirectory = DocumentsDirectory(argv[0]);
  horalux::ClockApp app(platform, std::move(options));
  return app.Run();
}
