// Ranked extremes of a look-back window: FINDHIGH(X,N,M,T) is the T-th
// largest, FINDLOW(X,N,M,T) the T-th smallest value of X over the M bars
// that end N bars before bar i (bars i-N-M+1 ... i-N); FINDHIGHBARS and
// FINDLOWBARS give i minus the bar of that value. Warm-up: bars 0 ... N-1
// are empty; while the window is still filling (fewer than T values), the
// lowest-ranked value so far stands in. T above M counts as M.
//
// The window is kept sorted: equal values keep the order they entered in,
// oldest first, and the value leaving is removed as the first entry equal
// to it (which is its own entry). Values compare as numbers, so an empty X
// ranks as the lowest value. N < 0 (a window ending in the future), M < 1
// or T < 1 asks for nothing the bars can give: every bar is empty.
#include <algorithm>
#include <cmath>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"
#include "formula/builtins/workarea.h"

namespace tessaly {
namespace {

struct Messages {
  const char* x;
  const char* n;
  const char* m;
  const char* t;
};

// The system's own texts, spelling included.
constexpr Messages kFindHigh = {"FINDHIGH(X,N,M,T)参数X:", "FINDHIGH(X,N,M,T)参数N:", "FindHIGH(X,N,M,T)参数M:",
                                "FindHIGH(X,N,M,T)参数T:"};
constexpr Messages kFindLow = {"FINDLOW(X,N,M,T)参数X:", "FINDLOW(X,N,M,T)参数N:", "FINDLOW(X,N,M,T)参数M:",
                               "FINDLOW(X,N,M,T)参数T:"};
constexpr Messages kFindHighBars = {"FindHIGHBARS(X,N,M,T)参数X:", "FindHIGHBARS((X,N,M,T)参数N:",
                                    "FindHIGHBARS((X,N,M,T)参数M:", "FindHIGHBARS((X,N,M,T)参数T:"};
constexpr Messages kFindLowBars = {"FINDLOWBARS(X,N,M,T)参数X:", "FINDLOWBARS(X,N,M,T)参数N:",
                                   "FINDLOWBARS(X,N,M,T)参数M:", "FINDLOWBARS(X,N,M,T)参数T:"};

struct Entry {
  double value;
  int bar;
};

struct WindowEntries;

bool Find(TGS& gs, const std::string& result, const TArgList& args, const Messages& msg, bool high, bool ages) {
  const Tbian* xs = SeriesArg(gs, args[0], msg.x, "未定义!");
  if (xs == nullptr) return false;
  double nArg, mArg, tArg;
  if (!ConstantArg(gs, args[1], msg.n, "未定义!", &nArg) || !ConstantArg(gs, args[2], msg.m, "未定义!", &mArg) ||
      !ConstantArg(gs, args[3], msg.t, "未定义!", &tArg)) {
    return false;
  }
  const int bars = gs.getdatalen();
  const int n = CountOf(nArg), m = CountOf(mArg);
  const int t = std::min(CountOf(tArg), m);
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  std::fill(r, r + bars, kEmptyValue);
  if (n < 0 || m < 1 || t < 1 || n >= bars) {
    out.Commit();
    return true;
  }
  // No window holds more than the bars there are.
  const int slots = std::min(m, bars);
  Entry* w = WorkArea<Entry, WindowEntries>(static_cast<size_t>(slots));
  int filled = 0;
  // A NaN would never equal itself on the way out; it counts as empty.
  auto read = [xs](int s) { return std::isnan(xs->value[s]) ? kEmptyValue : xs->value[s]; };
  auto before = [high](double v, double stored) { return high ? v > stored : v < stored; };
  for (int s = 0; s + n < bars; ++s) {
    if (s >= m) {
      const double leaving = read(s - m);
      int k = 0;
      while (k < filled && w[k].value != leaving) ++k;
      if (k == filled) k = filled - 1;  // cannot happen: the leaving value is stored
      std::copy(w + k + 1, w + filled, w + k);
      --filled;
    }
    const double v = read(s);
    int k = 0;
    while (k < filled && !before(v, w[k].value)) ++k;
    std::copy_backward(w + k, w + filled, w + filled + 1);
    w[k] = Entry{v, s};
    ++filled;
    const int rank = s < t ? s + 1 : t;  // 1-based
    const int i = s + n;
    if (rank <= filled) r[i] = ages ? static_cast<double>(i - w[rank - 1].bar) : w[rank - 1].value;
  }
  out.Commit();
  return true;
}

}  // namespace

bool Builtin_FINDHIGH(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Find(gs, result, args, kFindHigh, true, false);
}

bool Builtin_FINDLOW(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Find(gs, result, args, kFindLow, false, false);
}

bool Builtin_FINDHIGHBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Find(gs, result, args, kFindHighBars, true, true);
}

bool Builtin_FINDLOWBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Find(gs, result, args, kFindLowBars, false, true);
}

}  // namespace tessaly
