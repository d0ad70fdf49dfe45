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
#include <vector>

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

// Makes picture transparent outside the circle it is drawn in, its edge
// blended by how much of each pixel lies inside. Worked out here, pixel by
// pixel: a disc blended over it by QPainter would be blended on Qt's worker
// threads, which start for that and stay for half a minute.
void CropToCircle(QImage& picture) {
  const double radius = picture.width() / 2.0;
  // Wholly inside the circle within half a pixel of its centre, wholly
  // outside beyond; only the pixels between are measured.
  const double whole = (radius - 0.5) * (radius - 0.5);
  const double none = (radius + 0.5) * (radius + 0.5);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const double dy = y + 0.5 - radius;
    for (int x = 0; x < picture.width(); ++x) {
      const double dx = x + 0.5 - radius;
      const double squared = dx * dx + dy * dy;
      if (squared <= whole) continue;
      if (squared >= none) {
        row[x] = 0;
        continue;
      }
      // Premultiplied: every channel takes the pixel's share of the disc.
      const double inside = std::clamp(radius - std::sqrt(squared) + 0.5, 0.0, 1.0);
      const auto part = static_cast<int>(std::lround(inside * 256));
      const QRgb p = row[x];
      row[x] = qRgba(qRed(p) * part >> 8, qGreen(p) * part >> 8, qBlue(p) * part >> 8,
                     qAlpha(p) * part >> 8);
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
                           const std::function<void(QPainter&)>& paint) {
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
    paint(painter);
  }
  CropToCircle(picture);
  return picture;
}

void QtWindowIcon::Offer(const QImage& picture, QWidget& window) {
  // The window manager is told only of a picture it has not had yet:
  // each new icon is a property it reads and scales anew.
  if (picture == last_) return;
  last_ = picture;
  std::vector<QPixmap> pictures;
  for (int size : kIconSizes) {
    pictures.push_back(QPixmap::fromImage(
        size == kLargestIcon
            ? picture
            : picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
  window.setWindowIcon(QIcon(new PictureIconEngine(std::move(pictures))));
  ++sent_;
}

}  // namespace horalux
