#pragma once

// The memory of the clock's pictures goes back to the system as they are
// freed. The C library gives a block above a threshold that the heap has
// no room for a mapping of its own, returned when the block is freed, but
// raises the threshold to the size of each such block freed: after the
// picture the window drops at its first frame, the icon's pictures made
// every minute grew the heap instead, whose freed space stays with the
// process (some 800 KB of a small clock's). The threshold is held at the
// library's own first value; a setting of the user's own (GLIBC_TUNABLES)
// is kept.

namespace horalux {

// The threshold held, in bytes: the library's default.
inline constexpr int kOwnMappingThreshold = 128 * 1024;

// Called once, before the application is made.
void ReturnFreedPictures();

}  // namespace horalux
