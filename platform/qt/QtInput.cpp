#include "platform/qt/QtInput.h"

#include <QSize>

namespace horalux {

std::intptr_t PackPoint(QPoint point) {
  const auto low = static_cast<std::uint32_t>(point.x()) & 0xFFFFu;
  const auto high = static_cast<std::uint32_t>(point.y()) & 0xFFFFu;
  return static_cast<std::intptr_t>(low | (high << 16));
}

QPoint UnpackPoint(std::intptr_t lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  return QPoint(static_cast<std::int16_t>(bits & 0xFFFFu),
                static_cast<std::int16_t>((bits >> 16) & 0xFFFFu));
}

std::uintptr_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uintptr_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

unsigned VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<unsigned>(qtKey);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<unsigned>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return 0x70u + static_cast<unsigned>(qtKey - Qt::Key_F1);
  }
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Clear:
      return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return 0x12;
    case Qt::Key_Pause:
      return 0x13;
    case Qt::Key_CapsLock:
      return 0x14;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Print:
      return 0x2C;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Help:
      return 0x2F;
    case Qt::Key_Menu:
      return 0x5D;
    case Qt::Key_Asterisk:
      return 0x6A;
    case Qt::Key_Plus:
      return 0xBB;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Slash:
      return 0xBF;
    case Qt::Key_NumLock:
      return 0x90;
    case Qt::Key_ScrollLock:
      return 0x91;
    default:
      return 0;
  }
}

std::intptr_t KeyLParam(quint32 nativeScanCode, bool alt, bool autoRepeat) {
  std::uint32_t bits = 1;  // repeat count
  bits |= (nativeScanCode & 0xFFu) << 16;
  if (alt) bits |= 1u << 29;
  if (autoRepeat) bits |= 1u << 30;
  return static_cast<std::intptr_t>(bits);
}

Qt::Edges ResizeEdgesAt(QPoint pos, QSize size, int grip) {
  Qt::Edges edges;
  if (size.width() <= 2 * grip || size.height() <= 2 * grip) return edges;
  if (pos.x() < grip) edges |= Qt::LeftEdge;
  if (pos.x() >= size.width() - grip) edges |= Qt::RightEdge;
  if (pos.y() < grip) edges |= Qt::TopEdge;
  if (pos.y() >= size.height() - grip) edges |= Qt::BottomEdge;
  return edges;
}

std::intptr_t HitTestOfEdges(Qt::Edges edges) {
  const bool left = edges & Qt::LeftEdge;
  const bool right = edges & Qt::RightEdge;
  const bool top = edges & Qt::TopEdge;
  const bool bottom = edges & Qt::BottomEdge;
  if (top && left) return HitTest::TopLeft;
  if (top && right) return HitTest::TopRight;
  if (bottom && left) return HitTest::BottomLeft;
  if (bottom && right) return HitTest::BottomRight;
  if (left) return HitTest::Left;
  if (right) return HitTest::Right;
  if (top) return HitTest::Top;
  if (bottom) return HitTest::Bottom;
  return HitTest::Client;
}

}  // namespace horalux
