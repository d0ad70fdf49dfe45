#include "timekeeping/DriftCorrection.h"

namespace horalux {

void ApplyCorrection(Settings&, SystemClock&) {}

}  // namespace horalux
