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
  if ((loaded.design == nullptr) == !loaded.error) std::abort();
  if (loaded.design == nullptr) return 0;

  std::vector<std::uint8_t> stored;
  if (horalux::StoreDesign(*loaded.design, stored)) std::abort();
  const horalux::LoadedDesign again = horalux::LoadDesign(stored);
  std::vector<std::uint8_t> storedAgain;
  if (again.design == nullptr || horalux::StoreDesign(*again.design, storedAgain) ||
      storedAgain != stored) {
    std::abort();
  }
  return 0;
}
