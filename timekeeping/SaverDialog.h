#pragma once

// The Screen Saver dialog (resource "scr_svr"): the idle minutes before the
// clock takes over the screen (0 turns the screen saver off) and the seconds
// between the queued clocks. It reads and writes the SaverTimes it is given, and
// only a confirmed OK with both fields valid stores anything.

#include "framework/Dialog.h"
#include "timekeeping/SaverTimes.h"

namespace horalux {

class SaverDialog final : public DialogProcedure {
 public:
  // Only the first two characters of each field count.
  static constexpr int kReadLimit = 2;

  explicit SaverDialog(SaverTimes& times) : times_(times) {}

  void Setup(DialogControls& dialog) override;
  void Command(DialogControls& dialog, int controlId, Notification notification) override;

 private:
  void Ok(DialogControls& dialog);

  SaverTimes& times_;
};

}  // namespace horalux
