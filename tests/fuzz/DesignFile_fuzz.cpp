// Feeds arbitrary bytes to the design file reader. Whatever loads must store
// and load again to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "design/ClockDesign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const horalux::LoadedDesign loaded = horalux::LoadDesign(std::span(data, size));
  if (!loaded) return 0;
  if (loaded.value() == nullptr) std::abort();

  const auto stored = horalux::StoreDesign(*loaded.value());
  if (!stored) std::abort();
  const horalux::LoadedDesign again = horalux::LoadDesign(stored.value());
  if (!again || again.value() == nullptr) std::abort();
  const auto storedAgain = horalux::StoreDesign(*again.value());
  if (!storedAgain || storedAgain.value() != stored.value()) std::abort();
  return 0;
}
