// Moving averages and smoothing: MA, EMA (also EXPMA), MEMA, EXPMEMA, WMA,
// XMA, DMA and FORECAST of the series-and-count family, and SMA(X,N,M)
// with rules of its own.
//
// X is a series; N_i is trunc(N[i]) for a series N and trunc(N) for a
// constant. A bar whose count is negative (or, for a series N, empty)
// defines no average and holds the empty value, as does a bar whose weights
// sum to 0; nothing here divides by 0 or reads outside the data.
//
// The empty value is a marker, not a price: an average whose bars include
// one (WMA, FORECAST, XMA, the starting averages of MEMA and EXPMEMA) is
// empty rather than a blend of -10000000 with real values. Such windows
// occur while an input warms up (WMA(MA(C,5),3)) and where a quotient had no
// divisor.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"
#include "formula/floatwatch.h"

namespace tessaly {
namespace {

// N_i of a series N, with an empty bar read as "no count".
long long CountAt(const CountArgs& a, int i) { return a.NEmpty(i) ? -1 : a.N(i); }

// The weighted average of WMA at bar i for the count n. prefix is
// 1·X[0] + 2·X[1] + ... + (i+1)·X[i], accumulated left to right, so the
// early bars cost nothing and equal the sum written out. holes: EmptyPrefix.
double WeightedAt(const double* x, const int* holes, int i, long long n, double prefix) {
  if (n < 0) return kEmptyValue;
  const long long lo = i < n ? 0 : i - n + 1;
  if (holes[i + 1] > holes[lo]) return kEmptyValue;
  if (i < n) return prefix / ((i + 1.0) * (i + 2.0) / 2);
  if (n == 0) return kEmptyValue;
  double s = 0;
  for (long long k = 0; k < n; ++k) s += static_cast<double>(n - k) * x[i - k];
  return s / (static_cast<double>(n) * (n + 1.0) / 2);
}

#if defined(__SSE2__)
// X where it holds a value, else 0, for bars i and i+1.
inline __m128d ValidPair(const double* x, int i, __m128d empty) {
  const __m128d v = _mm_loadu_pd(x + i);
  return _mm_andnot_pd(_mm_cmpeq_pd(v, empty), v);
}
#endif

// MA with one count n >= 1 for all bars. The window's sum of valid values
// moves by (entering - leaving); it equals the running sum of the
// definition within rounding. Only the running sum is a chain of dependent
// additions; the changes, and then the quotients with the empty bars, are
// computed two bars a step with SSE2 (the compiler keeps these selects as
// branches on its own), with the same results as the scalar loops that
// finish them.
void SlidingMean(const double* x, int bars, long long n, double* r) {
  auto valid = [x](int i) { return IsEmptyValue(x[i]) ? 0.0 : x[i]; };
  const int lead = static_cast<int>(std::min<long long>(n, bars));
  int i = 0;
#if defined(__SSE2__)
  const __m128d empty = _mm_set1_pd(kEmptyValue);
  for (; i + 1 < lead; i += 2) _mm_storeu_pd(r + i, ValidPair(x, i, empty));
#endif
  for (; i < lead; ++i) r[i] = valid(i);
#if defined(__SSE2__)
  for (; i + 1 < bars; i += 2) {
    _mm_storeu_pd(r + i, _mm_sub_pd(ValidPair(x, i, empty), ValidPair(x, i - lead, empty)));
  }
#endif
  for (; i < bars; ++i) r[i] = valid(i) - valid(i - lead);  // lead = n here
  // Running sums, two bars a step so that the chain of additions is half as
  // long (the pair's changes are added together first).
  double s = 0;
  for (i = 0; i + 1 < bars; i += 2) {
    const double d0 = r[i], d1 = r[i + 1];
    r[i] = s + d0;
    s += d0 + d1;
    r[i + 1] = s;
  }
  if (i < bars) r[i] = s + r[i];
  const double count = static_cast<double>(n);
  const int warm = static_cast<int>(std::min<long long>(n - 1, bars));  // X[i-warm] leads the window
  std::fill(r, r + warm, kEmptyValue);
  i = warm;
#if defined(__SSE2__)
  const __m128d divisor = _mm_set1_pd(count);
  for (; i + 1 < bars; i += 2) {
    const __m128d none = _mm_or_pd(_mm_cmpeq_pd(_mm_loadu_pd(x + i), empty),
                                   _mm_cmpeq_pd(_mm_loadu_pd(x + i - warm), empty));
    const __m128d mean = _mm_div_pd(_mm_loadu_pd(r + i), divisor);
    _mm_storeu_pd(r + i, _mm_or_pd(_mm_andnot_pd(none, mean), _mm_and_pd(none, empty)));
  }
#endif
  for (; i < bars; ++i) r[i] = EitherEmpty(x[i], x[i - warm]) ? kEmptyValue : r[i] / count;
}

// The recursion Y = wx·X + wy·Y' of EMA and SMA with weights fixed for all
// bars: Y starts from X[0] and restarts from X after an empty result; an
// empty X gives the empty value. Multiplying by precomputed weights keeps a
// division off the dependency chain, and within a run of valid bars two
// bars are taken per step (Y[k+1] = wx·X[k+1] + wx·wy·X[k] + wy²·Y[k-1]),
// which halves the chain's length. The result equals the quotient of the
// definition within rounding.
void RecursivePairs(const double* x, int bars, double wx, double wy, double* r) {
  const double wxy = wx * wy, wyy = wy * wy;
  double y = kEmptyValue;  // Y of the bar before k
  int k = 0;
  while (k < bars) {
    if (IsEmptyValue(y) || IsEmptyValue(x[k])) {  // bar 0, or a restart
      r[k] = y = x[k];
      ++k;
      continue;
    }
    if (k + 1 < bars && !IsEmptyValue(x[k + 1])) {
      r[k] = wx * x[k] + wy * y;
      y = (wx * x[k + 1] + wxy * x[k]) + wyy * y;
      r[k + 1] = y;
      k += 2;
    } else {
      r[k] = y = wx * x[k] + wy * y;
      ++k;
    }
  }
}

// The same recursion bar by bar, where a Y that left the real numbers is
// the empty value and the next bar starts again from X.
void RecursiveChecked(const double* x, int bars, double wx, double wy, double* r) {
  double y = kEmptyValue;
  for (int k = 0; k < bars; ++k) {
    r[k] = y = IsEmptyValue(y) || IsEmptyValue(x[k]) ? x[k] : FiniteOrEmpty(wx * x[k] + wy * y);
  }
}

// A Y beyond the range of a double (weights that grow it, SMA(X,3,-1), or
// an X near that range) is the empty value on its bar and the recursion
// restarts from X on the next, as after any empty result. The pairs cannot
// stop at such a bar without a test on every step, so they run unchecked
// and the bars are taken again one by one in the rare run that overflowed.
void Recursive(const double* x, int bars, double wx, double wy, double* r) {
  {
    FloatWatch watch;
    RecursivePairs(x, bars, wx, wy, r);
    if (!watch.LeftTheReals()) return;
  }
  RecursiveChecked(x, bars, wx, wy, r);
}

// MEMA and EXPMEMA share their start: bars 0 ... N-1 are the plain average
// of X[0..i] (empty once an empty value is among them), then the recursion
// takes over, restarting from X after an empty result (a value beyond the
// range of a double is one, as in Recursive).
template <bool kExponential>
bool Smoothed(TGS& gs, const char* name, std::string& result, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, name, args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const long long fixed = a.n.IsSeries() ? 0 : std::min<long long>(a.N(0), a.bars - 1);
  double sum = 0;
  bool holed = false;  // an empty value among X[0..i]
  for (int i = 0; i < a.bars; ++i) {
    sum += x[i];
    holed = holed || IsEmptyValue(x[i]);
    const long long n = a.n.IsSeries() ? CountAt(a, i) : fixed;
    const double nd = static_cast<double>(n);
    if (n < 0) {
      r[i] = kEmptyValue;
    } else if (i == 0) {
      r[i] = x[0];
    } else if (i < n) {
      r[i] = holed ? kEmptyValue : FiniteOrEmpty(sum / (i + 1));
    } else if (n == 0 || IsEmptyValue(x[i])) {
      r[i] = kEmptyValue;
    } else if (IsEmptyValue(r[i - 1])) {
      r[i] = x[i];
    } else if (kExponential) {
      r[i] = FiniteOrEmpty((2 * x[i] + (nd - 1) * r[i - 1]) / (nd + 1));
    } else {
      r[i] = FiniteOrEmpty(((nd - 1) * r[i - 1] + x[i]) / nd);
    }
  }
  out.Commit();
  return true;
}

}  // namespace

// MA(X,N): the average of the last N bars, kept as a running sum of the
// valid values. Warm-up: N-1 empty bars. A window whose oldest or newest bar
// is empty is empty. A series N of 0 averages from bar 0.
bool Builtin_MA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "MA", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  if (long long n; a.UniformN(&n) && n >= 1) {
    SlidingMean(x, a.bars, n, r);
    out.Commit();
    return true;
  }
  double s = 0;
  for (int i = 0; i < a.bars; ++i) {
    if (a.NEmpty(i)) {
      r[i] = kEmptyValue;
      continue;
    }
    const long long n = a.N(i);
    const bool valid = !IsEmptyValue(x[i]);
    if (valid) s += x[i];
    if (n < 0) {
      r[i] = kEmptyValue;
    } else if (n == 0) {
      r[i] = s / (i + 1);
    } else if (i < n - 1) {
      r[i] = kEmptyValue;
    } else if (IsEmptyValue(x[i - n + 1])) {
      r[i] = kEmptyValue;
    } else {
      r[i] = valid ? s / static_cast<double>(n) : kEmptyValue;
      s -= x[i - n + 1];
    }
  }
  out.Commit();
  return true;
}

// EMA(X,N): Y = (2·X + (N-1)·Y') / (N+1), starting from X[0]. An empty X
// gives the empty value and the average restarts on the next valid bar. A
// constant N is capped at n-1, a series N is taken as it stands. No warm-up.
bool Builtin_EMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "EMA", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const long long fixed = a.n.IsSeries() ? 0 : std::min<long long>(a.N(0), a.bars - 1);
  if (long long n; a.UniformN(&n)) {
    if (!a.n.IsSeries()) n = fixed;
    if (n >= 0) {
      const double nd = static_cast<double>(n);
      Recursive(x, a.bars, 2 / (nd + 1), (nd - 1) / (nd + 1), r);
    } else {
      std::fill(r, r + a.bars, kEmptyValue);
    }
    out.Commit();
    return true;
  }
  for (int i = 0; i < a.bars; ++i) {
    const long long n = a.n.IsSeries() ? CountAt(a, i) : fixed;
    const double nd = static_cast<double>(n);
    if (n < 0) {
      r[i] = kEmptyValue;
    } else if (i == 0) {
      r[i] = x[0];
    } else if (IsEmptyValue(x[i])) {
      r[i] = kEmptyValue;
    } else if (IsEmptyValue(r[i - 1])) {
      r[i] = x[i];
    } else {
      r[i] = FiniteOrEmpty((2 * x[i] + (nd - 1) * r[i - 1]) / (nd + 1));
    }
  }
  out.Commit();
  return true;
}

// MEMA(X,N): Y = ((N-1)·Y' + X) / N; a constant N is capped at n-1. Bars
// 0 ... N-1 average X[0..i]. Warm-up: none beyond X's own.
bool Builtin_MEMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Smoothed<false>(gs, "MEMA", result, args);
}

// EXPMEMA(X,N): the EMA recursion started from the plain average of the
// first N bars (bars 0 ... N-1 average X[0..i]). Warm-up: none beyond X's
// own.
bool Builtin_EXPMEMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Smoothed<true>(gs, "EXPMEMA", result, args);
}

// WMA(X,N): (N·X[i] + (N-1)·X[i-1] + ... + 1·X[i-N+1]) / (N(N+1)/2); before
// bar N the weights 1 ... i+1 run over all bars so far. Warm-up: none
// beyond X's own (a window holding an empty value is empty).
bool Builtin_WMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "WMA", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const int* holes = EmptyPrefix(x, a.bars);
  double prefix = 0;
  for (int i = 0; i < a.bars; ++i) {
    prefix += (i + 1.0) * x[i];
    r[i] = WeightedAt(x, holes, i, CountAt(a, i), prefix);
  }
  out.Commit();
  return true;
}

// FORECAST(X,N): the end point of the least-squares line through the last N
// values, 3·WMA - 2·(plain average), the plain average kept as a running sum
// of the valid values (over bars 0 ... i while i < N-1). Warm-up: none beyond
// X's own.
bool Builtin_FORECAST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "FORECAST", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const int* holes = EmptyPrefix(x, a.bars);
  double prefix = 0, s = 0;
  for (int i = 0; i < a.bars; ++i) {
    const long long n = CountAt(a, i);
    prefix += (i + 1.0) * x[i];
    if (!IsEmptyValue(x[i])) s += x[i];
    if (n >= 0 && i >= n && !IsEmptyValue(x[i - n])) s -= x[i - n];
    const double w = n > 0 ? WeightedAt(x, holes, i, n, prefix) : kEmptyValue;
    if (IsEmptyValue(w)) {
      r[i] = kEmptyValue;
      continue;
    }
    const double m = i < n - 1 ? s / (i + 1) : s / static_cast<double>(n);
    r[i] = 3 * w - 2 * m;
  }
  out.Commit();
  return true;
}

// XMA(X,N): the centred average of X[i-h] ... X[i+h] (clipped to the data),
// h = N - N div 2 - 1, so it reads bars after i and revises as bars arrive.
// A series N gives h = N_i - 1. A window holding an empty value is empty.
bool Builtin_XMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "XMA", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const int* holes = EmptyPrefix(x, a.bars);
  for (int i = 0; i < a.bars; ++i) {
    const long long n = CountAt(a, i);
    if (n < 0) {
      r[i] = kEmptyValue;
      continue;
    }
    long long h = a.n.IsSeries() ? n - 1 : n - n / 2 - 1;
    h = std::min<long long>(h, a.bars);
    const long long lo = std::max<long long>(0, i - h);
    const long long hi = std::min<long long>(a.bars - 1, i + h);
    if (lo > hi || holes[hi + 1] > holes[lo]) {
      r[i] = kEmptyValue;
      continue;
    }
    double s = 0;
    for (long long j = lo; j <= hi; ++j) s += x[j];
    r[i] = s / static_cast<double>(hi - lo + 1);
  }
  out.Commit();
  return true;
}

// DMA(X,A): the dynamic average Y = A·X + (1-A)·Y' with the weight A taken
// as it stands (not truncated). A weight of 1 or more, bar 0 and a bar after
// an empty result give X; an empty X or A gives the empty value. A constant
// A >= 1 makes the result a copy of X. No warm-up.
bool Builtin_DMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "DMA", args, &a)) return false;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const bool copies = !a.n.IsSeries() && a.n.constant >= 1;
  for (int i = 0; i < a.bars; ++i) {
    const double w = a.n.At(i);
    if (copies) {
      r[i] = x[i];
    } else if (IsEmptyValue(x[i]) || IsEmptyValue(w)) {
      r[i] = kEmptyValue;
    } else if (w >= 1 || i == 0 || IsEmptyValue(r[i - 1])) {
      r[i] = x[i];
    } else {
      r[i] = FiniteOrEmpty(w * x[i] + (1 - w) * r[i - 1]);
    }
  }
  out.Commit();
  return true;
}

// SMA(X,N,M): Y = (M·X + (N-M)·Y') / N with N and M truncated, starting from
// X[0] and restarting after an empty result. M must be a constant (a named
// constant such as a parameter counts). A count N <= 0 defines no average:
// the bar is empty. No warm-up.
bool Builtin_SMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs = ResolveSeries(gs, args[0]);
  if (xs == nullptr) {
    gs.FErrorString = "SMA(X,N,M)参数X:" + args[0] + "没有定义!";
    return false;
  }
  Operand nArg;
  if (!ResolveOperand(gs, args[1], &nArg)) {
    gs.FErrorString = "SMA(X,N,M)参数N:" + args[1] + "没有定义!";
    return false;
  }
  double mArg = 0;
  if (!gs.teststr(args[2], &mArg)) {
    gs.FErrorString = "SMA(X,N,M)参数M:" + args[2] + "没有定义!";
    return false;
  }
  const int bars = gs.getdatalen();
  const double m = static_cast<double>(Trunc64(mArg));
  ResultSeries out(gs, result, bars, {xs, nArg.series});
  double* r = out.values();
  const double* x = xs->value.data();
  if (long long count; UniformCount(gs, args[1], nArg, bars, &count)) {
    if (count > 0) {
      const double n = static_cast<double>(count);
      Recursive(x, bars, m / n, (n - m) / n, r);
    } else {
      std::fill(r, r + bars, kEmptyValue);
    }
    out.Commit();
    return true;
  }
  for (int i = 0; i < bars; ++i) {
    const double nv = nArg.At(i);
    const double n = static_cast<double>(Trunc64(nv));
    if (IsEmptyValue(x[i]) || (nArg.IsSeries() && IsEmptyValue(nv)) || n <= 0) {
      r[i] = kEmptyValue;
    } else if (i == 0 || IsEmptyValue(r[i - 1])) {
      r[i] = x[i];
    } else {
      r[i] = FiniteOrEmpty((m * x[i] + (n - m) * r[i - 1]) / n);
    }
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
