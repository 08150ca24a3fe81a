#pragma once
// The turning-point scan behind the zigzag family (ZIG, PEAK, TROUGH and
// their BARS variants) and the derived series dopen ... dvol.
//
// Input: Hs searched for highs, Ls for lows (the zigzag family passes one
// series twice), a percentage P. Output R: the empty value everywhere but at
// turning points, which carry the price there; R[0] = Ls[0] and
// R[n-1] = Ls[n-1] to start with.
//
// The scan keeps the running high (Vmax at imax) and low (Vmin at imin) of
// the current leg and looks for a rise, a fall or, at first, either. A rise
// is confirmed when a high exceeds Vmin by more than P percent (or the last
// bar is reached): the low at imin is a turning point, the scan resumes at
// imin + 1 with fresh extremes and then looks only for a fall; a fall
// likewise. Bars where either input is empty are skipped. Each restart lies
// beyond the previous one (also for zero or negative values, where an old
// extreme may be kept), so the scan always ends.
#include <vector>

namespace tessaly {

void TurningPointScan(const double* hs, const double* ls, int n, double percent, double* r);

// Fills every run of empty bars between two turning points by linear
// interpolation (the zigzag line); empty bars before the first and after
// the last turning point stay empty.
void InterpolateTurningPoints(double* r, int n);

}  // namespace tessaly
