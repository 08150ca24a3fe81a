/*
 * Copies the newest entries of one period table into the eight ShownBars series, masking the
 * newest bar when revealPhase is 0.
 */
#include "market/showbars.h"

namespace tessaly {

bool ShowBars(const Tstock& stock, TWeekStyle period, int revealPhase, ShownBars* out) {
  const NperdPrice* t = stock.table(period);
  if (!t) return false;
  const size_t len = t->value.size();
  // At most kMaxShownBars entries, taken from the end of the table.
  const size_t n = len < static_cast<size_t>(kMaxShownBars) ? len : static_cast<size_t>(kMaxShownBars);
  if (n == 0) return false;

  for (auto* v : {&out->date, &out->time, &out->open, &out->high, &out->low, &out->close, &out->vol,
                  &out->amount})
    v->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Price& p = t->value[len - n + i];
    out->date[i] = p.Srq;
    out->time[i] = p.Ssj;
    out->open[i] = p.Spk;
    out->high[i] = p.Spg;
    out->low[i] = p.Spd;
    out->close[i] = p.Sps;
    out->vol[i] = p.Scjl;
    out->amount[i] = p.Scje;
  }
  // Saved before masking, so the account keeps the real price.
  out->realClose = out->close[n - 1];
  if (revealPhase == 0) {
    const double o = out->open[n - 1];
    // Only the prices are masked; volume and amount keep their real values.
    out->high[n - 1] = out->low[n - 1] = out->close[n - 1] = o;
  }
  return true;
}

}  // namespace tessaly
