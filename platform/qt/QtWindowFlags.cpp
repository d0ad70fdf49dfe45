#include "platform/qt/QtWindowFlags.h"

#include <QWidget>
#include <QWindow>

namespace horalux {

bool ApplyWindowFlags(QWidget* window, Qt::WindowFlags flags) {
  if (!window || flags == window->windowFlags()) return false;
  if (QWindow* handle = window->windowHandle()) {
    // Telling the window system directly changes a shown window in place.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    window->setWindowFlags(flags);
  }
  return true;
}

void SetStaysOnTop(QWidget* window, bool on) {
  if (!window) return;
  ApplyWindowFlags(window, window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
}

}  // namespace horalux
