// The icon the desktop shows for the window: the clock's dial painted small,
// cropped to the face's circle and transparent outside it, at each of the
// sizes a desktop shows icons at. It is sent to the window manager only when
// its picture has changed.

#include <QIcon>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "platform/qt/QtSurface.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowWidgets.h"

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

}  // namespace

void QtWindow::StartIconRefresh() {
  if (!frame_ || destroyed_) return;
  // After the paint the first showing asked for.
  QMetaObject::invokeMethod(
      frame_, [this] { UpdateIcon(); }, Qt::QueuedConnection);
}

void QtWindow::UpdateIcon() {
  if (destroyed_ || !frame_ || !client_ || painting_ || client_->size().isEmpty()) return;
  const QSize client = client_->size();
  const QRectF dial = DialOf(client);
  if (dial.width() < 1) return;
  // A paint step of its own, of the dial only, straight at the largest
  // icon's size: the window's image may be behind while the minimised
  // window gets no paint events. The window counts as minimised for it, so
  // the clock draws no second hand, which would change the picture every
  // second.
  QImage picture(kLargestIcon, kLargestIcon, QImage::Format_ARGB32_Premultiplied);
  picture.fill(background_);
  painting_ = true;
  paintingIcon_ = true;
  dcPainter_.reset();
  {
    QPainter painter(&picture);
    const double scale = kLargestIcon / dial.width();
    painter.scale(scale, scale);
    painter.translate(-dial.topLeft());
    painter.setClipRect(dial);
    paintPainter_ = &painter;
    QtSurface surface(painter);
    procedure_.Paint(surface, ClientRect());
    paintPainter_ = nullptr;
  }
  paintingIcon_ = false;
  painting_ = false;
  {
    // Transparent outside the circle, its edge blended.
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
      disc.drawEllipse(QRectF(0, 0, kLargestIcon, kLargestIcon));
    }
    painter.drawImage(0, 0, mask);
  }
  // The window manager is told only of a picture it has not had yet:
  // each new icon is a property it reads and scales anew.
  if (picture == icon_) return;
  icon_ = picture;
  QIcon icon;
  for (int size : kIconSizes) {
    icon.addPixmap(QPixmap::fromImage(
        size == kLargestIcon
            ? picture
            : picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
  frame_->setWindowIcon(icon);
  ++iconsSent_;
}

}  // namespace horalux
