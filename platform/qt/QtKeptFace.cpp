#include "platform/qt/QtKeptFace.h"

#include <QPainter>

#include "platform/qt/QtPolygonFill.h"
#include "platform/qt/QtSurface.h"

namespace horalux {

void QtKeptFace::SetKeeping(bool keep) {
  keeping_ = keep;
  if (!keep) Drop();
}

bool QtKeptFace::Has(const std::shared_ptr<const Picture::Content>& content, const QImage& like,
                     const QColor& background) const {
  return keeping_ && content && !content->empty() && content_ &&
         (content_ == content || *content_ == *content) && !image_.isNull() &&
         image_.size() == like.size() && image_.devicePixelRatio() == like.devicePixelRatio() &&
         background_ == background;
}

const QImage* QtKeptFace::Keep(const Picture& picture, const QImage& like, const QColor& background,
                               const Rect& client) {
  if (!keeping_ || !picture.HasContent() || like.isNull()) {
    Drop();
    return nullptr;
  }
  if (Has(picture.SharedContent(), like, background)) return &image_;
  // Drawn as a repaint of the whole client area would draw it: the same
  // pixels, ratio and background. The old picture goes first, so that two
  // are never held at once.
  Drop();
  image_ = QImage(like.size(), like.format());
  image_.setDevicePixelRatio(like.devicePixelRatio());
  image_.fill(background);
  {
    QPainter painter(&image_);
    // With the paint step's own fill, as the step fills the face where
    // nothing is kept.
    const QRegion whole(image_.rect());
    const QtFillTarget fill{image_, QPoint(0, 0), whole, image_.rect()};
    QtSurface surface(painter, &fill);
    picture.Draw(surface, client);
  }
  content_ = picture.SharedContent();
  background_ = background;
  return &image_;
}

void QtKeptFace::Drop() {
  image_ = QImage();
  content_.reset();
}

}  // namespace horalux
