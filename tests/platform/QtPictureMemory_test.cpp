#include "platform/qt/QtPictureMemory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

// What the C library does with a picture's block once the threshold is
// held: a block larger than any free space in the heap gets a mapping of
// its own even after a larger one was freed, which would have raised the
// threshold above it and made the heap grow for it instead.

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
  const std::size_t heapFree = mallinfo2().fordblks;
  const std::size_t before = mallinfo2().hblkhd;
  // A picture freed: the library would now raise its threshold to its size.
  MappedWith(heapFree + 8 * 1024 * 1024);
  const std::size_t next = heapFree + 2 * 1024 * 1024;
  EXPECT_GE(MappedWith(next), before + next) << "the next picture made the heap grow";
}

}  // namespace
}  // namespace horalux
