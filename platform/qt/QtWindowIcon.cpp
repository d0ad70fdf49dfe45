// The icon the desktop shows for the window: the clock's dial painted small,
// cropped to the face's circle and transparent outside it, at each of the
// sizes a desktop shows icons at. It is sent to the window manager only when
// its picture has changed.

#include "platform/qt/QtWindowIcon.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/qt/QtPolygonFill.h"

namespace horalux {
namespace {

// The sizes of the icon, in pixels: those of the icon themes, up to the
// largest a desktop asks for.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kLargestIcon = 256;

// The dial's circle in the client area: centred as the face is, with the
// face's radius, 90 % of half the smaller side.
QRectF DialOf(const QSize& client) {
  const double radius = std::min(client.width(), client.height()) / 2.0 * 0.9;
  const QPointF centre(client.width() / 2, client.height() / 2);
  return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

// A pixel's share of the disc given by its squared distance from the
// centre: whole within half a pixel inside the circle (whole), nothing
// beyond half a pixel outside (none), and measured between.
int ShareOfDisc(double squared, double radius, double whole, double none) {
  if (squared <= whole) return 256;
  if (squared >= none) return 0;
  const double inside = std::clamp(radius - std::sqrt(squared) + 0.5, 0.0, 1.0);
  return static_cast<int>(std::lround(inside * 256));
}

// Makes picture transparent outside the circle it is drawn in, its edge
// blended by how much of each pixel lies inside. Worked out here, pixel by
// pixel: a disc blended over it by QPainter would be blended on Qt's worker
// threads, which start for that and stay for half a minute. Each row is
// walked in from both ends at once, which lie alike about the centre, up
// to the first pixel wholly inside; the pixels between are left as they
// are.
void CropToCircle(QImage& picture) {
  const int width = picture.width();
  const double radius = width / 2.0;
  const double whole = (radius - 0.5) * (radius - 0.5);
  const double none = (radius + 0.5) * (radius + 0.5);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const double dy = y + 0.5 - radius;
    for (int x = 0; x < (width + 1) / 2; ++x) {
      const double dx = x + 0.5 - radius;
      const int part = ShareOfDisc(dx * dx + dy * dy, radius, whole, none);
      if (part == 256) break;
      // Premultiplied: every channel takes the pixel's share of the disc.
      const auto take = [part](QRgb& p) {
        p = qRgba(qRed(p) * part >> 8, qGreen(p) * part >> 8, qBlue(p) * part >> 8,
                  qAlpha(p) * part >> 8);
      };
      take(row[x]);
      if (width - 1 - x != x) take(row[width - 1 - x]);
    }
  }
}

// The icon's pictures, handed out as they are. Qt's own engine puts every
// picture it hands out into the process's pixmap cache, where the pictures
// of icons long replaced stay until the cache is full: the clock, whose
// icon changes every minute, grew by its 10 MB that way within the hour.
// The pictures go from small to large.
class PictureIconEngine final : public QIconEngine {
 public:
  explicit PictureIconEngine(std::vector<QPixmap> pictures) : pictures_(std::move(pictures)) {}

  // The picture of that size, or the next larger one scaled to it; asked
  // for more than the largest, the largest, as Qt's own icons do.
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    for (const QPixmap& picture : pictures_) {
      if (picture.width() >= size.width() && picture.height() >= size.height()) {
        if (picture.size() == size) return picture;
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
    }
    return pictures_.empty() ? QPixmap() : pictures_.back();
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const QPixmap& picture : pictures_) sizes.append(picture.size());
    return sizes;
  }
  QIconEngine* clone() const override { return new PictureIconEngine(pictures_); }
  QString key() const override { return QStringLiteral("horalux-picture"); }

 private:
  std::vector<QPixmap> pictures_;
};

}  // namespace

QImage QtWindowIcon::Paint(QSize client, const QColor& background,
                           const std::function<void(QPainter&, const QtFillTarget&)>& paint) {
  const QRectF dial = DialOf(client);
  if (dial.width() < 1) return QImage();
  // Straight at the largest icon's size.
  QImage picture(kLargestIcon, kLargestIcon, QImage::Format_ARGB32_Premultiplied);
  picture.fill(background);
  {
    QPainter painter(&picture);
    const double scale = kLargestIcon / dial.width();
    painter.scale(scale, scale);
    painter.translate(-dial.topLeft());
    painter.setClipRect(dial);
    // The dial covers the whole picture.
    const QRegion whole(picture.rect());
    paint(painter, QtFillTarget{picture, QPoint(0, 0), whole, picture.rect()});
  }
  CropToCircle(picture);
  return picture;
}

void QtWindowIcon::Offer(const QImage& picture, QWidget& window) {
  // The window manager is told only of a picture it has not had yet:
  // each new icon is a property it reads and scales anew.
  if (picture == last_) return;
  last_ = picture;
  // From large to small, each picture scaled down from the smallest one
  // made that is at least twice its size: as smooth as from the largest,
  // for a fraction of the pixels read.
  std::vector<QImage> made{picture};
  for (auto size = std::rbegin(kIconSizes) + 1; size != std::rend(kIconSizes); ++size) {
    const auto from = std::find_if(made.rbegin(), made.rend(),
                                   [&](const QImage& m) { return m.width() >= 2 * *size; });
    made.push_back((from == made.rend() ? made.front() : *from)
                       .scaled(*size, *size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  std::vector<QPixmap> pictures;
  for (auto m = made.rbegin(); m != made.rend(); ++m) pictures.push_back(QPixmap::fromImage(*m));
  window.setWindowIcon(QIcon(new PictureIconEngine(std::move(pictures))));
  ++sent_;
}

}  // namespace horalux
