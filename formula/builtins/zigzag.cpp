// The zigzag family over one price series chosen by K (0 open, 1 high,
// 2 low, 3 close, 4 vol) and a percentage N, both truncated:
//
//   ZIG(K,N)         the line through the turning points of the scan
//                    (TurningPointScan), joined by straight lines;
//   PEAK(K,N,M)      the M-th most recent peak's value, PEAKBARS its age in
//                    bars; TROUGH and TROUGHBARS likewise for troughs.
//
// A turning point is a peak when it is above the turning point before it, a
// trough when below (equal values are neither, nor is the first one).
// PEAK and the others are empty on a bar until M peaks (troughs) have been
// met at or before it. The scan looks at later bars of the window: a
// turning point is placed once the move away from it is large enough.
// Warm-up: none for ZIG; until the M-th peak or trough for the others.
#include <algorithm>
#include <string>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"
#include "formula/builtins/workarea.h"
#include "formula/turningpoints.h"

namespace tessaly {
namespace {

constexpr const char* kPriceNames[] = {"open", "high", "low", "close", "vol"};

// The price series of K, after the checks every member makes. name is the
// member's name as its messages spell it, sig its argument list.
const Tbian* ZigArgs(TGS& gs, const TArgList& args, const std::string& name, const char* sig, int* percent,
                     int* m) {
  const std::string head = name + sig + "参数";
  const char* letters[] = {"K:", "N:", "M:"};
  const int count = m != nullptr ? 3 : 2;
  double v[3];
  for (int k = 0; k < count; ++k) {
    if (!ConstantArg(gs, args[k], (head + letters[k]).c_str(), "未定义!", &v[k])) return nullptr;
  }
  const int which = CountOf(v[0]);
  if (which < 0 || which > 4) {
    // The accepted range is 0 ... 4; the system's text says 0 to 3.
    gs.FErrorString = head + "K:" + args[0] + "在0到3之间!";
    return nullptr;
  }
  *percent = CountOf(v[1]);
  if (m != nullptr) {
    *m = CountOf(v[2]);
    if (*m < 1) {
      gs.FErrorString = head + "M:" + args[2] + "必须大于等于1!";
      return nullptr;
    }
  }
  const Tbian* price = gs.check(kPriceNames[which]);
  if (price == nullptr) gs.FErrorString = name + sig + "需要开盘价,最高价,最低价,收盘价原始数据!";
  return price;
}

struct TurnBars;

// PEAK, PEAKBARS, TROUGH, TROUGHBARS.
bool Extrema(TGS& gs, const std::string& result, const TArgList& args, const char* name, bool peaks, bool ages) {
  int percent, m;
  const Tbian* price = ZigArgs(gs, args, name, "(K,N,M)", &percent, &m);
  if (price == nullptr) return false;
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {price});
  double* r = out.values();
  // The scan's turning points go into the result first; each bar is read
  // before the same bar of the result is written.
  TurningPointScan(price->value.data(), price->value.data(), bars, percent, r);
  int* found = WorkArea<int, TurnBars>(static_cast<size_t>(bars));  // bars of the peaks (troughs) so far
  int q = 0;
  double prev = kEmptyValue;
  bool havePrev = false;
  for (int i = 0; i < bars; ++i) {
    const double v = r[i];
    if (!IsEmptyValue(v)) {
      if (havePrev && (peaks ? v > prev : v < prev)) found[q++] = i;
      prev = v;
      havePrev = true;
    }
    if (q < m) {
      r[i] = kEmptyValue;
    } else {
      const int at = found[q - m];
      r[i] = ages ? static_cast<double>(i - at) : price->value[at];
    }
  }
  out.Commit();
  return true;
}

}  // namespace

bool Builtin_ZIG(TGS& gs, std::string& result, std::string&, TArgList& args) {
  int percent;
  const Tbian* price = ZigArgs(gs, args, "ZIG", "(K,N)", &percent, nullptr);
  if (price == nullptr) return false;
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {price});
  TurningPointScan(price->value.data(), price->value.data(), bars, percent, out.values());
  InterpolateTurningPoints(out.values(), bars);
  out.Commit();
  return true;
}

bool Builtin_PEAK(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extrema(gs, result, args, "PEAK", true, false);
}

bool Builtin_PEAKBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extrema(gs, result, args, "PEAKBARS", true, true);
}

bool Builtin_TROUGH(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extrema(gs, result, args, "TROUGH", false, false);
}

bool Builtin_TROUGHBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extrema(gs, result, args, "TROUGHBARS", false, true);
}

}  // namespace tessaly
