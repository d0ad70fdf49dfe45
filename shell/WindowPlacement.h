#pragma once

// Where the main window opens. The saved place and size come from the last
// run, perhaps on other screens: a monitor since unplugged, a resolution
// since lowered, or a settings file written by hand. The window opens no
// larger than the screens together, and a window of which too little would
// show to be grabbed is moved onto the nearest screen.

#include <vector>

#include "shell/framework/Rect.h"

namespace horalux {

// How much of a window, on one screen, is enough to grab it: this square,
// or the whole window where it is smaller.
inline constexpr int kWindowGrip = 48;

// The outer rectangle a window saved as saved opens at, given the areas the
// screens offer to windows. The size is held to the bounding rectangle of
// all screens; a window that then shows less than a grip on every screen is
// moved onto the nearest screen, whole, and held to that screen's size.
// Screens of no area are left out; without screens the saved rectangle
// stands.
Rect PlaceOnScreens(const Rect& saved, const std::vector<Rect>& screens);

// Of the screens, the one nearest to r (the one holding most of it when
// several meet it); screens must not be empty.
Rect NearestScreen(const Rect& r, const std::vector<Rect>& screens);

}  // namespace horalux
