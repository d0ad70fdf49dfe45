#pragma once

// The two widgets of a QtWindow: the top-level widget, with the menu bar
// above the client area, and the client area, which shows the client image
// and takes the input. Each hands its events to the window through
// QtWindowEvents, the only part of the window they know.

#include <QCloseEvent>
#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

#include "platform/qt/QtFaceAccessible.h"
#include "platform/qt/QtWindowEvents.h"

namespace horalux {

// How far in from the edge of a window without decorations a press sizes
// the window instead of reaching the client area.
inline constexpr int kSizingGrip = 5;

// The top-level widget: the menu bar above the client area.
class QtFrameWidget : public QWidget {
 public:
  explicit QtFrameWidget(QtWindowEvents& owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent*) override { owner_.OnFrameResized(); }
  void moveEvent(QMoveEvent*) override { owner_.OnFrameMoved(); }
  void showEvent(QShowEvent*) override { owner_.OnFrameShown(); }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) owner_.OnStateChanged();
    QWidget::changeEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window itself hides and deletes the widget.
    event->ignore();
    owner_.OnCloseAsked();
  }
  void enterEvent(QEnterEvent* event) override {
    owner_.OnPointerOver(event->globalPosition().toPoint());
    QWidget::enterEvent(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The mouse over the menu bar is over the window too.
    if (event->type() == QEvent::MouseMove && qobject_cast<QMenuBar*>(watched)) {
      owner_.OnPointerOver(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  QtWindowEvents& owner_;
};

// The client area: what the program paints, where its input arrives.
class QtClientWidget : public QWidget {
 public:
  QtClientWidget(QtWindowEvents& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    MakeAccessibleAsClockFace(this);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { owner_.OnPaintEvent(event->region()); }
  void resizeEvent(QResizeEvent*) override { owner_.OnClientResized(); }
  void mousePressEvent(QMouseEvent* event) override { Press(event); }
  // Without double-click messages in its class, the program sees the second
  // click of a double click as a press like the first.
  void mouseDoubleClickEvent(QMouseEvent* event) override { Press(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { owner_.OnMouseRelease(event->button()); }
  void mouseMoveEvent(QMouseEvent* event) override {
    owner_.OnMouseMove(event->position().toPoint(), event->globalPosition().toPoint(),
                       event->buttons(), event->modifiers());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_.OnKeyPress(event->key(), event->nativeScanCode(), event->modifiers(),
                          event->isAutoRepeat())) {
      event->accept();
    } else {
      event->ignore();
    }
  }

 private:
  void Press(QMouseEvent* event) {
    owner_.OnMousePress(event->button(), event->position().toPoint(),
                        event->globalPosition().toPoint(), event->buttons(), event->modifiers());
  }

  QtWindowEvents& owner_;
};

}  // namespace horalux
