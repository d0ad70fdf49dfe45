#pragma once

// Unsets an environment variable for the life of the object, so that a test
// can run a program as a desktop without that variable would.

#include <cstdlib>
#include <optional>
#include <string>

namespace horalux {

class WithoutVariable {
 public:
  explicit WithoutVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    ::unsetenv(name);
  }
  ~WithoutVariable() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
  }
  WithoutVariable(const WithoutVariable&) = delete;
  WithoutVariable& operator=(const WithoutVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace horalux
