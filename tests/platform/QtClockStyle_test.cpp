#include "platform/qt/QtClockStyle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>

// The clock's style holds back only the menu bar's icon for menus that do
// not fit: made with the menu bar, before the first frame, it reads no
// picture; shown, it is the desktop style's own.

namespace horalux {
namespace {

// Whether an image-format plugin is mapped into this test program, which
// runs each case in a process of its own.
bool ImagePluginLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("/imageformats/");
}

TEST(QtClockStyleTest, TheExtensionIconReadsNoPictureUntilItIsDrawn) {
  ASSERT_FALSE(ImagePluginLoaded()) << "a plugin was loaded before the case";
  QtClockStyle style;
  const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  EXPECT_FALSE(icon.isNull());
  EXPECT_FALSE(ImagePluginLoaded());
}

TEST(QtClockStyleTest, TheExtensionIconDrawnIsTheDesktopStylesOwn) {
  QtClockStyle style;
  const QImage drawn = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                           .pixmap(QSize(16, 16))
                           .toImage();
  const QImage own = style.baseStyle()
                         ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                         .pixmap(QSize(16, 16))
                         .toImage();
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(drawn, own);
}

TEST(QtClockStyleTest, OtherIconsAreTheDesktopStylesOwn) {
  QtClockStyle style;
  const QImage drawn =
      style.standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(32, 32)).toImage();
  const QImage own =
      style.baseStyle()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(32, 32)).toImage();
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(drawn, own);
}

}  // namespace
}  // namespace horalux
