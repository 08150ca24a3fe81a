// Signal filters of the series-and-count family: FILTER, FILTERX and
// BACKSET. Their results are 1 (signal) and 0, with the empty value where a
// definition has nothing to say.
//
// A negative count would make a filter walk backwards and never end, so it
// gives the empty value on its bar (FILTERX: on every bar).
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {

// FILTER(X,N): walking forward, a bar with X > 0 signals 1 and the next N
// bars are 0 whatever X holds there; every other bar is 0. With a constant N
// of 0 the result is X with its empty values read as 0.
bool Builtin_FILTER(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "FILTER", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a, /*emptyToZero=*/true)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  for (int g = 0; g < a.bars;) {
    const long long n = a.NEmpty(g) ? -1 : a.N(g);
    if (n < 0) {
      r[g++] = kEmptyValue;
      continue;
    }
    if (!(x[g] > 0)) {
      r[g++] = 0;
      continue;
    }
    r[g] = 1;
    const int quiet = static_cast<int>(std::min<long long>(n, a.bars - 1 - g));
    std::fill(r + g + 1, r + g + 1 + quiet, 0.0);
    g += quiet + 1;
  }
  out.Commit();
  return true;
}

// FILTERX(X,N): FILTER walking backward from the last bar: a bar with X > 0
// signals 1 and the N bars before it are 0. An empty X gives the empty value.
// N is one count for all bars: a constant, or a series holding one value
// throughout, such as a parameter (which reaches a built-in as a series); a
// series that varies counts as 0.
bool Builtin_FILTERX(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "FILTERX", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  long long n = 0;
  if (!a.UniformN(&n)) n = 0;
  if (n < 0) {
    std::fill(r, r + a.bars, kEmptyValue);
  } else {
    for (int c = a.bars - 1; c >= 0;) {
      if (IsEmptyValue(x[c])) {
        r[c--] = kEmptyValue;
      } else if (x[c] > 0) {
        r[c] = 1;
        const int lo = static_cast<int>(std::max<long long>(0, c - n));
        std::fill(r + lo, r + c, 0.0);
        c = lo - 1;
      } else {
        r[c--] = 0;
      }
    }
  }
  out.Commit();
  return true;
}

// BACKSET(X,N): a bar where X is exactly 1 sets itself and the N-1 bars
// before it to 1; every other bar is 0.
//
// Each result bar is 1 exactly when some later-or-same signal reaches back to
// it, so one backward sweep keeping the lowest reach so far gives the result
// in O(n) however long the reaches are. Every bar is written: a bar that no
// signal reaches is 0 even when the series held a 1 from an earlier run
// (a revised last bar must not leave its old signal behind).
bool Builtin_BACKSET(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "BACKSET", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  long long reach = a.bars;  // lowest bar a signal seen so far sets
  for (int i = a.bars - 1; i >= 0; --i) {
    if (!a.NEmpty(i) && x[i] == 1) {
      const long long n = a.N(i);
      if (n >= 1) reach = std::min<long long>(reach, std::max<long long>(0, i - n + 1));
    }
    r[i] = reach <= i ? 1.0 : 0.0;
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
