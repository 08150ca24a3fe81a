/*
 * Computes the chart control's window heights and the K-line visible range as free functions over
 * plain values. The caller keeps the state in a Heights array and a RangeState. DefaultLayout and
 * ScaleLayout only fill the first n entries. ApplyVisibleRange is run once per K-line paint and
 * updates the RangeState in place.
 */
#include "chart/chartlayout.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

void DefaultLayout(int A, int n, Heights* gsh) {
  // n is clamped to 1 ... kKWindows, so the index n - 1 below always lies inside the array.
  n = std::clamp(n, 1, kKWindows);
  const int s = A / (n + 1);
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    (*gsh)[i] = i == 0 ? 2 * s : s;
    sum += (*gsh)[i];
  }
  // The windows take (n + 1) * s, which never exceeds A, so the lowest window gets A mod (n + 1).
  // For example, A = 403 and n = 3 give 200, 100, 100, and the last becomes 103.
  if (sum < A) (*gsh)[n - 1] += A - sum;
}

bool ScaleLayout(int A, int oldA, int n, Heights* gsh) {
  n = std::clamp(n, 1, kKWindows);
  // oldA <= 0 would mean dividing by zero or flipping signs, so the caller falls back to the
  // default layout.
  if (oldA <= 0) return false;
  const double f = static_cast<double>(A) / oldA;
  Heights scaled = *gsh;
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    scaled[i] = static_cast<int>(std::trunc(scaled[i] * f));
    sum += scaled[i];
  }
  const int share = A / (n + 1);
  // For example, oldA = 400, A = 500 and heights 200, 100, 100 give f = 1.25 and 250, 125, 125.
  // The sum is 500 and the share is 125, so the result is kept.
  if (sum > A || A - sum >= share) return false;
  scaled[n - 1] += A - sum;
  *gsh = scaled;
  return true;
}

int ApplyVisibleRange(RangeState* s, int width, int L, int R, int N) {
  const int P = width - L - R;
  auto count = [&] { return s->FScale > 0 ? static_cast<int>(std::trunc(P / s->FScale)) : 0; };
  int c = count();
  if (c < 4) {
    // Halving is done once. For example, P = 15 and FScale = 5 give c = 3; the scale becomes 2 and
    // c becomes 7.
    s->FScale = std::max(1.0, std::trunc(s->FScale / 2));
    c = count();
  }
  // The first paint has no earlier width to keep the right edge of; it
  // only records the width (the feed has already placed the first bar).
  if (width != s->OLDWD) {
    if (s->OLDWD > 0 && s->OldFScale > 0) {
      // The old right-edge bar is the old count plus OldLeftBar. For example, OLDWD 520, L 0, R 20
      // and OldFScale 5 give 100 + 50 = 150; with c = 80, FLeftBar becomes 70.
      s->FLeftBar = static_cast<int>(std::trunc((s->OLDWD - L - R) / s->OldFScale)) + s->OldLeftBar - c;
    }
    s->OLDWD = width;
  }
  if (s->FScale != s->OldFScale) {
    if (s->OldFScale > 0) s->FLeftBar = static_cast<int>(std::trunc(P / s->OldFScale)) + s->OldLeftBar - c;
    s->OldFScale = s->FScale;
  }
  // The sum is widened to long long so that a huge FLeftBar cannot overflow. When N < c, the first
  // bar becomes 0.
  if (static_cast<long long>(s->FLeftBar) + c > N) s->FLeftBar = std::max(0, N - c);
  if (s->FLeftBar < 0) s->FLeftBar = 0;
  return c;
}

}  // namespace tessaly
