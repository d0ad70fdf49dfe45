#include "platform/qt/QtFontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QFontMetrics>
#include <QString>
#include <system_error>

namespace horalux {

void QtFontWarmUp::Start() {
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself, as it would anyway.
  }
}

QtFontWarmUp::~QtFontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

void QtMenuFontWarmUp::Start(const QFont& menuFont) {
  if (thread_.joinable()) return;
  // A font of the thread's own: fonts that share their data with the
  // window's would keep the thread's font engines in it.
  const QString family = menuFont.family();
  const double points = menuFont.pointSizeF();
  try {
    thread_ = std::thread([family, points] {
      QFont font(family);
      if (points > 0) font.setPointSizeF(points);
      QFontMetrics(font).horizontalAdvance(QStringLiteral("Settings"));
    });
  } catch (const std::system_error&) {
    // Without a thread the menu bar makes the database, as it would anyway.
  }
}

QtMenuFontWarmUp::~QtMenuFontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace horalux
