// The connection to the X server takes a whole tick of the full-screen
// clock in one write, in an X session that the script around this program
// starts.

#include "platform/qt/QtDisplaySendBuffer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

// The changed pixels of one tick at 3840 x 2160 with a second hand, as the
// tick sends them on the connection, rounded up.
constexpr int kFullScreenTickBytes = 96 * 1024;

TEST(QtDisplaySendBufferOnX11, TakesAFullScreenTickWithoutWaiting) {
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
  WidenDisplaySendBuffer();
  // A Unix socket takes more while less than a quarter of its buffer
  // waits unread.
  EXPECT_GE(DisplaySendBufferBytes() / 4, kFullScreenTickBytes);
  // Asked again, it stays as it is.
  const int widened = DisplaySendBufferBytes();
  WidenDisplaySendBuffer();
  EXPECT_EQ(DisplaySendBufferBytes(), widened);
}

}  // namespace
}  // namespace horalux
