/*
 * Asks Qt at each call and keeps nothing, so the answer follows the application's lifetime.
 */
#include "platform/qt/QtXcbConnection.h"

#include <QGuiApplication>

namespace horalux {

xcb_connection_t* QtXcbConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace horalux
