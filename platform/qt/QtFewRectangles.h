#pragma once

// The few rectangles the changes of a repaint are sent to the screen in.
// The changes lie in bands of a few rows; each rectangle is one request to
// the window system, but every pixel a rectangle holds beyond the bands is
// sent for nothing. A long hand aslant across a full-screen clock grows
// boxes of many rows mostly of such pixels: sent on the X11 socket, a tick
// then fills what the socket takes at once, and the clock waits for the
// server to read before it can sleep (a second wake-up every tick).

#include <QRegion>

namespace horalux {

// The most rows, in the window's units, that one rectangle spans.
constexpr int kRepaintRows = 48;

// Rectangles that hold the area, each the bounding box of consecutive bands
// of the area whose tops lie within kRepaintRows rows of the first one's,
// and which holds no more than twice the pixels of its bands (or at most
// kRepaintSlackPixels more). Bands do not overlap, so neither do the boxes.
constexpr long long kRepaintSlackPixels = 1024;
QRegion InFewRectangles(const QRegion& area);

}  // namespace horalux
