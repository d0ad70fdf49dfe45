#pragma once

// The tick's changes straight onto an X11 window. Qt's X11 backing store,
// without shared memory, uploads the changed pixels to a pixmap of its own
// on the server and copies that to the window, setting the clip before and
// after: two copies for the server and five requests for each flush. Here
// each changed rectangle goes to the window in one PutImage of its own.
//
// Qt's store is still told of what changed (by the caller): a flush of its
// own later, for an area the window system exposes, takes the pixels from
// its pixmap, and brings there first what it was told of.

#include <sys/uio.h>

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <vector>

struct xcb_connection_t;
class QWindow;

namespace horalux {

class QtX11Put {
 public:
  QtX11Put() = default;
  QtX11Put(const QtX11Put&) = delete;
  QtX11Put& operator=(const QtX11Put&) = delete;
  ~QtX11Put();

  // Whether image, the backing store's picture of window in its device
  // pixels, can go straight to the window: on X11, for an opaque window of
  // depth 24 that takes 32-bit pixels in the host's byte order, as the image
  // holds them. The window is asked of the server once.
  bool Takes(const QImage& image, const QWindow& window);

  // Puts the pixels of image that lie in pixels (device pixels of the
  // window) onto the window that Takes last said yes for, and sends them.
  void Put(const QImage& image, const QRegion& pixels);

 private:
  bool Learn();
  void Forget();

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  bool takes_ = false;
  // The largest request the server takes, in bytes.
  std::uint32_t maxRequestBytes_ = 0;
  // The parts of a request: its header and the rows of the image.
  std::vector<iovec> parts_;
};

}  // namespace horalux
