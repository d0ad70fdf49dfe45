#include "platform/qt/QtFontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QFontMetrics>
#include <QString>
#include <system_error>

namespace horalux {

void QtFontWarmUp::Start() {
  if (configuration_.joinable()) return;
  try {
    configuration_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself, as it would anyway.
  }
}

void QtFontWarmUp::StartMenuFont(const QFont& menuFont) {
  if (menuFont_.joinable()) return;
  // A font of the thread's own: fonts that share their data with the
  // window's would keep the thread's font engines in it.
  const QString family = menuFont.family();
  const double points = menuFont.pointSizeF();
  try {
    menuFont_ = std::thread([family, points] {
      QFont font(family);
      if (points > 0) font.setPointSizeF(points);
      QFontMetrics(font).horizontalAdvance(QStringLiteral("Settings"));
    });
  } catch (const std::system_error&) {
    // Without a thread the menu bar makes the database, as it would anyway.
  }
}

QtFontWarmUp::~QtFontWarmUp() {
  if (configuration_.joinable()) configuration_.join();
  if (menuFont_.joinable()) menuFont_.join();
}

}  // namespace horalux
