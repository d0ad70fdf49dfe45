#pragma once

// The icon the desktop shows for a window: the clock's dial painted small,
// cropped to the face's circle and transparent outside it, at each of the
// sizes a desktop shows icons at. It goes to the window manager only when
// its picture has changed.

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>

class QPainter;
class QWidget;

namespace horalux {

struct QtFillTarget;

class QtWindowIcon {
 public:
  // The picture of the dial of a client area of that size, painted by
  // paint on a painter scaled and clipped to the dial, on background, at
  // the largest icon's size; null when the dial is too small to show. Paint
  // is given the picture as a target of the paint step's own fill as well.
  static QImage Paint(QSize client, const QColor& background,
                      const std::function<void(QPainter&, const QtFillTarget&)>& paint);
  // Gives window picture as its icon, unless it has that picture already.
  void Offer(const QImage& picture, QWidget& window);
  // The icon last sent, at its largest size; null before the first.
  const QImage& Last() const { return last_; }
  // How many icons have gone to the desktop.
  int Sent() const { return sent_; }

 private:
  QImage last_;
  int sent_ = 0;
};

}  // namespace horalux
