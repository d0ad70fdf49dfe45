// The icon the desktop shows for the window: the clock painted small, made
// anew every half minute.

#include <QIcon>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "platform/qt/QtSurface.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {
namespace {

// The icon the desktop shows for the window.
constexpr int kIconPixels = 64;
// How often the icon is made anew: the minute hand moves in it.
constexpr int kIconRefreshMilliseconds = 30000;

}  // namespace

void QtWindow::StartIconRefresh() {
  if (!frame_ || destroyed_) return;
  if (!iconRefresh_) {
    iconRefresh_ = new QTimer(frame_);
    iconRefresh_->setObjectName(QStringLiteral("icon refresh"));
    QObject::connect(iconRefresh_, &QTimer::timeout, frame_, [this] { UpdateIcon(); });
  }
  iconRefresh_->start(kIconRefreshMilliseconds);
  // After the paint the first showing asked for.
  QMetaObject::invokeMethod(
      frame_, [this] { UpdateIcon(); }, Qt::QueuedConnection);
}

void QtWindow::UpdateIcon() {
  if (destroyed_ || !frame_ || !client_ || painting_ || client_->size().isEmpty()) return;
  // A paint step of its own, of the whole client area, into a picture: the
  // window's image may be behind while the minimised window gets no paint
  // events. A larger window is painted smaller, at twice the icon's size,
  // since the icon shows no more of it: the face in full every half minute
  // would cost more than all the ticks between.
  constexpr int kLargest = 2 * kIconPixels;
  const QSize client = client_->size();
  const QSize size =
      client.width() > kLargest || client.height() > kLargest
          ? client.scaled(kLargest, kLargest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
          : client;
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(background_);
  painting_ = true;
  dcPainter_.reset();
  {
    QPainter painter(&picture);
    if (size != client) {
      painter.scale(static_cast<qreal>(size.width()) / client.width(),
                    static_cast<qreal>(size.height()) / client.height());
    }
    paintPainter_ = &painter;
    QtSurface surface(painter);
    procedure_.Paint(surface, ClientRect());
    paintPainter_ = nullptr;
  }
  painting_ = false;

  QPixmap icon(kIconPixels, kIconPixels);
  icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio);
    const QRect place(
        QPoint((kIconPixels - fitted.width()) / 2, (kIconPixels - fitted.height()) / 2), fitted);
    painter.drawImage(place, picture);
  }
  icon_ = icon.toImage();
  frame_->setWindowIcon(QIcon(icon));
}

}  // namespace horalux
