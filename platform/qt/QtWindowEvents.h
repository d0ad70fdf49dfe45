#pragma once

// What the two widgets of a window (QtWindowWidgets.h) tell the window: the
// only part of it they know, so that they hold nothing of its state.

#include <QPoint>
#include <QRegion>
#include <Qt>

namespace horalux {

// What the widgets of a window tell it, as the window system reports it.
class QtWindowEvents {
 public:
  virtual void OnFrameResized() = 0;
  virtual void OnFrameMoved() = 0;
  virtual void OnFrameShown() = 0;
  virtual void OnStateChanged() = 0;
  // The window manager's close button: the window goes as the program's
  // Exit would take it.
  virtual void OnCloseAsked() = 0;
  // The mouse has come over the window (its client area, its menu bar).
  virtual void OnPointerOver(QPoint global) = 0;
  virtual void OnClientResized() = 0;
  virtual void OnPaintEvent(const QRegion& region) = 0;
  virtual void OnMousePress(Qt::MouseButton button, QPoint pos, QPoint global,
                            Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) = 0;
  virtual void OnMouseMove(QPoint pos, QPoint global, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) = 0;
  virtual void OnMouseRelease(Qt::MouseButton button) = 0;
  // Whether the key was handled.
  virtual bool OnKeyPress(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers,
                          bool autoRepeat) = 0;

 protected:
  ~QtWindowEvents() = default;
};

}  // namespace horalux
