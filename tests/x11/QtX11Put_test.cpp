// The tick's changes put straight onto an X11 window, in an X session that
// the script around this program starts, without a window manager, at
// Qt's scale 1 and 1.5: the server shows the pixels put and only those, a
// flush of Qt's own store afterwards (an exposed area) still shows what the
// tick put, and a window resized gets its ticks as before. The script runs
// them with Qt's store in shared memory, as the program runs where the
// server offers it, and without, where the store keeps a pixmap of its own
// on the server.

#include "platform/qt/QtX11Put.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/qt/QtWindow.h"
#include "platform/qt/QtXcbConnection.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

// What the server shows of window in area, as 32-bit pixels.
QImage Shown(xcb_window_t window, const QRect& area) {
  xcb_connection_t* c = QtXcbConnection();
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(area.x()),
                    static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                    static_cast<uint16_t>(area.height()), ~0u),
      nullptr);
  QImage image;
  if (reply && xcb_get_image_data_length(reply) == area.width() * area.height() * 4) {
    image = QImage(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
      std::memcpy(image.scanLine(y), xcb_get_image_data(reply) + y * area.width() * 4,
                  static_cast<std::size_t>(area.width()) * 4);
    }
  }
  std::free(reply);
  return image;
}

xcb_window_t Id(const QWidget& widget) { return static_cast<xcb_window_t>(widget.winId()); }

bool Exposed(const QWidget& widget) {
  return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// A pattern in which every pixel of the image differs from its neighbours.
QImage Pattern(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0x80));
  }
  return image;
}

TEST(QtX11PutOnX11, PutsThePixelsOfItsRectanglesAndNoOthers) {
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
  // Taller than a request's rows: a narrow column goes in two requests.
  QWidget window;
  window.setGeometry(40, 30, 160, 560);
  window.setAutoFillBackground(true);
  window.show();
  ASSERT_TRUE(PumpUntil([&] { return Exposed(window); }));
  PumpPending();
  // The window's device pixels, under any scale of Qt's own.
  const QRect all(QPoint(), window.size() * window.devicePixelRatioF());
  const QImage before = Shown(Id(window), all);
  ASSERT_FALSE(before.isNull());
  const QImage image = Pattern(all.size());
  QtX11Put put;
  ASSERT_TRUE(put.Takes(image, *window.windowHandle()));
  // A band of the whole width, a small box, a narrow column of every row,
  // and a rectangle reaching beyond the image.
  const QRegion region = QRegion(0, 10, all.width(), 5) + QRegion(30, 40, 7, 9) +
                         QRegion(100, 0, 3, all.height()) +
                         QRegion(all.width() - 10, all.height() - 10, 50, 50);
  put.Put(image, region);
  const QImage shown = Shown(Id(window), all);
  ASSERT_FALSE(shown.isNull());
  int wrong = 0;
  for (int y = 0; y < all.height(); ++y) {
    for (int x = 0; x < all.width(); ++x) {
      const QRgb expected = region.contains(QPoint(x, y)) ? image.pixel(x, y) : before.pixel(x, y);
      if ((shown.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shown.pixel(x, y)
                      << ", not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(QtX11PutOnX11, TakesNeitherATranslucentWindowNorAnImageOfOtherPixels) {
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
  QWidget opaque;
  opaque.setGeometry(40, 30, 100, 80);
  opaque.show();
  QWidget translucent;
  translucent.setAttribute(Qt::WA_TranslucentBackground);
  translucent.setGeometry(240, 30, 100, 80);
  translucent.show();
  ASSERT_TRUE(PumpUntil([&] { return Exposed(opaque) && Exposed(translucent); }));
  QtX11Put put;
  EXPECT_TRUE(put.Takes(QImage(100, 80, QImage::Format_RGB32), *opaque.windowHandle()));
  EXPECT_TRUE(
      put.Takes(QImage(100, 80, QImage::Format_ARGB32_Premultiplied), *opaque.windowHandle()));
  EXPECT_FALSE(put.Takes(QImage(100, 80, QImage::Format_RGB16), *opaque.windowHandle()));
  EXPECT_FALSE(put.Takes(QImage(100, 80, QImage::Format_ARGB32), *opaque.windowHandle()));
  EXPECT_FALSE(
      put.Takes(QImage(100, 80, QImage::Format_ARGB32_Premultiplied), *translucent.windowHandle()));
  // And the opaque window again, once the other was asked of.
  EXPECT_TRUE(put.Takes(QImage(100, 80, QImage::Format_RGB32), *opaque.windowHandle()));
}

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

TEST(QtX11PutOnX11, ATickStaysOnTheScreenThroughAFlushOfQtsOwnStore) {
  ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
  WindowAttributes attributes;
  attributes.className = "HORALUX";
  attributes.caption = "HORALUX";
  attributes.style = WS_OVERLAPPEDWINDOW;
  attributes.x = 50;
  attributes.y = 60;
  attributes.width = 300;
  attributes.height = 260;
  TestProcedure procedure;
  ColorRef face = kRed;
  procedure.paint = [&](DrawingSurface& dc, const Rect& r) { dc.FillRect(r, face); };
  auto window = std::make_unique<QtWindow>(attributes, procedure, [] {});
  window->Setup();
  window->Show(ShowCommand::Normal);
  QWidget& frame = *window->Widget();
  ASSERT_TRUE(PumpUntil([&] { return Exposed(frame); }));
  PumpPending();
  const QRect changed(10, 10, 70, 20);
  // The server's pixel in the middle of the client area's point p.
  const auto colourAt = [&](QPoint p) {
    const QPointF at = (QPointF(window->ClientWidget()->mapTo(&frame, p)) + QPointF(0.5, 0.5)) *
                       frame.devicePixelRatioF();
    const QImage shown = Shown(Id(frame), QRect(at.toPoint(), QSize(1, 1)));
    return shown.isNull() ? QColor() : shown.pixelColor(0, 0);
  };
  ASSERT_EQ(colourAt(changed.center()), QColor(Qt::red));
  // The premise: the tick's changes go past Qt's store.
  auto* store = static_cast<QImage*>(frame.backingStore()->paintDevice());
  ASSERT_TRUE(QtX11Put().Takes(*store, *frame.windowHandle()));

  face = kBlue;
  window->InvalidateRect(Rect{10, 10, 80, 30}, false);
  window->UpdateWindow();
  EXPECT_EQ(colourAt(changed.center()), QColor(Qt::blue));
  EXPECT_EQ(colourAt(QPoint(150, 150)), QColor(Qt::red));

  // The window system exposes the whole window: Qt's store flushes it from
  // what it holds, with no paint.
  frame.backingStore()->flush(QRegion(frame.rect()), frame.windowHandle());
  EXPECT_EQ(colourAt(changed.center()), QColor(Qt::blue));
  EXPECT_EQ(colourAt(QPoint(150, 150)), QColor(Qt::red));

  // Resized, the window has a store made anew; the next tick goes there.
  window->MoveWindow(50, 60, 340, 300, true);
  ASSERT_TRUE(PumpUntil([&] { return frame.backingStore()->size() == frame.size(); }));
  PumpPending();
  face = kRed;
  window->InvalidateRect(Rect{10, 10, 80, 30}, false);
  window->UpdateWindow();
  EXPECT_EQ(colourAt(changed.center()), QColor(Qt::red));
  window.reset();
  PumpPending();
}

}  // namespace
}  // namespace horalux
