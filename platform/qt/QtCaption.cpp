#include "platform/qt/QtCaption.h"

#include <QString>
#include <QWidget>

namespace horalux {

void QtCaption::ShowOn(QWidget& window) const {
  // "[*]" is Qt's mark for a modified document; doubled, it shows as itself.
  const QString caption = QString::fromStdString(Displayed());
  QString title = caption;
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  window.setWindowTitle(title);
  // The title of the minimised window is the caption too (the date, while
  // the clock is minimised); the desktop may show it under the icon.
  window.setWindowIconText(caption);
}

}  // namespace horalux
