// The client image and the paint step: the invalid and erase regions, the
// procedure's Paint recorded and drawn where it is needed into a picture of
// the area it repaints, and the copy of that picture into the image. The
// device contexts are in QtDeviceContext.cpp, the kept picture in
// QtKeptPicture.cpp, the copy to the screen in QtScreenCopy.cpp.

#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtFigureArea.h"
#include "platform/qt/QtKeptPicture.h"
#include "platform/qt/QtPaintConstants.h"
#include "platform/qt/QtPaintRecording.h"
#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {
namespace {

// The largest multiple of step not above v.
int Floor(int v, int step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step * step); }

// The most rows, in the window's units, that one rectangle of a repaint of
// the figures' changes spans: a second hand's move is then a handful of
// rectangles instead of a band every few rows.
constexpr int kRepaintRows = 48;

// A few rectangles that hold the area: each the bounding box of the area's
// bands whose tops lie within kRepaintRows rows of the first one's. Bands
// do not overlap, so neither do the boxes.
QRegion InFewRectangles(const QRegion& area) {
  QRegion few;
  QRect group;
  for (const QRect& r : area) {
    if (!group.isNull() && r.top() >= group.top() + kRepaintRows) {
      few += group;
      group = QRect();
    }
    group = group.isNull() ? r : group.united(r);
  }
  if (!group.isNull()) few += group;
  return few;
}

}  // namespace

void QtWindow::SetBackgroundColor(ColorRef color) { background_ = ToQColor(color); }

void QtWindow::EnsureImage() {
  if (!client_ || painting_) return;
  const qreal ratio = client_->devicePixelRatioF();
  const QSize pixels = client_->size() * ratio;
  QImage store = StorePixels(pixels, ratio);
  if (!store.isNull() && imageIsStore_ && image_.constBits() == store.constBits() &&
      image_.size() == pixels && image_.bytesPerLine() == store.bytesPerLine()) {
    // Shared with a copy, the image would be detached by the next painter.
    if (!image_.isDetached()) image_ = store;
    return;
  }
  if (store.isNull() && !imageIsStore_ && image_.size() == pixels &&
      image_.devicePixelRatio() == ratio) {
    return;
  }
  // Surfaces still open take a painter on the new image when next they draw.
  dcPainter_.reset();
  imageIsStore_ = !store.isNull();
  if (imageIsStore_) {
    image_ = store;
  } else {
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(background_);
  }
  shownFiguresKnown_ = false;
  // The window class repaints the whole window after every size change.
  invalid_ = ClientQRect();
  erase_ = ClientQRect();
}

void QtWindow::InvalidateRect(std::optional<Rect> area, bool erase) {
  if (destroyed_ || !client_) return;
  const QRect r = area ? ToQRect(*area).intersected(ClientQRect()) : ClientQRect();
  if (r.isEmpty()) return;
  invalid_ += r;
  if (erase) erase_ += r;
  SchedulePaint();
}

void QtWindow::ValidateRect(std::optional<Rect> area) {
  const QRect r = area ? ToQRect(*area) : ClientQRect();
  invalid_ -= r;
  erase_ -= r;
}

void QtWindow::UpdateWindow() {
  if (destroyed_ || !client_ || invalid_.isEmpty()) return;
  PaintPending();
  // Onto the screen at once as well.
  FlushBlits();
  // The paint that the invalidation scheduled would find nothing left to
  // do; the loop need not run it.
  if (paintScheduled_ && invalid_.isEmpty() && blitPending_.isEmpty() && paintTimer_) {
    paintTimer_->stop();
    paintScheduled_ = false;
  }
}

void QtWindow::SchedulePaint() {
  if (paintScheduled_ || destroyed_ || !frame_) return;
  paintScheduled_ = true;
  // As the classic desktop paints once its queue is empty: after what the
  // event loop holds now. A timer of no delay, which UpdateWindow can take
  // back when it has painted everything itself.
  if (!paintTimer_) {
    paintTimer_ = new QTimer(frame_);
    paintTimer_->setSingleShot(true);
    paintTimer_->setInterval(0);
    QObject::connect(paintTimer_, &QTimer::timeout, frame_, [this] {
      paintScheduled_ = false;
      PaintPending();
      FlushBlits();
    });
  }
  paintTimer_->start();
}

void QtWindow::PaintPending() {
  if (painting_ || destroyed_ || !client_ || !client_->isVisible()) return;
  EnsureImage();
  const QRegion invalid = invalid_ & ClientQRect();
  invalid_ = QRegion();
  if (invalid.isEmpty() || image_.isNull()) return;
  // The classic paint step erases the whole update region when any part of
  // it asked for erasing.
  const bool erase = !(erase_ & invalid).isEmpty();
  erase_ = QRegion();
  const qreal ratio = image_.devicePixelRatio();
  painting_ = true;
  dcPainter_.reset();
  // The procedure paints the update region; what it draws is recorded, and
  // drawn once the part of the region that needs it is known.
  PaintRecording recording;
  {
    const QRect box = FromPixels(ToPixels(invalid, ratio).boundingRect(), ratio) & ClientQRect();
    RecordingSurface recorder(recording);
    recording_ = &recording;
    procedure_.Paint(recorder, ToRect(box));
    recording_ = nullptr;
  }
  const QRegion region = AreaToRepaint(invalid, erase, recording);
  if (region.isEmpty()) {
    painting_ = false;
    return;
  }
  // Regions are in the window's units, the images in pixels of the screen.
  // Every pixel the update region touches is painted again whole: a pixel
  // painted in part, as a clip in the window's units would paint it where
  // its edges fall between pixels, would blend differently than in a
  // repaint of the whole window.
  const QRegion pixels = ToPixels(region, ratio);
  const QRect pixelBox = pixels.boundingRect();
  const QRect box = FromPixels(pixelBox, ratio) & ClientQRect();
  // The paint step draws on a picture of just the area it repaints. The
  // rasteriser then works only on that area, not on every pixel of a large
  // figure such as the dial behind a second hand; and what is drawn, the
  // hands drawn through a device context included, lands only inside the
  // update region, as on a classic paint DC. Antialiased edges outside the
  // region are therefore never blended over themselves a second time.
  //
  // The picture's corner lies where a whole number of the window's units is
  // a whole number of pixels, so that everything is drawn on it at the very
  // pixels of a picture of the whole window; at a ratio without such a
  // place nearby, the picture is of the whole window.
  //
  // Where the image is the backing store's, the paint step draws straight
  // into it, clipped to the same pixels: no picture of the area, no copy
  // back, and the pixels drawn are those of a repaint of the whole window.
  const bool direct = imageIsStore_;
  const int grid = PixelGrid(ratio);
  const QPoint origin =
      direct || grid == 0 ? QPoint(0, 0) : QPoint(Floor(box.left(), grid), Floor(box.top(), grid));
  const QPoint pixelOrigin = ToPixels(QRect(origin, QSize(1, 1)), ratio).topLeft();
  const QRect canvas = QRect(pixelOrigin, pixelBox.bottomRight());
  // Erased, the update region starts as the background whatever the image
  // held; only the picture's pixels inside the region are ever drawn on or
  // copied back, so the rest of it need not hold anything.
  QImage part;
  if (!direct) {
    part = erase ? QImage(canvas.size(), image_.format()) : image_.copy(canvas);
    part.setDevicePixelRatio(ratio);
  }
  QImage& canvasImage = direct ? image_ : part;
  {
    QPainter painter(&canvasImage);
    // The clip and the erasing in pixels.
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    const QRegion clip = pixels.translated(-pixelOrigin);
    // Erasing before the clip is set fills each rectangle plainly rather
    // than through the clip's spans. A kept picture drawn first covers the
    // whole region anyway.
    if (erase && !HasKeptPicture(recording.kept)) {
      for (const QRect& r : clip) painter.fillRect(r, background_);
    }
    painter.setClipRegion(clip);
    painter.resetTransform();
    painter.translate(-origin);
    paintPainter_ = &painter;
    PaintStepSurface surface(*this, painter, canvasImage, pixelOrigin, clip);
    for (const auto& step : recording.steps) step(surface, painter);
    paintPainter_ = nullptr;
  }
  const QRegion changed =
      direct ? FromPixels(pixels, ratio) & ClientQRect() : CopyIntoImage(part, pixelOrigin, pixels);
  painting_ = false;
  RequestBlit(changed);
}

QRegion QtWindow::CopyIntoImage(const QImage& part, QPoint origin, const QRegion& pixels) {
  const qreal ratio = image_.devicePixelRatio();
  if (part.format() != image_.format() || image_.depth() != 32) {
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.setClipRegion(pixels);
    painter.drawImage(origin, part);
    return FromPixels(pixels, ratio);
  }
  // Only the pixels that changed are copied and go on to the screen: a
  // second hand's rectangle is mostly the dial as it was. They are gathered
  // in bands of a few rows, each as wide as its changes.
  std::vector<QRect> bands;
  const QRect inImage = image_.rect();
  // The rows are found from the first: asked row by row, the image would
  // check every time whether it is shared.
  uchar* const imageBits = image_.bits();
  const qsizetype imageStride = image_.bytesPerLine();
  const uchar* const partBits = part.constBits();
  const qsizetype partStride = part.bytesPerLine();
  for (const QRect& r : pixels) {
    const QRect target = r & inImage & QRect(origin, part.size());
    if (target.isEmpty()) continue;
    const int width = target.width();
    int bandLeft = INT_MAX;
    int bandRight = -1;
    int bandTop = target.top();
    for (int y = target.top(); y <= target.bottom(); ++y) {
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(partBits + (y - origin.y()) * partStride) +
          (target.left() - origin.x());
      auto* to = reinterpret_cast<std::uint32_t*>(imageBits + y * imageStride) + target.left();
      int first = 0;
      while (first < width && from[first] == to[first]) ++first;
      if (first < width) {
        int last = width - 1;
        while (from[last] == to[last]) --last;
        std::memcpy(to + first, from + first,
                    static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t));
        bandLeft = std::min(bandLeft, target.left() + first);
        bandRight = std::max(bandRight, target.left() + last);
      }
      if ((y - bandTop + 1) == kChangedBandRows || y == target.bottom()) {
        if (bandRight >= 0) bands.emplace_back(QPoint(bandLeft, bandTop), QPoint(bandRight, y));
        bandLeft = INT_MAX;
        bandRight = -1;
        bandTop = y + 1;
      }
    }
  }
  // Added from the top down and from left to right, each band goes at the
  // end of the region instead of being merged into it.
  std::sort(bands.begin(), bands.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  QRegion changed;
  for (const QRect& band : bands) changed += band;
  return FromPixels(changed, ratio);
}

QRegion QtWindow::AreaToRepaint(const QRegion& region, bool erase,
                                const PaintRecording& recording) {
  // The kept picture as it was, and over it only the window's figures: of
  // the update region, only where a figure left or came has to be drawn
  // again. Elsewhere the region shows the picture, or a figure that stayed
  // where it was, before and after.
  const bool figuresOnly = erase && recording.kept != nullptr && recording.onlyFigures;
  const bool narrowed = figuresOnly && shownFiguresKnown_ && HasKeptPicture(recording.kept);
  QRegion area = region;
  if (narrowed) {
    // The figures of one list that the other lacks.
    QRegion changed;
    const auto addMissing = [&changed](const std::vector<Figure>& from,
                                       const std::vector<Figure>& in) {
      for (const Figure& figure : from) {
        if (std::find(in.begin(), in.end(), figure) == in.end()) {
          changed += FigureArea(figure.points);
        }
      }
    };
    addMissing(shownFigures_, recording.figures);
    addMissing(recording.figures, shownFigures_);
    // Repainted over a little more than the changes, in a few rectangles:
    // drawn again, the kept picture and the figures give every pixel there
    // what it shows already, while the rasteriser clips to a few
    // rectangles faster than to many bands, and the screen gets a few
    // rectangles.
    area = InFewRectangles(area & changed) & ClientQRect();
  }
  // What the window shows is known after a repaint of all of it, and after
  // a repaint of just what changed in what was known.
  shownFiguresKnown_ = figuresOnly && (narrowed || (QRegion(ClientQRect()) - region).isEmpty());
  shownFigures_ = recording.figures;
  return area;
}

}  // namespace horalux
