// The icon the desktop shows for the window: the clock's dial painted small,
// cropped to the face's circle and transparent outside it, at each of the
// sizes a desktop shows icons at. It is sent to the window manager only when
// its picture has changed.

#include "platform/qt/QtWindowIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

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
// blended.
void CropToCircle(QImage& picture) {
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  QImage mask(picture.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter disc(&mask);
    disc.setRenderHint(QPainter::Antialiasing);
    disc.setPen(Qt::NoPen);
    disc.setBrush(Qt::black);
    disc.drawEllipse(QRectF(0, 0, picture.width(), picture.height()));
  }
  painter.drawImage(0, 0, mask);
}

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
  QIcon icon;
  for (int size : kIconSizes) {
    icon.addPixmap(QPixmap::fromImage(
        size == kLargestIcon
            ? picture
            : picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
  window.setWindowIcon(icon);
  ++sent_;
}

}  // namespace horalux
