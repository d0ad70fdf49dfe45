#pragma once

// A folder of its own for one test: made empty, with a name no other test
// and no other run has, and removed with everything in it when the test is
// done.

#include <filesystem>
#include <string_view>

namespace horalux::fixture {

class TemporaryDirectory {
 public:
  // Makes <temporary folder>/<prefix>-XXXXXX. Keep prefix short where paths
  // in the folder must fit a field of the settings. The test fails if the
  // folder cannot be made.
  explicit TemporaryDirectory(std::string_view prefix = "horalux");
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  operator const std::filesystem::path&() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace horalux::fixture
