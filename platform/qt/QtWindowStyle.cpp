/*
 * Builds Qt's flags from the current style bits; the button bits count only with a whole caption.
 */
#include "platform/qt/QtWindowStyle.h"

namespace horalux {

Qt::WindowFlags QtWindowStyle::Flags() const {
  Qt::WindowFlags flags = Qt::Window;
  if (IsDecorated()) {
    // CustomizeWindowHint drops Qt's default title bar buttons, leaving just those added below.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style_ & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style_ & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style_ & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  if (topmost_) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace horalux
