// LFS: a turnover oscillator. With the capital C (position 7 of the
// financial record) each bar's turnover is b = vol / (C / 100), smoothed
// twice from 0:
//   A = b + (1 - b) x 12/13 x A'      B = b + (1 - b) x 0.8 x B'
// and the result is (1 - B/A) x 100, empty while A = 0 (and wherever the
// arithmetic leaves the real numbers, as with a capital of 0). Warm-up:
// none.
#include "base/emptyvalue.h"
#include "formula/builtins/handlers_more.h"
#include "formula/builtins/operand.h"

namespace tessaly {

bool Builtin_LFS(TGS& gs, std::string& result, std::string&, TArgList&) {
  if (gs.FFINANCE == nullptr) {
    gs.FErrorString = "LFS需要提供FINANCE原始数据!";
    return false;
  }
  const Tbian* vol = gs.check("vol");
  if (vol == nullptr) {
    gs.FErrorString = "LFS需要提供成交量VOL的原始数据!";
    return false;
  }
  const double capital = gs.FFINANCE->value[7];
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {vol});
  double* r = out.values();
  double a = 0, b = 0;
  for (int i = 0; i < bars; ++i) {
    const double t = vol->value[i] / (capital / 100);
    a = t + (1 - t) * (12.0 / 13.0) * a;
    b = t + (1 - t) * 0.8 * b;
    r[i] = a != 0 ? FiniteOrEmpty((1 - b / a) * 100) : kEmptyValue;
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
