// A measuring stick for the cost of running, not part of the clock: the
// least an X11 program does to show the default design's three hands once
// a second. It talks to the server through xcb, draws with pixman, wakes
// once a second on the wall clock's second (a timerfd), keeps the face in
// a picture of its own, and on each tick copies the face back only where a
// moving hand left or came, draws the three hands antialiased there and
// sends that rectangle to the server. Nothing else runs: no toolkit, no
// event loop but poll. cpu_vs_xclock.sh measures it beside the clock, so
// that the clock's cost can be held against the floor of a clock on X11.
//
// Geometry as the clock's own: x to the right, y down, dial position 0 at
// twelve o'clock and positions growing clockwise, 6 degrees apart.

#include <pixman.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace {

constexpr int kSize = 350;
constexpr double kRadius = 100;  // design units of the default design
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x;
  double y;
};

struct Hand {
  std::vector<Point> outline;  // one side, from the tail to the tip
  std::uint32_t argb;
};

// The default design's hands (clocks/default.clock).
const std::array<Hand, 3> kHands = {{
    {{{-6.5, 0},
      {-5.9, 2.72},
      {-4.22, 4.94},
      {-1.77, 6.26},
      {1.01, 6.42},
      {3.61, 5.41},
      {5.54, 3.4},
      {44, 2.6},
      {52, 0}},
     0xFF1A1A1A},
    {{{-5, 0},
      {-4.32, 2.52},
      {-2.46, 4.35},
      {0.07, 5},
      {2.58, 4.28},
      {4.39, 2.4},
      {74, 1.7},
      {82, 0}},
     0xFF1A1A1A},
    {{{-19.6, 0},
      {-18.67, 2.42},
      {-16.35, 3.58},
      {-13.85, 2.89},
      {-12.47, 0.7},
      {-2.71, 0.7},
      {-1.71, 2.21},
      {0, 2.8},
      {1.71, 2.21},
      {2.71, 0.7},
      {88, 0.7},
      {89, 0}},
     0xFFD01E1E},
}};

double Scale() { return kSize / (kRadius * 2) * 0.9; }

// The hand's polygon on the screen at a dial position: the outline, then
// its mirror image back to the tail.
std::vector<Point> HandPolygon(const Hand& hand, int position) {
  const double angle = (6.0 * position - 90.0) * kPi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle), k = Scale();
  std::vector<Point> side = hand.outline;
  for (std::size_t i = hand.outline.size() - 1; i-- > 0;) {
    side.push_back({hand.outline[i].x, -hand.outline[i].y});
  }
  std::vector<Point> out;
  for (const Point& p : side) {
    out.push_back({kSize / 2.0 + k * (p.x * c - p.y * s), kSize / 2.0 + k * (p.x * s + p.y * c)});
  }
  return out;
}

pixman_box32_t Bounds(const std::vector<Point>& polygon) {
  pixman_box32_t box{kSize, kSize, 0, 0};
  for (const Point& p : polygon) {
    box.x1 = std::min<int>(box.x1, static_cast<int>(std::floor(p.x)) - 1);
    box.y1 = std::min<int>(box.y1, static_cast<int>(std::floor(p.y)) - 1);
    box.x2 = std::max<int>(box.x2, static_cast<int>(std::ceil(p.x)) + 1);
    box.y2 = std::max<int>(box.y2, static_cast<int>(std::ceil(p.y)) + 1);
  }
  return box;
}

std::vector<pixman_triangle_t> Fan(const std::vector<Point>& polygon, Point centre) {
  std::vector<pixman_triangle_t> triangles;
  auto fixed = [](double v) { return pixman_double_to_fixed(v); };
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    triangles.push_back(
        {{fixed(centre.x), fixed(centre.y)}, {fixed(a.x), fixed(a.y)}, {fixed(b.x), fixed(b.y)}});
  }
  return triangles;
}

pixman_image_t* Solid(std::uint32_t argb) {
  const pixman_color_t color{static_cast<std::uint16_t>(((argb >> 16) & 0xFF) * 257),
                             static_cast<std::uint16_t>(((argb >> 8) & 0xFF) * 257),
                             static_cast<std::uint16_t>((argb & 0xFF) * 257), 0xFFFF};
  return pixman_image_create_solid_fill(&color);
}

// Fills a polygon that every ray from centre crosses once, as a fan of
// antialiased triangles, over the whole target.
void Fill(pixman_image_t* target, const std::vector<Point>& polygon, Point centre,
          std::uint32_t argb) {
  const std::vector<pixman_triangle_t> triangles = Fan(polygon, centre);
  pixman_image_t* source = Solid(argb);
  pixman_composite_triangles(PIXMAN_OP_OVER, source, target, PIXMAN_a8, 0, 0, 0, 0,
                             static_cast<int>(triangles.size()), triangles.data());
  pixman_image_unref(source);
}

// A polygon as horizontal trapezoids, even-odd: the band between each two
// neighbouring vertex heights holds the stretches between the edges that
// cross it, paired from the left. Each pixel row of the polygon is then
// rasterised about once, where a fan of triangles from one point would
// walk each long thin triangle over all the rows it spans.
std::vector<pixman_trapezoid_t> Trapezoids(const std::vector<Point>& polygon) {
  std::vector<double> heights;
  for (const Point& p : polygon) heights.push_back(p.y);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  auto fixed = [](double v) { return pixman_double_to_fixed(v); };
  std::vector<pixman_trapezoid_t> traps;
  for (std::size_t band = 0; band + 1 < heights.size(); ++band) {
    const double top = heights[band], bottom = heights[band + 1], middle = (top + bottom) / 2;
    std::vector<std::pair<double, std::size_t>> crossing;  // x at the middle, edge
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const Point& a = polygon[i];
      const Point& b = polygon[(i + 1) % polygon.size()];
      if ((a.y <= middle) == (b.y <= middle)) continue;
      crossing.push_back({a.x + (middle - a.y) * (b.x - a.x) / (b.y - a.y), i});
    }
    std::sort(crossing.begin(), crossing.end());
    for (std::size_t k = 0; k + 1 < crossing.size(); k += 2) {
      auto line = [&](std::size_t i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        return pixman_line_fixed_t{{fixed(a.x), fixed(a.y)}, {fixed(b.x), fixed(b.y)}};
      };
      traps.push_back(
          {fixed(top), fixed(bottom), line(crossing[k].second), line(crossing[k + 1].second)});
    }
  }
  return traps;
}

// Fills a polygon only inside box: its coverage is worked out in a mask of
// the box's size, so a tick costs what its area costs, not what the hand's.
void FillIn(pixman_image_t* target, pixman_box32_t box, const std::vector<Point>& polygon,
            std::uint32_t argb) {
  const int w = box.x2 - box.x1, h = box.y2 - box.y1;
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0);
  for (const pixman_trapezoid_t& trap : Trapezoids(polygon)) {
    pixman_rasterize_trapezoid(mask, &trap, -box.x1, -box.y1);
  }
  pixman_image_t* source = Solid(argb);
  pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, 0, 0, 0, 0, box.x1, box.y1, w, h);
  pixman_image_unref(source);
  pixman_image_unref(mask);
}

std::vector<Point> Circle(double r) {
  std::vector<Point> points;
  for (int i = 0; i < 128; ++i) {
    const double a = 2 * kPi * i / 128;
    points.push_back({kSize / 2.0 + r * std::cos(a), kSize / 2.0 + r * std::sin(a)});
  }
  return points;
}

// The face of the default design: a dial with a rim, and the minute and
// hour marks.
void DrawFace(pixman_image_t* face) {
  const pixman_color_t background{224 * 257, 224 * 257, 224 * 257, 0xFFFF};
  const pixman_rectangle16_t all{0, 0, kSize, kSize};
  pixman_image_fill_rectangles(PIXMAN_OP_SRC, face, &background, 1, &all);
  const Point centre{kSize / 2.0, kSize / 2.0};
  Fill(face, Circle(101.5 * Scale()), centre, 0xFF2B2B2B);
  Fill(face, Circle(98.5 * Scale()), centre, 0xFFFFFFFF);
  for (int k = 0; k < 60; ++k) {
    const bool hour = k % 5 == 0;
    const double half = hour ? 1.9 : 0.45, inner = hour ? 77 : 88;
    const Hand mark{{{inner, 0}, {inner, half}, {93, half}, {93, 0}}, 0};
    const std::vector<Point> polygon = HandPolygon(mark, k);
    Point middle{0, 0};
    for (const Point& p : polygon)
      middle = {middle.x + p.x / polygon.size(), middle.y + p.y / polygon.size()};
    Fill(face, polygon, middle, 0xFF202020);
  }
}

std::array<int, 3> Positions() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {(local.tm_hour % 12) * 5 + local.tm_min / 12, local.tm_min, local.tm_sec};
}

class NativeClock {
 public:
  NativeClock() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
      std::fprintf(stderr, "native_clock: no X display\n");
      std::exit(1);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, kSize, kSize,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      values);
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
    depth_ = screen->root_depth;
    face_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSize, kSize, nullptr, 0);
    back_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSize, kSize, nullptr, 0);
    DrawFace(face_);
    positions_ = Positions();
    Compose({0, 0, kSize, kSize});
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }

  // Draws the area of the window anew: the face, then the hands over it.
  void Compose(pixman_box32_t box) {
    pixman_image_composite32(PIXMAN_OP_SRC, face_, nullptr, back_, box.x1, box.y1, 0, 0, box.x1,
                             box.y1, box.x2 - box.x1, box.y2 - box.y1);
    const Point pivot{kSize / 2.0, kSize / 2.0};
    for (int i = 0; i < 3; ++i) {
      const std::vector<Point> polygon = HandPolygon(kHands[i], positions_[i]);
      const pixman_box32_t b = Bounds(polygon);
      if (b.x2 <= box.x1 || b.x1 >= box.x2 || b.y2 <= box.y1 || b.y1 >= box.y2) continue;
      FillIn(back_, box, polygon, kHands[i].argb);
    }
  }

  // Sends an area of the picture to the window.
  void Send(pixman_box32_t box) {
    const int w = box.x2 - box.x1, h = box.y2 - box.y1;
    if (w <= 0 || h <= 0) return;
    const std::uint32_t* bits = pixman_image_get_data(back_);
    rows_.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      std::copy_n(bits + (box.y1 + y) * kSize + box.x1, w, rows_.data() + y * w);
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, w, h, box.x1, box.y1, 0,
                  depth_, static_cast<std::uint32_t>(rows_.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(rows_.data()));
  }

  void Tick() {
    const std::array<int, 3> now = Positions();
    pixman_box32_t changed{kSize, kSize, 0, 0};
    for (int i = 0; i < 3; ++i) {
      if (now[i] == positions_[i]) continue;
      for (int position : {positions_[i], now[i]}) {
        const pixman_box32_t b = Bounds(HandPolygon(kHands[i], position));
        changed = {std::min(changed.x1, b.x1), std::min(changed.y1, b.y1),
                   std::max(changed.x2, b.x2), std::max(changed.y2, b.y2)};
      }
    }
    positions_ = now;
    changed = {std::max(changed.x1, 0), std::max(changed.y1, 0), std::min(changed.x2, kSize),
               std::min(changed.y2, kSize)};
    if (changed.x1 >= changed.x2 || changed.y1 >= changed.y2) return;
    Compose(changed);
    Send(changed);
    xcb_flush(connection_);
  }

  void Run() {
    const int timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const itimerspec every{{1, 0}, {now.tv_sec + 1, 0}};
    timerfd_settime(timer, TFD_TIMER_ABSTIME, &every, nullptr);
    pollfd fds[] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {timer, POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents & POLLIN) {
        std::uint64_t expirations = 0;
        if (read(timer, &expirations, sizeof expirations) < 0) continue;
        Tick();
      }
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == XCB_EXPOSE) Send({0, 0, kSize, kSize});
        std::free(event);
        xcb_flush(connection_);
      }
      if (xcb_connection_has_error(connection_)) return;
    }
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 24;
  pixman_image_t* face_ = nullptr;
  pixman_image_t* back_ = nullptr;
  std::array<int, 3> positions_{};
  std::vector<std::uint32_t> rows_;
};

}  // namespace

int main() {
  NativeClock clock;
  clock.Run();
  return 0;
}
