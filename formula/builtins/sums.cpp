// Sums and counts of the series-and-count family: SUM, COUNT and SUMBARS.
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {

// SUM(X,N): the sum of the last N bars, fewer at the start; N <= 0 sums from
// bar 0. Warm-up: none. Unlike the rest of its family, SUM(X,0) is the
// cumulative sum, not a copy of X.
//
// Only valid values are added, and a bar where X is empty is empty: the
// marker -10000000 is no amount, and adding it once (ASI on a bar without a
// range, WVAD on a one-price bar) would shift a cumulative sum for good. One
// count for all bars (a constant, a parameter) keeps one running sum (a bar
// enters, the bar N back leaves); a count that varies sums each window in
// bar order, and a window reaching back to bar 0 is the running prefix sum,
// the same additions in the same order.
bool Builtin_SUM(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "SUM", args, &a)) return false;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  auto valid = [x](long long j) { return IsEmptyValue(x[j]) ? 0.0 : x[j]; };
  if (long long n; a.UniformN(&n)) {
    double s = 0;
    for (int i = 0; i < a.bars; ++i) {
      s += valid(i);
      if (n > 0 && i >= n) s -= valid(i - n);
      r[i] = IsEmptyValue(x[i]) ? kEmptyValue : s;
    }
  } else {
    double prefix = 0;
    for (int i = 0; i < a.bars; ++i) {
      prefix += valid(i);
      const long long k = a.NEmpty(i) ? 0 : a.N(i);
      const long long start = k > 0 ? std::max<long long>(0, i - k + 1) : 0;
      if (IsEmptyValue(x[i])) {
        r[i] = kEmptyValue;
      } else if (start == 0) {
        r[i] = prefix;
      } else {
        double s = 0;
        for (long long j = start; j <= i; ++j) s += valid(j);
        r[i] = s;
      }
    }
  }
  out.Commit();
  return true;
}

// COUNT(X,N): how many of the last N bars have X > 0 (all bars from 0 while
// i < N, and for N <= 0), kept as a running count. Warm-up: none.
bool Builtin_COUNT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "COUNT", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  long long c = 0;
  long long fixed = 0;
  const bool uniform = a.UniformN(&fixed);
  for (int i = 0; i < a.bars; ++i) {
    if (x[i] > 0) ++c;
    const long long n = uniform ? fixed : a.N(i);
    if (n > 0 && i >= n && x[i - n] > 0) --c;
    r[i] = static_cast<double>(c);
  }
  out.Commit();
  return true;
}

// SUMBARS(X,A): how many bars back from i the valid values of X must be
// added, newest first, until their sum reaches A (sum >= A); all valid bars
// up to i when it never does. A is taken as it stands (not truncated); a
// series A counts as 0. Warm-up: none.
bool Builtin_SUMBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "SUMBARS", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const double target = a.n.IsSeries() ? 0.0 : a.n.constant;
  for (int i = 0; i < a.bars; ++i) {
    double sum = 0;
    int count = 0;
    for (int j = i; j >= 0; --j) {
      if (IsEmptyValue(x[j])) continue;
      sum += x[j];
      ++count;
      if (sum >= target) break;
    }
    r[i] = count;
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
