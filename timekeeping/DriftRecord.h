#pragma once

// The drift correction's part of the settings record (shell/Settings.h):
// the learned rate, the references it is measured from and the state of the
// learning cycle (timekeeping/DriftCorrection.h tells what each means). The
// record is made of such parts so that the correction is handed these
// fields and no others.

#include <cstdint>

namespace horalux {

struct DriftRecord {
  std::int32_t Correction = 0;  // hundredths of a second per day
  std::int32_t LastSetMinutes = 0;
  std::int32_t LastCorrectedMinutes = 0;
  bool NoSettingYet = true;
  std::uint16_t SettingsInCycle = 0;
  std::uint16_t LastCorrectionDay = 0;

  friend bool operator==(const DriftRecord&, const DriftRecord&) = default;
};

}  // namespace horalux
