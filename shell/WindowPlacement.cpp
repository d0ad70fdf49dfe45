#include "shell/WindowPlacement.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <utility>

namespace horalux {
namespace {

// How far apart two rectangles are along one axis; 0 when they overlap,
// negative by the length of the overlap.
std::int64_t Gap(int aLow, int aHigh, int bLow, int bHigh) {
  return std::int64_t{std::max(aLow, bLow)} - std::min(aHigh, bHigh);
}

// The overlap of r with screen along one axis is at least a grip, or the
// whole of r where r is shorter.
bool Grips(int low, int high, int screenLow, int screenHigh) {
  const std::int64_t need = std::min<std::int64_t>(kWindowGrip, std::max(high - low, 0));
  return -Gap(low, high, screenLow, screenHigh) >= need;
}

bool ShowsEnough(const Rect& r, const std::vector<Rect>& screens) {
  return std::any_of(screens.begin(), screens.end(), [&](const Rect& s) {
    return Grips(r.left, r.right, s.left, s.right) && Grips(r.top, r.bottom, s.top, s.bottom);
  });
}

std::vector<Rect> ScreensWithArea(const std::vector<Rect>& offered) {
  std::vector<Rect> screens;
  std::copy_if(offered.begin(), offered.end(), std::back_inserter(screens),
               [](const Rect& s) { return !s.IsEmpty(); });
  return screens;
}

// The sizes and places the settings record holds: signed 16-bit values.
constexpr int kLargestSide = 32767;
constexpr int kFirstStartSide = 350;

int SavedSide(int reported, int fallback, int smallest) {
  if (reported >= smallest && reported <= kLargestSide) return reported;
  if (fallback >= kSmallestWindow && fallback <= kLargestSide) return fallback;
  return kFirstStartSide;
}

}  // namespace

Rect SavedPlace(const Rect& reported, const Rect& fallback, const std::vector<Rect>& offered,
                int smallest) {
  const std::vector<Rect> screens = ScreensWithArea(offered);
  Rect all{};
  for (const Rect& s : screens) all = Union(all, s);
  // Screens narrower (or lower) than the smallest window force a size on
  // it that says nothing of the user's.
  const bool forcedWide = !screens.empty() && all.Width() < kSmallestWindow;
  const bool forcedHigh = !screens.empty() && all.Height() < kSmallestWindow;
  const int w = SavedSide(forcedWide ? 0 : reported.Width(), fallback.Width(), smallest);
  const int h = SavedSide(forcedHigh ? 0 : reported.Height(), fallback.Height(), smallest);
  constexpr int kLow = -32768;
  int x = std::clamp(reported.left, kLow, kLargestSide);
  int y = std::clamp(reported.top, kLow, kLargestSide);
  if (!screens.empty() && !ShowsEnough(Rect{x, y, x + w, y + h}, screens)) {
    const Rect screen = NearestScreen(Rect{x, y, x + w, y + h}, screens);
    // Larger than the screen, it starts at the screen's left or top edge.
    x = std::clamp(x, screen.left, std::max(screen.left, screen.right - w));
    y = std::clamp(y, screen.top, std::max(screen.top, screen.bottom - h));
  }
  return Rect{x, y, x + w, y + h};
}

Rect NearestScreen(const Rect& r, const std::vector<Rect>& screens) {
  assert(!screens.empty());
  // Ordered by distance, then by the most area in common.
  auto key = [&](const Rect& s) {
    const std::int64_t gx = Gap(r.left, r.right, s.left, s.right);
    const std::int64_t gy = Gap(r.top, r.bottom, s.top, s.bottom);
    const std::int64_t dx = std::max<std::int64_t>(gx, 0);
    const std::int64_t dy = std::max<std::int64_t>(gy, 0);
    const std::int64_t common = (gx < 0 && gy < 0) ? gx * gy : 0;
    return std::pair{dx * dx + dy * dy, -common};
  };
  return *std::min_element(screens.begin(), screens.end(),
                           [&](const Rect& a, const Rect& b) { return key(a) < key(b); });
}

Rect PlaceOnScreens(const Rect& saved, const std::vector<Rect>& offered) {
  const std::vector<Rect> screens = ScreensWithArea(offered);
  if (screens.empty()) return saved;
  Rect all{};
  for (const Rect& s : screens) all = Union(all, s);
  const int width = std::clamp(saved.Width(), 0, all.Width());
  const int height = std::clamp(saved.Height(), 0, all.Height());
  const Rect held{saved.left, saved.top, saved.left + width, saved.top + height};
  if (ShowsEnough(held, screens)) return held;

  const Rect screen = NearestScreen(held, screens);
  const int w = std::min(width, screen.Width());
  const int h = std::min(height, screen.Height());
  const int x = std::clamp(held.left, screen.left, screen.right - w);
  const int y = std::clamp(held.top, screen.top, screen.bottom - h);
  return Rect{x, y, x + w, y + h};
}

}  // namespace horalux
