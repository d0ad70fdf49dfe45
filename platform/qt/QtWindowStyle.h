#pragma once

// The style of a window as the program sets it, and what it means for the
// window's decoration: with the whole of WS_CAPTION the window is decorated
// by the window manager and shows its menu; without it, it has no
// decorations and no menu bar, and with WS_THICKFRAME it is sized from its
// edges. WS_VISIBLE is never part of it (Show shows the window).

#include <Qt>
#include <cstdint>

#include "framework/Window.h"

namespace horalux {

class QtWindowStyle {
 public:
  QtWindowStyle(std::uint32_t style, bool topmost)
      : style_(style & ~WS_VISIBLE), topmost_(topmost) {}

  std::uint32_t Bits() const { return style_; }
  void SetBits(std::uint32_t style) { style_ = style & ~WS_VISIBLE; }
  bool IsTopmost() const { return topmost_; }
  void SetTopmost(bool topmost) { topmost_ = topmost; }

  bool IsDecorated() const { return (style_ & WS_CAPTION) == WS_CAPTION; }
  bool IsSizedFromEdges() const { return !IsDecorated() && (style_ & WS_THICKFRAME) != 0; }
  // The flags of the top-level widget for this style.
  Qt::WindowFlags Flags() const;

 private:
  std::uint32_t style_;
  bool topmost_;
};

}  // namespace horalux
