#pragma once

// Where the main window opens. The saved place and size come from the last
// run, perhaps on other screens: a monitor since unplugged, a resolution
// since lowered, or a settings file written by hand. The window opens no
// larger than the screens together, and a window of which too little would
// show to be grabbed is moved onto the nearest screen.

#include <vector>

#include "framework/Rect.h"

namespace horalux {

// How much of a window, on one screen, is enough to grab it: this square,
// or the whole window where it is smaller.
inline constexpr int kWindowGrip = 48;

// The smallest outer size the user can give the window, either way.
inline constexpr int kSmallestWindow = 80;

// The outer rectangle a window saved as saved opens at, given the areas the
// screens offer to windows. The size is held to the bounding rectangle of
// all screens; a window that then shows less than a grip on every screen is
// moved onto the nearest screen, whole, and held to that screen's size.
// Screens of no area are left out; without screens the saved rectangle
// stands.
Rect PlaceOnScreens(const Rect& saved, const std::vector<Rect>& screens);

// The rectangle to save for a window that stands at reported, so that the
// next start, on these screens or others, opens a window that can be seen
// and grabbed. Each side of the size is taken as reported when the user can
// give a window that size (kSmallestWindow to 32767 pixels; a smaller one
// was forced on the window by a screen smaller still, or by an icon), else
// from fallback, the last rectangle that was good, else the first start's
// 350; so is a side the screens are too small to hold a window along. The place is taken as
// reported when a grip of the window shows on some screen, else the window is moved onto the
// nearest screen (its size kept). Screens of no area are left out; without screens the place
// stands. Every value fits the settings record.
// A minimised window saves the size of its icon, which may be smaller: its
// smallest is then 1.
Rect SavedPlace(const Rect& reported, const Rect& fallback, const std::vector<Rect>& screens,
                int smallest = kSmallestWindow);

// Of the screens, the one nearest to r (the one holding most of it when
// several meet it); screens must not be empty.
Rect NearestScreen(const Rect& r, const std::vector<Rect>& screens);

}  // namespace horalux
