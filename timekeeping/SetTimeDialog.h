#pragma once

// The Set Time dialog: the user types the correct time of day, and OK moves
// the system clock to it. Its outputs, the entered time and the system's
// time at the moment of setting, feed the learning of the drift correction.
//
// The fields follow the clock each second (FollowClock, from the main
// window's tick) until the user edits one of them, so that OK without an
// edit confirms the clock as it is rather than moving it back by the time
// the dialog was open. The hour field's text is selected when it opens, so
// that typing replaces it.
//
// The clock is moved by one relative step through the desktop's time
// service, measured when it leaves (after any step already with the
// service), so only a whole step of date and time lands; the dialog stays
// open until the service has answered. A refusal is told in an "ERROR" box
// owned by the dialog, which then stays open, and nothing is learned from
// it. Cancel and closing the dialog always work: a step not yet sent is
// not sent, and the answer to one already sent goes to afterCancel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/Dialog.h"
#include "framework/SystemClock.h"

namespace horalux {

class ClockSteps;

class SetTimeDialog final : public DialogProcedure {
 public:
  // use24Hour: a copy of the setting, taken now. afterCancel hears the
  // answer to a step that was sent before the dialog was cancelled; it may
  // come long after the dialog is gone.
  SetTimeDialog(SystemClock& clock, ClockSteps& steps, bool use24Hour,
                std::function<void(const TimeStepResult&)> afterCancel = {});
  ~SetTimeDialog() override;

  void Setup(DialogControls& dialog) override;
  void Command(DialogControls& dialog, int controlId, Notification notification) override;
  // Shows the clock's time in the fields while the user has edited none
  // of them and no step is on its way.
  void FollowClock();

  // Hundredths of the day of the entered time, with 0 hundredths.
  std::int32_t EnteredTime() const;
  // Hundredths of the day of the system clock read just before the step.
  std::int32_t SystemTimeAtSet() const;
  // The step has been asked for and its answer has not come yet.
  bool Waiting() const;
  // The user changed a field or the a.m./p.m. choice.
  bool Edited() const;

 private:
  struct State;
  void Ok(DialogControls& dialog);
  void ShowTime(DialogControls& dialog);

  SystemClock& clock_;
  ClockSteps& steps_;
  bool use24Hour_;
  std::function<void(const TimeStepResult&)> afterCancel_;
  // Shared with the step on its way, which finds the dialog closed when
  // it answers late.
  std::shared_ptr<State> state_;
};

// Rewrites a minutes or seconds field holding a number from 0 to 59 with
// two digits (7 becomes 07), as both time dialogs do when the focus leaves
// the field; anything else stays as typed.
void ReformatTwoDigits(DialogControls& dialog, int id);

// Puts the focus into a dialog's first field with its text selected, so
// that what the user types replaces it.
void FocusFirstField(DialogControls& dialog, int id);

// Writes a value with the format "%2u" or "%02u".
std::string PaddedNumber(unsigned value);
std::string TwoDigitNumber(unsigned value);

}  // namespace horalux
