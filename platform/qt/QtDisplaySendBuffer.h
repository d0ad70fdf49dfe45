#pragma once

// The send buffer of the connection to the X server. A Unix socket takes
// more only while less than a quarter of its send buffer waits unread, and
// the default buffer's quarter, about 53 KB, is less than the changed
// pixels of one tick of the full-screen clock (about 85 KB at 3840 x 2160,
// sent through the socket as the X11 backing store does without shared
// memory): the rest of each tick waited for the server to read the first
// part, one more wake-up a second. With the buffer widened, a tick goes in
// one write. The kernel caps the size at what the system allows
// (net.core.wmem_max); with the usual cap the quarter is about 104 KB.

namespace horalux {

// Widens the buffer on X11; elsewhere, or when the system refuses, nothing
// changes.
void WidenDisplaySendBuffer();

// The size of the buffer in bytes, as the kernel keeps it; 0 where the
// program is not on X11.
int DisplaySendBufferBytes();

}  // namespace horalux
