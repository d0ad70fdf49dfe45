#pragma once

// Whether the clock can draw on the display Qt opened. Qt draws widgets
// into pictures of 15 bits a pixel or more; on a display of fewer, such as
// an X server of 8 bits a pixel, no paint ever starts, the window stays
// black and Qt complains at every paint. The program says so once instead
// and ends with status 1.

#include <optional>
#include <string>

namespace horalux {

// The line the program writes for a display of `depth` bits a pixel, or
// none when it can draw on such a display.
std::optional<std::string> ShallowDisplayMessage(int depth);

// Ends the program with that line and status 1 when the application's
// primary screen is too shallow to draw on. Needs the application object.
void EndIfDisplayCannotBeDrawnOn();

}  // namespace horalux
