// The replay cursor of Tstock: the operations that move the revealed
// window. Every reveal folds exactly one base bar into the thirteen period
// tables, so a step costs the same at row 10 as at row 500 000.
#include <cstdlib>

#include "base/datetime.h"
#include "market/periodkey.h"
#include "market/tstock.h"

namespace tessaly {

void Tstock::Setlastrow(int32_t v) {
  if (startrow < 0) startrow = 0;
  Flastrow = (v > 0 && v > startrow) ? v : startrow;
}

void Tstock::RestoreWindow(int32_t start, int32_t last) {
  startrow = start < 0 ? 0 : start;
  Setlastrow(last);
}

bool Tstock::Next(Price* out) {
  if (fcount == 0 || nIndex == fcount - 1) return false;
  if (nIndex < 0 || nIndex > fcount - 1) {
    nIndex = fcount - 1;
    return false;
  }
  ++nIndex;
  ++Flastrow;
  FoldBar(nIndex, false);
  if (out) *out = Fp[static_cast<size_t>(nIndex)];
  return true;
}

bool Tstock::PNext(Price* out) const {
  if (fcount == 0 || nIndex < 0 || nIndex >= fcount - 1) return false;
  *out = Fp[static_cast<size_t>(nIndex) + 1];
  return true;
}

void Tstock::NextStep(TWeekStyle w) {
  const NperdPrice* t = table(w);
  if (!t || fcount == 0) return;
  const auto keyOfNext = [&](std::optional<int64_t>* d) {
    Price p;
    if (!PNext(&p)) return false;
    *d = PeriodKeyMs(w, MakeBarClock(p.Ssj, p.Srq));
    return true;
  };
  // Bars without a key belong to no period (the tables leave them out):
  // they are revealed on the way to the next bar that has one.
  std::optional<int64_t> d;
  while (keyOfNext(&d) && !d) Next();
  if (!d) return;  // nothing after the current bar has a key

  // K: the last entry's stamp as a date-time; d: the key of the next bar.
  // With nothing in the table yet, the next bar's period is the step.
  int64_t k = *d;
  if (!t->value.empty()) {
    const Price last = t->value.back();
    const BarClock lastClock = MakeBarClock(last.Ssj, last.Srq);
    const bool lastValid = lastClock.dateValid && lastClock.hour >= 0 && lastClock.hour <= 23 &&
                           lastClock.minute >= 0 && lastClock.minute <= 59;
    if (lastValid) {
      const int64_t lastKey =
          lastClock.serial * kMsPerDay + lastClock.hour * 3600000LL + lastClock.minute * kMsPerMinute;
      const int64_t gap = std::llabs(*d - lastKey);
      if (gap < kMsPerMinute) {
        k = lastKey;  // the next bar completes the newest period
      } else if (gap == kMsPerMinute) {
        return;  // exactly one minute apart: neither rule applies
      }
    }
  }
  // Reveal while the next bar belongs to period k (or to none).
  while (true) {
    Next();
    if (GetBlast()) break;
    if (!keyOfNext(&d) || (d && std::llabs(*d - k) >= kMsPerMinute)) break;
  }
}

bool Tstock::Pri(Price* out) {
  if (fcount == 0) return false;
  if (nIndex > fcount - 1) {
    nIndex = fcount - 1;
    return false;
  }
  // Nothing is hidden before the first revealed row. (Jumping the cursor to
  // the end here, as an out-of-range index is repaired, would hand the
  // chart bars that were never folded.)
  if (nIndex <= 0 || nIndex <= startrow) return false;
  --nIndex;
  --Flastrow;
  // Rebuild from the window's own first row, so the chart shows exactly what
  // it showed one step earlier, random start included.
  for (int32_t r = startrow; r <= nIndex; ++r) FoldBar(r, r == startrow);
  if (out) *out = Fp[static_cast<size_t>(nIndex)];
  return true;
}

void Tstock::ReCal(TWeekStyle sweek) {
  if (fcount == 0) return;
  if (nIndex < 0 || nIndex > fcount - 1) {
    nIndex = fcount - 1;
    return;
  }
  for (int32_t r = 0; r <= nIndex; ++r) FoldBar(r, r == 0);
  nperiod = sweek;
}

}  // namespace tessaly
