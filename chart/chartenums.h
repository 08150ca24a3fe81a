#pragma once
// Enumerations of the chart control that the formula core does not know.
// Their ordinals are stored in settings and chart files, so they never change.
#include <cstdint>

namespace tessaly {

// Background gradient direction: from the control's FillColor at the named
// side or corner to its Color at the opposite one.
enum class BackStyle : uint8_t {
  wNone = 0,
  wLeft,
  wRight,
  wTop,
  wBottom,
  wLeftTop,
  wLeftBottom,
  wRightTop,
  wRightBottom,
  wCenter,
};

// The area of the control under the mouse. wsGS1 ... wsGS25 count chart
// windows from the top; only the first ten occur.
enum class TWeiStyle : uint8_t {
  wsNone = 0,
  wsFS = 1,
  wsVol = 2,
  wsKx = 3,
  wsGS1 = 4,
  wsGS25 = 28,
  wsFSize = 29,
  wsKSize = 30,
  wsBSize = 31,
  wsTab = 32,
};

// The mouse mode.
enum class TCursorType : uint8_t { ctNone = 0, ctDrawLine, ctPan, ctEdit, ctTest };

}  // namespace tessaly
