#pragma once

// A picture to be drawn on a surface: how to draw it, and what it shows as
// a value. Two pictures whose contents are equal draw the same on the same
// surface, so a surface that keeps what it drew (a window keeps its face)
// can tell from the content alone whether what it keeps is still the
// picture asked for; nothing is numbered or registered anywhere. A picture
// without content is never kept: it is drawn every time.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/Rect.h"

namespace horalux {

class DrawingSurface;

class Picture {
 public:
  // What the picture shows, as the bytes of everything its drawing depends
  // on (for a clock's face: its description, its radius, the client area).
  using Content = std::vector<std::uint8_t>;
  // Draws the picture on surface; only what lies inside area is needed.
  using Drawing = std::function<void(DrawingSurface& surface, const Rect& area)>;

  Picture() = default;
  Picture(std::shared_ptr<const Content> content, Drawing draw)
      : content_(std::move(content)), draw_(std::move(draw)) {}

  void Draw(DrawingSurface& surface, const Rect& area) const {
    if (draw_) draw_(surface, area);
  }
  // The content, null or empty for a picture that is never kept. Shared, so
  // that a surface keeps it without a copy.
  const std::shared_ptr<const Content>& SharedContent() const { return content_; }
  bool HasContent() const { return content_ && !content_->empty(); }
  // Whether this picture shows what content describes.
  bool Shows(const std::shared_ptr<const Content>& content) const {
    if (!HasContent() || !content) return false;
    return content_ == content || *content_ == *content;
  }

 private:
  std::shared_ptr<const Content> content_;
  Drawing draw_;
};

}  // namespace horalux
