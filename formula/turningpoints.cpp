#include "formula/turningpoints.h"

#include <algorithm>
#include <limits>

#include "base/emptyvalue.h"

namespace tessaly {

void TurningPointScan(const double* hs, const double* ls, int n, double percent, double* r) {
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) r[i] = kEmptyValue;
  r[0] = ls[0];
  r[n - 1] = ls[n - 1];

  constexpr double kNoHigh = std::numeric_limits<double>::denorm_min();
  constexpr double kNoLow = std::numeric_limits<double>::max();
  double vmax = kNoHigh, vmin = kNoLow;
  int imax = 0, imin = 0;
  bool wantRise = true, wantFall = true;
  // Where the scan last resumed. A turning point always lies at or after
  // it for positive prices; with zero or negative values an old extreme
  // can be kept, and resuming behind this bar would never end.
  int resumed = 0;
  const double up = 1 + percent / 100, down = 1 - percent / 100;

  for (int c = 0; c < n;) {
    if (IsEmptyValue(hs[c]) || IsEmptyValue(ls[c])) {
      ++c;
      continue;
    }
    if (hs[c] > vmax) vmax = hs[c], imax = c;
    if (ls[c] < vmin) vmin = ls[c], imin = c;
    if (vmin == 0) {
      ++c;
      continue;
    }
    const bool last = c == n - 1;
    if (wantRise && c > 0 && c != imin && (hs[c] / vmin > up || last)) {
      r[imin] = ls[imin];
      if (last) {
        r[c] = hs[c];
        return;
      }
      c = resumed = std::max(imin, resumed) + 1;
      vmax = kNoHigh, vmin = kNoLow;  // their bars are kept
      wantRise = false, wantFall = true;
      continue;
    }
    if (wantFall && c > 0 && c != imax && (ls[c] / vmax < down || last)) {
      r[imax] = hs[imax];
      if (last) {
        r[c] = ls[c];
        return;
      }
      c = resumed = std::max(imax, resumed) + 1;
      vmax = kNoHigh, vmin = kNoLow;
      wantRise = true, wantFall = false;
      continue;
    }
    ++c;
  }
}

void InterpolateTurningPoints(double* r, int n) {
  int prev = -1;
  for (int b = 0; b < n; ++b) {
    if (IsEmptyValue(r[b])) continue;
    if (prev >= 0 && b - prev > 1) {
      const double slope = (r[b] - r[prev]) / (b - prev);
      for (int k = prev + 1; k < b; ++k) r[k] = r[prev] + slope * (k - prev);
    }
    prev = b;
  }
}

}  // namespace tessaly
