#pragma once

// The application's own connection to the X server, for what Qt does not
// ask of it itself (the frame's extents, the screen saver's questions, the
// send buffer).

struct xcb_connection_t;

namespace horalux {

// The connection; null where the program is not on X11 or before the
// application exists.
xcb_connection_t* QtXcbConnection();

}  // namespace horalux
