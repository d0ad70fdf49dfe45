// A window asked for larger than all the screens together.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/qt/QtWindow.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

QSize AllScreens() {
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all |= screen->geometry();
  return all.size();
}

std::unique_ptr<QtWindow> MakeWindow(TestProcedure& procedure, int x, int y, int w, int h) {
  WindowAttributes attributes;
  attributes.caption = "HORALUX";
  attributes.x = x;
  attributes.y = y;
  attributes.width = w;
  attributes.height = h;
  attributes.menu = "main_menu";
  auto window = std::make_unique<QtWindow>(attributes, procedure, [] {});
  window->Setup();
  return window;
}

// Neither the window nor its client image grows past the screens, however
// large it is asked to be: when created, when moved and sized by the
// program, and shown.
TEST(QtWindowSizeTest, NoWindowOrClientImageIsLargerThanTheScreensTogether) {
  const QSize all = AllScreens();
  ASSERT_FALSE(all.isEmpty());
  const int tooWide = all.width() * 5;
  const int tooHigh = all.height() * 6;
  TestProcedure procedure;
  auto window = MakeWindow(procedure, -tooWide, -tooHigh, tooWide, tooHigh);
  EXPECT_LE(window->WindowRect().Width(), all.width());
  EXPECT_LE(window->WindowRect().Height(), all.height());

  window->Show(ShowCommand::Normal);
  ASSERT_TRUE(PumpUntil([&] { return window->Widget()->windowHandle()->isExposed(); }));
  window->MoveWindow(0, 0, tooWide, tooHigh, true);
  PumpPending();
  EXPECT_LE(window->WindowRect().Width(), all.width());
  EXPECT_LE(window->WindowRect().Height(), all.height());
  const qreal ratio = window->ClientWidget()->devicePixelRatioF();
  const QImage& image = window->ClientImage();
  EXPECT_LE(image.width(), all.width() * ratio);
  EXPECT_LE(image.height(), all.height() * ratio);
  EXPECT_EQ(image.size(), window->ClientWidget()->size() * ratio);
  for (const Message& size : procedure.Of(WM_SIZE)) {
    EXPECT_LE(size.lParam & 0xFFFF, all.width());
    EXPECT_LE((size.lParam >> 16) & 0xFFFF, all.height());
  }
}

}  // namespace
}  // namespace horalux
