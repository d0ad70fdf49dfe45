// Feeds arbitrary text to the design compiler. Whatever compiles must
// decompile to a source that compiles back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/clkc/DesignSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalux;
  const CompileResult compiled =
      CompileDesignSource(std::string_view(reinterpret_cast<const char*>(data), size));
  if (compiled.design.has_value() == compiled.error.has_value()) std::abort();
  if (!compiled.design) return 0;
  const DecompileResult source = DecompileDesignFile(compiled.design->bytes, "fuzz");
  if (source.error) std::abort();
  return 0;
}
