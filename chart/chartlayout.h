#pragma once
// The control's layout rules as plain functions: window heights and the
// visible range of the K-line mode. TGP keeps the state; these compute it.
#include <array>

namespace tessaly {

inline constexpr int kKWindows = 10;
using Heights = std::array<int, kKWindows>;

// Default layout of n windows in A pixels: share s = A div (n + 1); the
// price window 2s, every other window s; the lowest takes what is left.
void DefaultLayout(int A, int n, Heights* gsh);

// Scales the first n heights from oldA to A pixels (each truncated). When
// they then fall short of A by less than one share A div (n + 1), the
// lowest window takes the rest and the result is true; otherwise nothing
// is kept and the caller applies the default layout (false).
bool ScaleLayout(int A, int oldA, int n, Heights* gsh);

// The horizontal state of the K-line mode.
struct RangeState {
  double FScale = 5, OldFScale = 5;
  int FLeftBar = 0, OldLeftBar = 0;
  int OLDWD = 0;  // control width at the last K-line paint; 0 before any
};

// Done at the start of every K-line paint. L, R: left and right margins;
// N: number of bars. Halves a scale that fits fewer than 4 bars (truncated,
// at least 1), keeps the bar at the right edge in place when the width or
// the scale changed since the last paint, and clamps the first bar so that
// the newest bars are shown when it points past them. Returns the visible
// count c.
int ApplyVisibleRange(RangeState* s, int width, int L, int R, int N);

}  // namespace tessaly
