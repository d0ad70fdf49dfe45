#include "platform/qt/QtPictureMemory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

// What the C library does with a picture's block once the threshold is
// held: a block as large as the icon's largest picture gets a mapping of
// its own even after a larger one was freed, which would have raised the
// threshold above it.

namespace horalux {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// A block of size, written to, and how many bytes of own mappings the
// library holds while it lives.
std::size_t MappedWith(std::size_t size) {
  // Through a volatile pointer, so that the block is not optimised away.
  void* volatile block = std::malloc(size);
  std::memset(block, 1, size);
  const std::size_t mapped = mallinfo2().hblkhd;
  std::free(block);
  return mapped;
}

TEST(QtPictureMemoryTest, APictureFreedAfterALargerOneIsGivenBack) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no such threshold";
  unsetenv("GLIBC_TUNABLES");
  ReturnFreedPictures();
  const std::size_t before = mallinfo2().hblkhd;
  // A picture of the window's size, freed: the library would now raise its
  // threshold to this size.
  MappedWith(4 * 1024 * 1024);
  const std::size_t icon = 256 * 256 * 4;
  EXPECT_GE(MappedWith(icon), before + icon) << "the icon's picture came from the heap";
}

}  // namespace
}  // namespace horalux
