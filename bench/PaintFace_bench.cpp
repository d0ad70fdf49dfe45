// Painting the face onto an image with the Qt drawing layer: the whole face,
// as after a resize, and the rectangle a moving second hand invalidates, as
// every second.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench/BenchApplication.h"
#include "bench/BenchDesigns.h"
#include "design/PaintFace.h"
#include "platform/qt/QtSurface.h"

namespace horalux::bench {
namespace {

// Counts the figures drawn and hands them on.
class CountingSurface final : public DrawingSurface {
 public:
  // Keeps a reference only, so the target must outlive this surface; in Paint it is declared first
  // and so destroyed last.
  explicit CountingSurface(DrawingSurface& target) : target_(target) {}
  int count = 0;

  void Ellipse(const Rect& b, const Pen& p, const Brush& br) override {
    ++count;
    target_.Ellipse(b, p, br);
  }
  void Rectangle(const Rect& b, const Pen& p, const Brush& br) override {
    ++count;
    target_.Rectangle(b, p, br);
  }
  void RoundRect(const Rect& b, int w, int h, const Pen& p, const Brush& br) override {
    ++count;
    target_.RoundRect(b, w, h, p, br);
  }
  void Polyline(std::span<const Point> pts, const Pen& p, const Brush& br) override {
    ++count;
    target_.Polyline(pts, p, br);
  }
  // Adds one to the count however many polygons c divides the points into, so the count is of
  // figures, not outlines.
  void PolyPolygon(std::span<const Point> pts, std::span<const int> c, const Pen& p,
                   const Brush& br) override {
    ++count;
    target_.PolyPolygon(pts, c, p, br);
  }
  void Polygon(std::span<const Point> pts, const Brush& br) override {
    ++count;
    target_.Polygon(pts, br);
  }
  // These three pass through uncounted: a figure drawn by them alone would not show in count.
  void MoveTo(int x, int y) override { target_.MoveTo(x, y); }
  void LineTo(int x, int y) override { target_.LineTo(x, y); }
  void FillRect(const Rect& r, ColorRef c) override { target_.FillRect(r, c); }

 private:
  DrawingSurface& target_;
};

// Left and top are 0, so right and bottom serve directly as the image's width and height in Paint.
constexpr Rect kClient{0, 0, 600, 600};

void Paint(benchmark::State& state, const Rect& paintRect) {
  EnsureApplication();
  const auto design = MakeBenchDesign(RichFace());
  // Has to precede the loop, which paints the shapes built here; kept outside it so that building
  // is not timed.
  BuildFace(*design, kClient);
  QImage image(kClient.right, kClient.bottom, QImage::Format_RGB32);
  // A new QImage's pixels are uninitialised. They are filled once only, so each later pass paints
  // over the one before.
  image.fill(Qt::white);
  QPainter painter(&image);
  QtSurface surface(painter);
  CountingSurface counting(surface);
  for (auto _ : state) {
    // Reset on each pass, so that shapes_drawn reports a single pass and not a total that grows
    // with the iterations.
    counting.count = 0;
    PaintFace(design->FaceShapes(), counting, paintRect);
  }
  state.counters["shapes_drawn"] = counting.count;
  state.counters["shapes"] = static_cast<double>(design->FaceShapes().size());
}

void BM_PaintFace_Whole(benchmark::State& state) { Paint(state, kClient); }
BENCHMARK(BM_PaintFace_Whole)->Unit(benchmark::kMicrosecond);

// The second hand moving from 10 to 11 seconds past.
void BM_PaintFace_SecondHandRect(benchmark::State& state) {
  ClockHand hand = SecondHand();
  hand.Layout(kClient);
  // The first call gives the second a place to move from, one step of 6 degrees back; the
  // rectangle is read only after both.
  hand.SetPosition(10);
  hand.SetPosition(11);
  state.SetLabel("rect " + std::to_string(hand.InvalidRect().Width()) + "x" +
                 std::to_string(hand.InvalidRect().Height()));
  Paint(state, hand.InvalidRect());
}
BENCHMARK(BM_PaintFace_SecondHandRect)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horalux::bench
