#pragma once

// Icon resources by name ("zabout"). An icon is an image file of that name
// (.png, .ico, .xpm or .bmp) found in the program's resources: embedded as
// ":/icons/<name>.<ext>", or next to the program, in its resources folder or
// in share/horalux beside its bin folder. Where none is found, the icon is
// a small clock drawn by the program itself, so a dialog never lacks it.

#include <QPixmap>
#include <string_view>

namespace horalux {

// The icon at size × size in the window's units, drawn with the pixels of a
// screen of that device pixel ratio.
QPixmap LoadIconResource(std::string_view name, int size, qreal ratio = 1.0);

}  // namespace horalux
