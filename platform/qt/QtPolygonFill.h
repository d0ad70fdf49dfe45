#pragma once

// The paint step's own fill for outlines of straight edges, such as the
// hands: each pixel takes the exact share of its area that the outline
// encloses, worked out row by row from the edges in pixels of the window's
// image, and the colour is blended in by that share, as Qt's antialiased
// fill blends it.
//
// What a pixel gets depends on nothing but the outline and where the pixel
// lies in the window's image: not on the clip, nor on where the picture of
// the repainted area starts. So a repaint of part of the window has the
// pixels of a repaint of the whole without the cuts Qt's rasteriser needs
// for that (QtOutlineCuts.h), and a tick, which is mostly three hands,
// costs the few rows the hands cross rather than Qt's path machinery.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>

namespace horalux {

// Where the paint step draws: the picture it repaints, whose top left
// corner is pixelOrigin in pixels of the window's image, the pixels of that
// picture it repaints, and the pixels of the whole window's image, beyond
// which nothing shows in any repaint.
struct QtFillTarget {
  QImage& image;
  QPoint pixelOrigin;
  const QRegion& clip;
  QRect window;
};

// Fills what path encloses, by its fill rule, with the opaque color,
// clipped to the target's pixels; painter is the one drawing on the target
// and says how path's units map to its pixels. Returns false, having drawn
// nothing, where this fill does not apply and Qt's is needed: an outline
// with curves or beyond the plane the fill takes, a transform beyond scale and
// translation, drawing other than antialiased and plainly over, an image
// other than 32-bit RGB.
bool FillStraightOutline(const QtFillTarget& target, const QPainter& painter,
                         const QPainterPath& path, const QColor& color);

}  // namespace horalux
