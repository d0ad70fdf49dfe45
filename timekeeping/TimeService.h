#pragma once

// Moving the system clock through the desktop's time service, as the Set
// Time command and the start-up correction do, and what the user is told
// when the service does not move it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/framework/SystemClock.h"

namespace horalux {

// Asks first whether network time synchronisation keeps the clock; when it
// does, nothing is asked of the service and the answer is NetworkTime.
// Otherwise asks for the step. done gets the outcome, later, from the
// message loop.
void StepSystemClock(SystemClock& clock, std::int64_t microseconds,
                     std::function<void(TimeStepResult)> done);

// A message for the user: what did not happen (lead, "The time was not
// set", say), then the reason in plain words.
std::string TimeServiceText(const TimeServiceError& error, std::string_view lead);

}  // namespace horalux
