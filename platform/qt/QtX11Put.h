#pragma once

// The tick's changes straight onto an X11 window. Qt's X11 backing store
// keeps its picture in memory it shares with the server where the server
// offers it, and then waits for the server to answer before a paint over
// what it sent last; without shared memory it uploads the changed pixels to
// a pixmap of its own on the server and copies that to the window, setting
// the clip before and after. Here each changed rectangle goes to the window
// in one PutImage of its own, from the store's picture wherever it lies:
// a few kilobytes a tick on the connection, and no wait.
//
// Qt's store is still told of what changed (by the caller): a flush of its
// own later, for an area the window system exposes, then brings its pixmap
// up to date first, where it has one.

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
