#pragma once

#include <QProxyStyle>

namespace horalux {

// The application's style: the desktop's own, as Qt chooses it (or as the
// user asks with -style or QT_STYLE_OVERRIDE), drawing everything as that
// style does. Only its icon for a menu bar too narrow for its menus is
// read when it is first shown, not when the menu bar is made: reading a
// picture makes Qt load every image-format plugin it has, and the clock's
// menu bar, made before the first frame, is wide enough almost always.
class QtClockStyle final : public QProxyStyle {
 public:
  QtClockStyle() = default;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace horalux
