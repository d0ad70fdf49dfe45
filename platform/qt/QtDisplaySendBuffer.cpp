#include "platform/qt/QtDisplaySendBuffer.h"

#include <sys/socket.h>
#include <xcb/xcb.h>

#include "platform/qt/QtXcbConnection.h"

namespace horalux {
namespace {

// Asked for; the kernel doubles what it grants, for its own bookkeeping.
constexpr int kWantedSendBuffer = 1 << 20;

int DisplaySocket() {
  xcb_connection_t* connection = QtXcbConnection();
  return connection ? xcb_get_file_descriptor(connection) : -1;
}

}  // namespace

void WidenDisplaySendBuffer() {
  const int socket = DisplaySocket();
  if (socket < 0 || DisplaySendBufferBytes() >= 2 * kWantedSendBuffer) return;
  // A refusal leaves the buffer as it was, which works as before.
  static_cast<void>(
      setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kWantedSendBuffer, sizeof kWantedSendBuffer));
}

int DisplaySendBufferBytes() {
  const int socket = DisplaySocket();
  if (socket < 0) return 0;
  int bytes = 0;
  socklen_t length = sizeof bytes;
  if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, &length) != 0) return 0;
  return bytes;
}

}  // namespace horalux
