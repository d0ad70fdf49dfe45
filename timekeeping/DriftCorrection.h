#pragma once

// The drift correction of the PC clock, applied when the program starts.

namespace horalux {

class SystemClock;
struct Settings;

// Moves the system time of day by the learned drift since the last
// correction, when the program starts on a new day of the month. This build
// of the clock does not learn a drift yet and never moves the system time.
void ApplyCorrection(Settings& settings, SystemClock& clock);

}  // namespace horalux
