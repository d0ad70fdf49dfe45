#include "platform/qt/QtFontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace horalux {

void QtFontWarmUp::Start() {
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself, as it would anyway.
  }
}

QtFontWarmUp::~QtFontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace horalux
