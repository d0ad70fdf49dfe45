/*
 * Checks how Qt's points, keys, mouse buttons and window edges become the packed integers and
 * codes of Windows messages. The functions are called directly, with neither a window nor an event
 * loop, and the larger tests walk a table whose case name is printed on a failure.
 */
#include "platform/qt/QtInput.h"

#include <gtest/gtest.h>

namespace horalux {
namespace {

TEST(QtInputTest, PointsPackAsSigned16BitHalves) {
  struct Case {
    const char* name;
    QPoint point;
    std::intptr_t packed;
  };
  // The x lies in the low 16 bits and the y in the high ones. For (-1, -2) these are 0xFFFF and
  // 0xFFFE, together 0xFFFEFFFF; where the integer has 64 bits its upper half stays zero.
  const Case cases[] = {
      {"origin", {0, 0}, 0},
      {"x low, y high", {30, 40}, 30 | (40 << 16)},
      {"left of and above the screen", {-1, -2}, static_cast<std::intptr_t>(0xFFFEFFFFu)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackPoint(c.point), c.packed) << c.name;
    // The way back has to extend the sign of each half, or -1 would return as 65535.
    EXPECT_EQ(UnpackPoint(c.packed), c.point) << c.name;
  }
}

TEST(QtInputTest, KeysHaveTheirVirtualKeyCodes) {
  struct Case {
    const char* name;
    int key;
    unsigned vk;
  };
  // Both enter keys share one code, and a key without a code gives 0.
  const Case cases[] = {
      {"letter", Qt::Key_A, 0x41},     {"last letter", Qt::Key_Z, 0x5A},
      {"digit", Qt::Key_7, 0x37},      {"F1", Qt::Key_F1, 0x70},
      {"F10", Qt::Key_F10, 0x79},      {"escape", Qt::Key_Escape, 0x1B},
      {"enter", Qt::Key_Return, 0x0D}, {"keypad enter", Qt::Key_Enter, 0x0D},
      {"space", Qt::Key_Space, 0x20},  {"left", Qt::Key_Left, 0x25},
      {"down", Qt::Key_Down, 0x28},    {"alt", Qt::Key_Alt, 0x12},
      {"no code", Qt::Key_Launch0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.key), c.vk) << c.name;
}

TEST(QtInputTest, MouseFlagsNameButtonsAndModifiers) {
  EXPECT_EQ(MouseKeyFlags(Qt::LeftButton | Qt::MiddleButton, Qt::ControlModifier),
            MK_LBUTTON | MK_MBUTTON | MK_CONTROL);
  // Alt has no flag of its own here: it is held in this case, yet the result has only the button
  // and Shift.
  EXPECT_EQ(MouseKeyFlags(Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier),
            MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(MouseKeyFlags(Qt::NoButton, Qt::NoModifier), 0u);
}

TEST(QtInputTest, KeyParametersCarryRepeatAltAndPreviousState) {
  // The repeat count of 1 fills the low bits and the scan code starts at bit 16; the two states
  // add bits 29 and 30.
  EXPECT_EQ(KeyLParam(0x1E, false, false), 1 | (0x1E << 16));
  EXPECT_EQ(KeyLParam(0x1E, true, true), 1 | (0x1E << 16) | (1 << 29) | (1 << 30));
}

TEST(QtInputTest, EdgesOfAFramelessWindowSizeIt) {
  const QSize size(100, 80);
  struct Case {
    const char* name;
    QPoint at;
    Qt::Edges edges;
    std::intptr_t hit;
  };
  // With a grip of 5 on a window of 100 x 80, x from 0 to 4 is the left edge, so x = 5 is already
  // inside, while y = 77 is within the last five rows. Where two grips meet, both edges are given.
  const Case cases[] = {
      {"inside", {50, 40}, {}, HitTest::Client},
      {"left", {0, 40}, Qt::LeftEdge, HitTest::Left},
      {"right", {99, 40}, Qt::RightEdge, HitTest::Right},
      {"top", {50, 2}, Qt::TopEdge, HitTest::Top},
      {"bottom", {50, 77}, Qt::BottomEdge, HitTest::Bottom},
      {"top left", {1, 1}, Qt::TopEdge | Qt::LeftEdge, HitTest::TopLeft},
      {"top right", {98, 1}, Qt::TopEdge | Qt::RightEdge, HitTest::TopRight},
      {"bottom left", {1, 79}, Qt::BottomEdge | Qt::LeftEdge, HitTest::BottomLeft},
      {"bottom right", {99, 79}, Qt::BottomEdge | Qt::RightEdge, HitTest::BottomRight},
      {"just inside the grip", {5, 40}, {}, HitTest::Client},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResizeEdgesAt(c.at, size, 5), c.edges) << c.name;
    EXPECT_EQ(HitTestOfEdges(c.edges), c.hit) << c.name;
  }
  // A window too small for grips is all client area.
  EXPECT_EQ(ResizeEdgesAt(QPoint(0, 0), QSize(8, 8), 5), Qt::Edges());
}

}  // namespace
}  // namespace horalux
