// The parabolic stop and reverse: SAR(N,S,M) gives the stop price of every
// bar, SARTURN(N,S,M) marks the bars where the trend flips (+1 turning
// rising, -1 turning falling, 0 elsewhere). Warm-up: bars 0 ... N-1 (SAR
// empty, SARTURN 0).
//
// The stop follows the prior-window extremes PH[i] and PL[i], the highest
// high and lowest low of the N bars before bar i (bar 0 takes its own
// window), not the extreme since the trend began:
//   - the first bar of a trend starts at PL (rising) or PH (falling);
//   - later bars move by AF x (E - SAR[i-1]) towards E = PH (rising) or
//     PL (falling); AF starts at S/100 and grows by S/100, up to M/100, on a
//     bar whose high exceeds PH (rising) or whose low reaches PL (falling);
//   - a rising trend flips when the low comes down to the stop (SAR >=
//     low), a falling one when the high rises above it (SAR < high); the
//     stop of the flipping bar stays as computed and AF starts again.
// The first trend is falling when (low[1] - low[0]) + (high[1] - high[0])
// is below 0, rising otherwise. Window values compare as numbers, the empty
// value included; a bar whose own high (low) is empty takes it as its
// window high (low).
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"
#include "formula/builtins/workarea.h"

namespace tessaly {
namespace {

struct SarMessages {
  const char* noData;
  const char* argN;
  const char* argS;
  const char* argM;
  const char* badN;
};

constexpr SarMessages kSar = {"没最高价或最低价数据!", "SAR(N,S,M)参数N:", "SAR(N,S,M)参数S:", "SAR(N,S,M)参数M:",
                              "SAR 参数N小于1 或 数据长度小于N!"};
// The system's own texts name the function SARTRUN.
constexpr SarMessages kSarTurn = {"没最高价或最低价原始数据!", "SARTRUN(N,S,M)参数N:", "SARTRUN(N,S,M)参数S:",
                                  "SARTRUN(N,S,M)参数M:", "SARTRUN 参数N小于1 或 数据长度小于N!"};

struct HighArea;
struct LowArea;
struct HighBehind;
struct LowBehind;

inline double Higher(double a, double b) { return a > b ? a : b; }
inline double Lower(double a, double b) { return a < b ? a : b; }

constexpr int kShortWindow = 6;

// The window extremes of the high and low series over the n bars ending at
// each bar, by blocks of n (van Herk / Gil-Werman): the window i-n+1 ... i
// is the tail of one block and the head of the next, so its extreme is the
// better of the extreme ahead from its block's start to i and the extreme
// behind from i-n+1 to that block's end. A few branch-free comparisons a
// bar whatever n; the high and low chains run side by side.
void Blocks(const double* high, const double* low, int bars, int n, double* hs, double* ls) {
  double* hb = WorkArea<double, HighBehind>(static_cast<size_t>(bars));
  double* lb = WorkArea<double, LowBehind>(static_cast<size_t>(bars));
  for (int start = 0; start < bars; start += n) {
    const int end = std::min(start + n, bars);
    hs[start] = high[start], ls[start] = low[start];
    for (int i = start + 1; i < end; ++i) hs[i] = Higher(hs[i - 1], high[i]), ls[i] = Lower(ls[i - 1], low[i]);
    hb[end - 1] = high[end - 1], lb[end - 1] = low[end - 1];
    for (int i = end - 2; i >= start; --i) hb[i] = Higher(hb[i + 1], high[i]), lb[i] = Lower(lb[i + 1], low[i]);
  }
  for (int i = n; i < bars; ++i) hs[i] = Higher(hs[i], hb[i - n + 1]), ls[i] = Lower(ls[i], lb[i - n + 1]);
}

// The window extremes PH and PL are read from (bar 0 and a bar whose own
// value is empty take that value).
void WindowExtremes(const double* high, const double* low, int bars, int n, double* hs, double* ls) {
  if (n <= kShortWindow) {
    // Short windows, such as SAR(4,...), read directly: each bar is
    // independent of the one before, so bars overlap in the processor.
    for (int i = 0; i < bars; ++i) {
      double h = high[i], l = low[i];
      for (int j = std::max(0, i - n + 1); j < i; ++j) h = Higher(h, high[j]), l = Lower(l, low[j]);
      hs[i] = h, ls[i] = l;
    }
  } else {
    Blocks(high, low, bars, n, hs, ls);
  }
  for (int i = 0; i < bars; ++i) {
    hs[i] = IsEmptyValue(high[i]) ? high[i] : hs[i];
    ls[i] = IsEmptyValue(low[i]) ? low[i] : ls[i];
  }
}

// Runs the stop over all bars; stop[i] and turn[i] are written where given.
void RunSar(const double* high, const double* low, int bars, int n, double s, double m, double* stop, double* turn) {
  double* hs = WorkArea<double, HighArea>(static_cast<size_t>(bars));
  double* ls = WorkArea<double, LowArea>(static_cast<size_t>(bars));
  WindowExtremes(high, low, bars, n, hs, ls);
  bool rising = bars < 2 || !((low[1] - low[0]) + (high[1] - high[0]) < 0);
  double af = s, prevStop = 0;
  int k = 0;  // bars in the current trend
  for (int i = 0; i < n && i < bars; ++i) {
    if (stop != nullptr) stop[i] = kEmptyValue;
    if (turn != nullptr) turn[i] = 0;
  }
  for (int i = n; i < bars; ++i) {
    const double ph = hs[i - 1], pl = ls[i - 1];
    double v;
    if (k == 0) {
      v = rising ? pl : ph;
    } else {
      const double e = rising ? ph : pl;
      if ((rising && high[i] > ph) || (!rising && low[i] <= pl)) af = std::min(af + s, m);
      v = prevStop + af * (e - prevStop);
    }
    double flip = 0;
    if ((rising && v >= low[i]) || (!rising && v < high[i])) {
      rising = !rising;
      k = 0;
      af = s;
      flip = rising ? 1 : -1;
    } else {
      ++k;
    }
    prevStop = v;
    if (stop != nullptr) stop[i] = v;
    if (turn != nullptr) turn[i] = flip;
  }
}

bool Sar(TGS& gs, const std::string& result, const TArgList& args, const SarMessages& msg, bool turns) {
  const Tbian* high = gs.check("high");
  const Tbian* low = gs.check("low");
  if (high == nullptr || low == nullptr) {
    gs.FErrorString = msg.noData;
    return false;
  }
  double n, s, m;
  if (!ConstantArg(gs, args[0], msg.argN, "未定义!", &n) || !ConstantArg(gs, args[1], msg.argS, "未定义!", &s) ||
      !ConstantArg(gs, args[2], msg.argM, "未定义!", &m)) {
    return false;
  }
  const int bars = gs.getdatalen();
  const int count = CountOf(n);
  if (count < 1 || count > bars) {
    gs.FErrorString = msg.badN;
    return false;
  }
  ResultSeries out(gs, result, bars, {high, low});
  RunSar(high->value.data(), low->value.data(), bars, count, CountOf(s) / 100.0, CountOf(m) / 100.0,
         turns ? nullptr : out.values(), turns ? out.values() : nullptr);
  out.Commit();
  return true;
}

}  // namespace

bool Builtin_SAR(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Sar(gs, result, args, kSar, false);
}

bool Builtin_SARTURN(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Sar(gs, result, args, kSarTurn, true);
}

}  // namespace tessaly
