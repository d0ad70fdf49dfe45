#include "platform/qt/QtPictureMemory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace horalux {

void ReturnFreedPictures() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "mmap_threshold")) return;
  // Setting it also ends the library's raising of it.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingThreshold);
}

}  // namespace horalux
