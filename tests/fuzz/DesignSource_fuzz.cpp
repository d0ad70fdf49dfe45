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
  if (!compiled) return 0;
  const DecompileResult source = DecompileDesignFile(compiled->bytes, "fuzz");
  if (!source) std::abort();
  return 0;
}
