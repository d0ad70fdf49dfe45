#pragma once

// The Set Alarm dialog: the alarm on or off, its time to the second, the
// number of beeps and the milliseconds between them. It edits a working
// copy of the alarm settings, filled at set-up; only an OK with every field
// valid stores the copy into the settings.

#include <cstdint>

#include "framework/Dialog.h"
#include "hands/AlarmFields.h"

namespace horalux {

// The most beeps a ring can sound: the count is rung as an unsigned 16-bit
// number, so a larger one is refused like a negative one.
inline constexpr std::int32_t kMostAlarmBeeps = 65535;
inline constexpr std::int32_t kLongestAlarmInterval = 999;

class SetAlarmDialog final : public DialogProcedure {
 public:
  // use24Hour: a copy of the setting, taken now.
  SetAlarmDialog(AlarmFields& alarm, bool use24Hour);

  void Setup(DialogControls& dialog) override;
  void Command(DialogControls& dialog, int controlId, Notification notification) override;

  const AlarmFields& WorkingCopy() const { return working_; }

 private:
  void Ok(DialogControls& dialog);

  AlarmFields& alarm_;
  bool use24Hour_;
  AlarmFields working_;
};

}  // namespace horalux
