#pragma once

// What a screen reader finds on the clock's face: an object named "Clock"
// whose value is the time it shows. The value is read from the clock when
// the reader asks, and the reader is told that it changed at every minute.

class QWidget;

namespace horalux {

// Makes face, the main window's client area, the clock face to assistive
// technology. Call once per face, when it is made.
void MakeAccessibleAsClockFace(QWidget* face);

}  // namespace horalux
