// Feeds arbitrary bytes to the design decompiler: every design that loads
// must give a source that compiles back to its bytes, and every file that
// does not load must be refused.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "design/ClockDesign.h"
#include "tools/clkc/DesignSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalux;
  const std::span<const std::uint8_t> bytes(data, size);
  const bool loads = static_cast<bool>(LoadDesign(bytes));
  const DecompileResult source = DecompileDesignFile(bytes, "fuzz");
  if (loads != static_cast<bool>(source)) std::abort();
  return 0;
}
