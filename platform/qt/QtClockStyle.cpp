#include "platform/qt/QtClockStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace horalux {
namespace {

// An icon of the style that is asked of the style when it is first drawn.
class DeferredIconEngine final : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap icon)
      : style_(style), icon_(icon) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Answered without loading the icon, so a mere null test does not bring on the read that is
  // being put off; it stays false even if the style turns out to have no such icon.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("horalux-deferred"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!loaded_) {
      // Set before the lookup, so a failed one is not repeated: the icon then stays empty.
      loaded_ = true;
      if (auto* proxy = qobject_cast<const QProxyStyle*>(style_.data())) {
        // The base style is asked, not the proxy, whose own standardIcon would only hand back
        // another deferred icon.
        loadedIcon_ = proxy->baseStyle()->standardIcon(icon_);
      }
    }
    return loadedIcon_;
  }

  // Becomes null when the style is destroyed, so an icon that outlives it draws nothing instead of
  // reaching a dead object.
  QPointer<const QStyle> style_;
  QStyle::StandardPixmap icon_;
  bool loaded_ = false;
  QIcon loadedIcon_;
};

}  // namespace

QIcon QtClockStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (icon == SP_ToolBarHorizontalExtensionButton) {
    return QIcon(new DeferredIconEngine(this, icon));
  }
  return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace horalux
