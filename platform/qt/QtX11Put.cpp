#include "platform/qt/QtX11Put.h"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/qt/QtXcbConnection.h"

namespace horalux {

namespace {

constexpr std::uint8_t kOpaqueDepth = 24;
constexpr int kBytesPerPixel = 4;
// The rows of one request, each a part of its own: fewer than a write of
// the connection takes at once.
constexpr std::size_t kMostRowsAPut = 512;
constexpr std::size_t kPartsBefore = 2;

// Whether the server takes pixels of depth 24 as 32-bit words, rows padded
// to 32 bits, in the host's byte order: as a 32-bit QImage holds them.
bool TakesImagePixels(const xcb_setup_t* setup) {
  const bool sameOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                         (std::endian::native == std::endian::little);
  if (!sameOrder) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == kOpaqueDepth) {
      return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
  }
  return false;
}

}  // namespace

QtX11Put::~QtX11Put() { Forget(); }

bool QtX11Put::Takes(const QImage& image, const QWindow& window) {
  static const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (!onX11) return false;
  // The application's connection is the same for as long as the window.
  xcb_connection_t* c = connection_ ? connection_ : QtXcbConnection();
  if (!c) return false;
  const auto id = static_cast<std::uint32_t>(window.winId());
  if (c != connection_ || id != window_) {
    Forget();
    connection_ = c;
    window_ = id;
    takes_ = Learn();
  }
  const QImage::Format format = image.format();
  return takes_ &&
         (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
         static_cast<std::uint64_t>(image.width()) * kBytesPerPixel +
                 sizeof(xcb_put_image_request_t) <=
             maxRequestBytes_;
}

bool QtX11Put::Learn() {
  if (!window_ || !TakesImagePixels(xcb_get_setup(connection_))) return false;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
  const bool opaque = geometry && geometry->depth == kOpaqueDepth;
  std::free(geometry);
  if (!opaque) return false;
  // In units of four bytes; with BIG-REQUESTS beyond what 32 bits hold.
  const std::uint64_t units = xcb_get_maximum_request_length(connection_);
  maxRequestBytes_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(units * 4, 1u << 30));
  gc_ = xcb_generate_id(connection_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return true;
}

void QtX11Put::Forget() {
  // The connection is the application's: once it is gone, so is the GC.
  if (gc_ && connection_ && QtXcbConnection() == connection_) xcb_free_gc(connection_, gc_);
  gc_ = 0;
  takes_ = false;
  window_ = 0;
  connection_ = nullptr;
}

void QtX11Put::Put(const QImage& image, const QRegion& pixels) {
  if (!takes_) return;
  const std::uint8_t* bits = image.constBits();
  const auto stride = static_cast<std::size_t>(image.bytesPerLine());
  for (const QRect& r : pixels) {
    const QRect area = r & image.rect();
    if (area.isEmpty()) continue;
    const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * kBytesPerPixel;
    const int rowsPerPut = static_cast<int>(std::clamp<std::size_t>(
        (maxRequestBytes_ - sizeof(xcb_put_image_request_t)) / rowBytes, 1, kMostRowsAPut));
    for (int y = area.top(); y <= area.bottom();) {
      const int rows = std::min(rowsPerPut, area.bottom() + 1 - y);
      xcb_put_image_request_t header{};
      header.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
      header.drawable = window_;
      header.gc = gc_;
      header.width = static_cast<std::uint16_t>(area.width());
      header.height = static_cast<std::uint16_t>(rows);
      header.dst_x = static_cast<std::int16_t>(area.x());
      header.dst_y = static_cast<std::int16_t>(y);
      header.depth = kOpaqueDepth;
      // The rows go as they lie in the image, one part each: the connection
      // copies them into its buffer or writes them out from there. The two
      // parts before the header are the connection's own.
      parts_.resize(kPartsBefore + 1 + static_cast<std::size_t>(rows));
      parts_[kPartsBefore] = {&header, sizeof header};
      const std::uint8_t* row =
          bits + static_cast<std::size_t>(y) * stride + std::size_t(area.x()) * kBytesPerPixel;
      for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i, row += stride) {
        parts_[kPartsBefore + 1 + i] = {const_cast<std::uint8_t*>(row), rowBytes};
      }
      const xcb_protocol_request_t request{1 + static_cast<std::size_t>(rows), nullptr,
                                           XCB_PUT_IMAGE, 1};
      xcb_send_request(connection_, 0, parts_.data() + kPartsBefore, &request);
      y += rows;
    }
  }
  xcb_flush(connection_);
}

}  // namespace horalux
