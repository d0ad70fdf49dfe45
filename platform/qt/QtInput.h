#pragma once

// How Qt's input reaches the program: the message parameters of keys, mouse
// buttons and positions, and the hit-test codes of the window's parts.

#include <QPoint>
#include <QSize>
#include <Qt>
#include <cstdint>

namespace horalux {

// Hit-test results of WM_NCHITTEST: which part of the window is at a point.
struct HitTest {
  static constexpr std::intptr_t Nowhere = 0;
  static constexpr std::intptr_t Client = 1;
  static constexpr std::intptr_t Caption = 2;
  static constexpr std::intptr_t Menu = 5;
  static constexpr std::intptr_t Left = 10;
  static constexpr std::intptr_t Right = 11;
  static constexpr std::intptr_t Top = 12;
  static constexpr std::intptr_t TopLeft = 13;
  static constexpr std::intptr_t TopRight = 14;
  static constexpr std::intptr_t Bottom = 15;
  static constexpr std::intptr_t BottomLeft = 16;
  static constexpr std::intptr_t BottomRight = 17;
  static constexpr std::intptr_t Border = 18;
};

// The wParam of mouse messages: buttons held and modifier keys.
constexpr std::uintptr_t MK_LBUTTON = 0x0001;
constexpr std::uintptr_t MK_RBUTTON = 0x0002;
constexpr std::uintptr_t MK_SHIFT = 0x0004;
constexpr std::uintptr_t MK_CONTROL = 0x0008;
constexpr std::uintptr_t MK_MBUTTON = 0x0010;

// A point as lParam: x in the low and y in the high 16 bits, each as a
// 16-bit two's complement value.
std::intptr_t PackPoint(QPoint point);
QPoint UnpackPoint(std::intptr_t lParam);

std::uintptr_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The virtual-key code of a Qt key: letters and digits as their upper-case
// character, the function, cursor and editing keys by their standard codes;
// 0 for keys without one.
unsigned VirtualKeyOf(int qtKey);

// The lParam of a key message: repeat count 1, the scan code, the Alt state
// and whether the key was already down.
std::intptr_t KeyLParam(quint32 nativeScanCode, bool alt, bool autoRepeat);

// The edges of a frame without decorations that a press at `pos` in a
// widget of `size` grabs for sizing; no edge in the inner part.
Qt::Edges ResizeEdgesAt(QPoint pos, QSize size, int grip);

// The hit-test code of a sizing edge combination; Client for none.
std::intptr_t HitTestOfEdges(Qt::Edges edges);

}  // namespace horalux
