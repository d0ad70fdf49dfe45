// The clock face as assistive technology reads it.

#include "platform/qt/QtFaceAccessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace horalux {
namespace {

TEST(QtFaceAccessibleTest, IsNamedClockAndReadsTheTimeWhenAsked) {
  QWidget face;
  MakeAccessibleAsClockFace(&face);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&face);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Clock"));
  EXPECT_EQ(accessible->role(), QAccessible::Graphic);

  const QTime before = QTime::currentTime();
  const QString said = accessible->text(QAccessible::Value);
  const QTime after = QTime::currentTime();
  EXPECT_TRUE(said == QLocale::system().toString(before, QLocale::ShortFormat) ||
              said == QLocale::system().toString(after, QLocale::ShortFormat))
      << said.toStdString();
  EXPECT_EQ(accessible->text(QAccessible::Description), said);

  QAccessibleValueInterface* value = accessible->valueInterface();
  ASSERT_NE(value, nullptr);
  const int seconds = value->currentValue().toInt();
  EXPECT_GE(seconds, QTime(0, 0).secsTo(before));
  EXPECT_LE(seconds, QTime(0, 0).secsTo(QTime::currentTime()));
  EXPECT_EQ(value->maximumValue().toInt(), 86399);
}

TEST(QtFaceAccessibleTest, OtherWidgetsAreLeftAlone) {
  QWidget face;
  MakeAccessibleAsClockFace(&face);
  QWidget other;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&other);
  ASSERT_NE(accessible, nullptr);
  EXPECT_NE(accessible->text(QAccessible::Name), QStringLiteral("Clock"));
  EXPECT_EQ(accessible->valueInterface(), nullptr);
}

// The face tells readers of each new minute, by a timer of its own that
// runs only while assistive technology listens: with none, it would wake
// the clock once a minute for nothing.
TEST(QtFaceAccessibleTest, TheMinuteIsAnnouncedOnlyWhileAReaderListens) {
  QAccessible::setActive(false);
  QWidget face;
  MakeAccessibleAsClockFace(&face);
  auto* timer = face.findChild<QTimer*>(QStringLiteral("horalux-minute-announcer"));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());
  QAccessible::setActive(true);
  EXPECT_TRUE(timer->isActive());
  // Aimed just past the next whole minute; a coarse timer may move that by
  // up to 5 % of its interval, and Qt rounds a long one to a whole second.
  EXPECT_LE(timer->remainingTime(), 60050 * 105 / 100);
  QAccessible::setActive(false);
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace horalux
