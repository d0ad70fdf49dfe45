#pragma once

// The Set Time dialog: the user types the correct time of day, and OK moves
// the system clock to it. Its outputs, the entered time and the system's
// time at the moment of setting, feed the learning of the drift correction.
//
// The clock is moved by one relative step through the desktop's time
// service, so only a whole step of date and time lands; the dialog stays
// open until the service has answered. A refusal is told in an "ERROR" box
// owned by the dialog, which then stays open, and nothing is learned from
// it.

#include <cstdint>
#include <memory>

#include "shell/framework/Dialog.h"
#include "shell/framework/SystemClock.h"

namespace horalux {

class SetTimeDialog final : public DialogProcedure {
 public:
  // use24Hour: a copy of the setting, taken now.
  SetTimeDialog(SystemClock& clock, bool use24Hour);
  ~SetTimeDialog() override;

  void Setup(DialogControls& dialog) override;
  void Command(DialogControls& dialog, int controlId, Notification notification) override;

  // Hundredths of the day of the entered time, with 0 hundredths.
  std::int32_t EnteredTime() const { return enteredTime_; }
  // Hundredths of the day of the system clock read just before the step.
  std::int32_t SystemTimeAtSet() const { return systemTimeAtSet_; }
  // The step has been asked for and its answer has not come yet.
  bool Waiting() const { return *waiting_; }

 private:
  void Ok(DialogControls& dialog);

  SystemClock& clock_;
  bool use24Hour_;
  std::int32_t enteredTime_ = 0;
  std::int32_t systemTimeAtSet_ = 0;
  // Shared with the answer on its way, which finds the dialog gone when
  // this is the last owner no more.
  std::shared_ptr<bool> waiting_ = std::make_shared<bool>(false);
};

// Rewrites a minutes or seconds field holding a number from 0 to 59 with
// two digits (7 becomes 07), as both time dialogs do when the focus leaves
// the field; anything else stays as typed.
void ReformatTwoDigits(DialogControls& dialog, int id);

// Writes a value with the format "%2u" or "%02u".
std::string PaddedNumber(unsigned value);
std::string TwoDigitNumber(unsigned value);

}  // namespace horalux
