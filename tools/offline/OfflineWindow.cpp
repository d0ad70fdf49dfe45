/*
 * Each GetDC call makes a new forwarding surface over the current target.
 */
#include "tools/offline/OfflineWindow.h"

#include "framework/ForwardingSurface.h"

namespace horalux {

std::unique_ptr<DrawingSurface> OfflineWindow::GetDC() {
  return std::make_unique<ForwardingSurface>(target_);
}

}  // namespace horalux
