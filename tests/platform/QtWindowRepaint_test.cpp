#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QWindow>
#include <array>
#include <memory>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtWindow.h"
#include "tests/platform/QtTestSupport.h"

// The paint step repaints the bounding box of the update region on a
// picture of its own and copies back only the region. These cases hold it
// to leaving every pixel outside the region as it was, erased or not.

namespace horalux {
namespace {

constexpr ColorRef kYellow = Rgb(255, 255, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// The colour of the image's pixel at the middle of the window's pixel
// (x, y), which at a fractional pixel ratio lies within that pixel alone.
QColor PixelAt(const QImage& image, int x, int y) {
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio));
}

class QtWindowRepaintTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    WindowAttributes attributes;
    attributes.className = "HORALUX";
    attributes.caption = "HORALUX";
    attributes.style = WS_OVERLAPPEDWINDOW;
    attributes.x = 50;
    attributes.y = 60;
    attributes.width = 300;
    attributes.height = 260;
    attributes.background = kYellow;
    window_ = std::make_unique<QtWindow>(attributes, procedure_, [] {});
    window_->Setup();
  }
  void TearDown() override {
    window_.reset();
    PumpPending();
  }
  void Show() {
    window_->Show(ShowCommand::Normal);
    ASSERT_TRUE(PumpUntil([&] {
      return window_->Widget()->windowHandle() && window_->Widget()->windowHandle()->isExposed();
    }));
    PumpPending();
  }
  QImage Screen() { return window_->ClientWidget()->grab().toImage(); }

  TestProcedure procedure_;
  std::unique_ptr<QtWindow> window_;
};

TEST_P(QtWindowRepaintTest, AnLShapedRepaintChangesOnlyItsOwnPixels) {
  const bool erase = GetParam();
  ColorRef face = kRed;
  procedure_.paint = [&](DrawingSurface& dc, const Rect& r) {
    dc.FillRect(r, face);
    // A figure across the whole window, drawn through a device context as
    // the hands are: it may land only inside the update region.
    const std::array<Point, 4> hand{Point{0, 0}, Point{200, 0}, Point{200, 200}, Point{0, 200}};
    window_->GetDC()->Polygon(hand, Brush{BrushStyle::Solid, face == kRed ? kRed : kBlue});
  };
  Show();
  face = kBlue;
  // Two rectangles whose bounding box reaches from (10, 10) to (80, 80).
  window_->InvalidateRect(Rect{10, 10, 80, 30}, erase);
  window_->InvalidateRect(Rect{10, 30, 30, 80}, erase);
  window_->UpdateWindow();
  PumpPending();
  for (const QImage& image : {window_->ClientImage(), Screen()}) {
    EXPECT_EQ(PixelAt(image, 15, 15), ToQColor(kBlue));
    EXPECT_EQ(PixelAt(image, 70, 20), ToQColor(kBlue));
    EXPECT_EQ(PixelAt(image, 20, 70), ToQColor(kBlue));
    // Inside the bounding box, outside the region: the old picture stays.
    EXPECT_EQ(PixelAt(image, 50, 50), ToQColor(kRed));
    EXPECT_EQ(PixelAt(image, 79, 79), ToQColor(kRed));
    EXPECT_EQ(PixelAt(image, 30, 30), ToQColor(kRed));
    EXPECT_EQ(PixelAt(image, 5, 5), ToQColor(kRed));
  }
}

INSTANTIATE_TEST_SUITE_P(ErasedOrNot, QtWindowRepaintTest, ::testing::Bool());

}  // namespace
}  // namespace horalux
