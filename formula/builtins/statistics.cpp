// Dispersion over the last N bars: AVEDEV, VARP, VAR, STD, STDP, DEVSQ.
//
// All rest on the moving mean M(X,N):
//   N = 0   the sum of the valid values of bars 0 ... i over i + 1 (a
//           running mean from bar 0), empty where X[i] is empty;
//   N >= 1  empty on bars 0 ... N-2, and where the window's newest or
//           oldest bar is empty; otherwise the sum of the valid values of
//           bars i-N+1 ... i over N, kept as one running sum.
// and the population variance V(X,N) = M(X^2,N) - M(X,N)^2, empty where the
// means are:
//
//            N = 0            N = 1     N >= 2
//   VARP     V                V         V
//   VAR      X                V         V x N/(N-1)
//   STD      X                V         sqrt(V x N/(N-1)), 0 where V <= 0
//   STDP     sqrt(V), 0 where V <= 0 (every N)
//   DEVSQ    X                V x N     V x N
//
// V of equal values may come out a hair below 0 by rounding; the roots read
// it as 0. Warm-up: N - 1 bars. X must be a series and N a constant, else
// the call fails without a message; a negative N has no window and gives
// the empty value on every bar.
#include <algorithm>
#include <cmath>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"

namespace tessaly {
namespace {

enum class Dispersion { kVarp, kVar, kStd, kStdp, kDevsq };

double FromVariance(Dispersion kind, double v, int n, double x) {
  const double sample = n >= 2 ? v * n / (n - 1) : v;
  switch (kind) {
    case Dispersion::kVarp:
      return v;
    case Dispersion::kVar:
      return n == 0 ? x : sample;
    // A variance below 0 is rounding of a flat window; a NaN (the squares
    // overflowed) stays one, so that the bar ends up empty rather than 0.
    case Dispersion::kStd:
      if (n == 0) return x;
      if (n == 1) return v;
      return v < 0 ? 0.0 : std::sqrt(sample);
    case Dispersion::kStdp:
      return v < 0 ? 0.0 : std::sqrt(v);
    case Dispersion::kDevsq:
      return n == 0 ? x : v * n;
  }
  return v;
}

// The window of bar i for N >= 1 is usable when it is complete and neither
// end is empty.
bool WindowEnds(const double* x, int i, int n) { return i >= n - 1 && !IsEmptyValue(x[i]) && !IsEmptyValue(x[i - n + 1]); }

bool Variance(TGS& gs, const std::string& result, const TArgList& args, Dispersion kind) {
  const Tbian* xs = SeriesArg(gs, args[0], nullptr, nullptr);
  double nArg;
  if (xs == nullptr || !ConstantArg(gs, args[1], nullptr, nullptr, &nArg)) return false;
  const int bars = gs.getdatalen();
  // A window longer than the bars is never complete.
  const int n = std::min(CountOf(nArg), bars + 1);
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  const double* x = xs->value.data();
  if (n < 0) {
    std::fill(r, r + bars, kEmptyValue);
    out.Commit();
    return true;
  }
  double s1 = 0, s2 = 0;  // running sums of the valid X and X^2
  for (int i = 0; i < bars; ++i) {
    const bool valid = !IsEmptyValue(x[i]);
    if (valid) s1 += x[i], s2 += x[i] * x[i];
    double m1, m2;
    bool have;
    if (n == 0) {
      have = valid;
      m1 = s1 / (i + 1), m2 = s2 / (i + 1);
    } else {
      have = WindowEnds(x, i, n);
      m1 = s1 / n, m2 = s2 / n;
      if (i >= n - 1 && !IsEmptyValue(x[i - n + 1])) {
        const double leaving = x[i - n + 1];
        s1 -= leaving, s2 -= leaving * leaving;
      }
    }
    r[i] = have ? FromVariance(kind, m2 - m1 * m1, n, x[i]) : kEmptyValue;
  }
  out.Commit();
  return true;
}

}  // namespace

// AVEDEV(X,N): the mean absolute deviation of the last N values from their
// mean m = M(X,N): the sum of |X[j] - m| over the window's valid values,
// over N; empty where m is. Warm-up: N - 1 bars. N below 1 has no window and
// is refused with a message.
bool Builtin_AVEDEV(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs = SeriesArg(gs, args[0], nullptr, nullptr);
  double nArg;
  if (xs == nullptr || !ConstantArg(gs, args[1], nullptr, nullptr, &nArg)) return false;
  const int bars = gs.getdatalen();
  const int n = std::min(CountOf(nArg), bars + 1);
  if (n < 1) {
    gs.FErrorString = "AVEDEV(X,N)参数N:" + args[1] + "必须大于等于1!";
    return false;
  }
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  const double* x = xs->value.data();
  double s = 0;
  for (int i = 0; i < bars; ++i) {
    if (!IsEmptyValue(x[i])) s += x[i];
    if (!WindowEnds(x, i, n)) {
      r[i] = kEmptyValue;
    } else {
      const double m = s / n;
      double dev = 0;
      for (int j = i - n + 1; j <= i; ++j) {
        if (!IsEmptyValue(x[j])) dev += std::fabs(x[j] - m);
      }
      r[i] = dev / n;
    }
    if (i >= n - 1 && !IsEmptyValue(x[i - n + 1])) s -= x[i - n + 1];
  }
  out.Commit();
  return true;
}

bool Builtin_VARP(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Variance(gs, result, args, Dispersion::kVarp);
}

bool Builtin_VAR(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Variance(gs, result, args, Dispersion::kVar);
}

bool Builtin_STD(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Variance(gs, result, args, Dispersion::kStd);
}

bool Builtin_STDP(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Variance(gs, result, args, Dispersion::kStdp);
}

bool Builtin_DEVSQ(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Variance(gs, result, args, Dispersion::kDevsq);
}

}  // namespace tessaly
