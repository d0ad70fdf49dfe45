#pragma once

// What a source that is told of transitions knows of the user: busy since
// the last "active" (the user touched something within the source's
// threshold of about a second), or idle since a known last input. Between
// the transitions nothing needs asking, so the source costs nothing while
// the user types or sits still.

#include <cstdint>

namespace horalux::idle {

class IdleTransitions {
 public:
  // The user has just been seen active: the last input is within the
  // threshold of now, and counts as now until the next idle transition.
  void Active() { idle_ = false; }
  // The user went idle; their last input was at this tick.
  void Idle(std::uint32_t lastInput) {
    idle_ = true;
    lastInput_ = lastInput;
  }
  bool IsIdle() const { return idle_; }
  // Milliseconds since the last input, seen from now.
  std::uint64_t IdleMilliseconds(std::uint32_t now) const {
    if (!idle_) return 0;
    const auto since = static_cast<std::int32_t>(now - lastInput_);
    return since > 0 ? static_cast<std::uint64_t>(since) : 0;
  }

 private:
  bool idle_ = false;
  std::uint32_t lastInput_ = 0;
};

}  // namespace horalux::idle
