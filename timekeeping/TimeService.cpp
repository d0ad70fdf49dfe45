#include "timekeeping/TimeService.h"

#include <utility>

namespace horalux {

void StepSystemClock(SystemClock& clock, std::int64_t microseconds,
                     std::function<void(TimeStepResult)> done) {
  clock.QueryNetworkTime(
      [&clock, microseconds, done = std::move(done)](NetworkTimeResult networkTime) mutable {
        if (!networkTime) {
          done(Fail(networkTime.error()));
        } else if (*networkTime) {
          done(Fail(TimeServiceError{TimeServiceError::Cause::NetworkTime, {}}));
        } else {
          clock.StepTime(microseconds, std::move(done));
        }
      });
}

std::string TimeServiceText(const TimeServiceError& error, std::string_view lead) {
  std::string text(lead);
  switch (error.cause) {
    case TimeServiceError::Cause::NoTimeService:
      return text +
             ": the system offers no way for a program to set the time (no time service "
             "answers on the system bus).";
    case TimeServiceError::Cause::NetworkTime:
      return text +
             ": network time synchronisation keeps this computer's clock right. It can be "
             "turned off in the system's date and time settings.";
    case TimeServiceError::Cause::Refused:
      break;
  }
  return text + ": " +
         (error.reason.empty() ? std::string("the system's time service refused") : error.reason) +
         ".";
}

}  // namespace horalux
