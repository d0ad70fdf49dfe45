/*
 * Translates between Qt's input values and the integers that messages carry: points, button flags,
 * key codes and sizing edges. The functions keep no state and share only constants, so they can be
 * called in any order. Two pairs belong together: UnpackPoint reverses PackPoint, and
 * HitTestOfEdges takes the edges that ResizeEdgesAt finds.
 */
#include "platform/qt/QtInput.h"

#include <QSize>

namespace horalux {

std::intptr_t PackPoint(QPoint point) {
  // The mask keeps the sign bits of a negative x out of y's half: (-1, 2) packs to 0x0002FFFF.
  const auto low = static_cast<std::uint32_t>(point.x()) & 0xFFFFu;
  const auto high = static_cast<std::uint32_t>(point.y()) & 0xFFFFu;
  return static_cast<std::intptr_t>(low | (high << 16));
}

QPoint UnpackPoint(std::intptr_t lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  // The 16-bit casts bring the sign back, 0xFFFF becoming -1. Coordinates outside -32768 to 32767
  // do not survive the round trip: 40000 returns as -25536.
  return QPoint(static_cast<std::int16_t>(bits & 0xFFFFu),
                static_cast<std::int16_t>((bits >> 16) & 0xFFFFu));
}

// Other buttons and modifiers, Alt among them, leave no bit.
std::uintptr_t MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uintptr_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

namespace {

// The virtual-key codes of the keys that are neither letters, digits nor
// function keys.
struct KeyCode {
  int qtKey;
  unsigned virtualKey;
};
// Several Qt keys may share a code, as Return and Enter do, so the table cannot be read backwards.
// Backtab is what Qt reports for Shift+Tab.
constexpr KeyCode kOtherKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},     {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},     {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},    {Qt::Key_Help, 0x2F},       {Qt::Key_Menu, 0x5D},
    {Qt::Key_Asterisk, 0x6A},  {Qt::Key_Plus, 0xBB},       {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},     {Qt::Key_Period, 0xBE},     {Qt::Key_Slash, 0xBF},
    {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91},
};

}  // namespace

unsigned VirtualKeyOf(int qtKey) {
  // Qt numbers these keys by their ASCII characters, so the value passes through unchanged.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<unsigned>(qtKey);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<unsigned>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    // Both numberings are consecutive: F5 gives 0x74.
    return 0x70u + static_cast<unsigned>(qtKey - Qt::Key_F1);
  }
  for (const KeyCode& key : kOtherKeys) {
    if (key.qtKey == qtKey) return key.virtualKey;
  }
  return 0;
}

std::intptr_t KeyLParam(quint32 nativeScanCode, bool alt, bool autoRepeat) {
  std::uint32_t bits = 1;  // repeat count
  // The scan code has eight bits here, 16 to 23; the mask keeps a larger one out of the flags
  // above. Scan code 0x1E with Alt gives 0x201E0001.
  bits |= (nativeScanCode & 0xFFu) << 16;
  if (alt) bits |= 1u << 29;
  if (autoRepeat) bits |= 1u << 30;
  return static_cast<std::intptr_t>(bits);
}

Qt::Edges ResizeEdgesAt(QPoint pos, QSize size, int grip) {
  Qt::Edges edges;
  // A widget this small would be all grip, with no inner part left to press. With a grip of 4, a
  // width of 8 gives no edge, while 9 leaves one free column.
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
  // Corners go first, since a corner also satisfies the single-edge tests below.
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
