#pragma once

// Changing the flags of a top-level widget, the stay-on-top flag among them.

#include <Qt>

class QWidget;

namespace horalux {

// Gives window the flags. A shown window is changed in place, keeping its
// place and its minimised or maximised state; setWindowFlags would hide it
// and show it anew. Whether the flags changed.
bool ApplyWindowFlags(QWidget* window, Qt::WindowFlags flags);

// Keeps window above others (the window manager's "above" state), or not.
void SetStaysOnTop(QWidget* window, bool on);

// Whether the desktop keeps a window above others when asked: on X11, a
// window manager that names the "above" state among those it supports;
// never on Wayland, whose shells give clients no such request.
bool DesktopKeepsWindowsOnTop();

// Whether the window manager leaves the old frame of a shown window on the
// screen when its decoration changes, so that the window must be hidden and
// shown anew with its new flags. Elsewhere a window hidden and shown is
// placed (or tiled) anew as if it were new, which the clock must not be.
bool WindowManagerKeepsOldFrames();

}  // namespace horalux
