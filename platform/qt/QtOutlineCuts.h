#pragma once

// What the drawing surface does to an outline before the rasteriser fills
// it, so that a figure costs what its visible part costs and a partial
// repaint has exactly the pixels of a whole one: the pieces wholly outside
// the area that can show are left out or laid flat onto its edges, and long
// straight lines are cut at fixed rows and columns of the window. Each
// function keeps the area enclosed the same in every pixel of `keep`; why
// each does so is told where it is defined.

#include <QPainterPath>
#include <QRectF>

namespace horalux {

// The outline of path, leaving out the pieces that lie wholly outside keep.
QPainterPath OutlineWithin(const QPainterPath& path, const QRectF& keep);
// The outermost rows (top, bottom) and columns (left, right) of cuts that
// CutAtGrid makes for keep.
QRectF OuterCuts(const QRectF& keep, double pixelRatio);
// The same outline, with each long straight line that crosses one of the
// fixed rows or columns of cuts near keep broken there.
QPainterPath CutAtGrid(const QPainterPath& path, double pixelRatio, const QRectF& keep);
// The same area within the outer cuts of keep, with the outline outside
// them laid flat onto them.
QPainterPath FlattenOutside(const QPainterPath& path, double pixelRatio, const QRectF& keep);

}  // namespace horalux
