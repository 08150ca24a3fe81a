// Window extremes of the series-and-count family: HHV, LLV, HHVBARS,
// LLVBARS, HOD and LOD.
//
// The window of bar i is X[max(0, i-N_i+1)] ... X[i]. LLV compares every
// value in it as a number, so an empty value in the window (the smallest
// number in practice) makes the result empty; HHV never lets an empty value
// win. The BARS variants give i - j for the oldest position j of the extreme.
// Bar 0 and a bar where X is empty give X[i] (BARS: 0); a series N empty on
// a bar gives X[0] (BARS: the empty value); a negative count gives the empty
// value on every bar it applies to.
//
// With one count N >= 1 on every bar (a constant, or a parameter's constant
// series) the windows slide: HHV and LLV take the block method below, the
// BARS variants a monotonic queue that finds each extreme's position in
// amortised O(1); it keeps equal older values in front, so ties resolve to
// the oldest position exactly as the plain scan does. Counts that change
// from bar to bar are scanned window by window. A count of 0 on a bar (only
// a series N; a constant 0 copies X) takes the bar itself.
#include <algorithm>
#include <limits>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {
namespace {

// Whether v displaces the current extreme best (strictly, so the oldest of
// equal values stays).
template <bool kHigh>
inline bool Beats(double v, double best) {
  return kHigh ? v > best : v < best;
}

// Bars where the window rule does not apply; true when r[i] is written.
template <bool kBars>
inline bool EdgeBar(const double* x, int i, double* r) {
  if (i != 0 && !IsEmptyValue(x[i])) return false;
  r[i] = kBars ? 0.0 : x[i];
  return true;
}

template <bool kHigh, bool kBars>
void Sliding(const double* x, int bars, long long n, double* r) {
  int* q = IndexBuffer(bars);
  int head = 0, tail = 0;
  for (int i = 0; i < bars; ++i) {
    if (!kHigh || !IsEmptyValue(x[i])) {
      while (tail > head && Beats<kHigh>(x[i], x[q[tail - 1]])) --tail;
      q[tail++] = i;
    }
    const long long lo = n > i ? 0 : i - n + 1;
    while (tail > head && q[head] < lo) ++head;
    if (EdgeBar<kBars>(x, i, r)) continue;
    const int j = q[head];
    r[i] = kBars ? static_cast<double>(i - j) : x[j];
  }
}

// HHV and LLV with one count n >= 1 for all bars (van Herk / Gil-Werman):
// the bars are cut into blocks of n, and the window [i-n+1, i] is the tail
// of one block and the head of the next, so its extreme is the better of
// the extreme ahead from its block's start to i and the extreme behind from
// i-n+1 to that block's end. Two sweeps per block and a merge: a few
// comparisons per bar whatever n, without branches on the data. HHV reads an
// empty value as -infinity, so that it never wins.
template <bool kHigh>
void BlockExtreme(const double* x, int bars, long long count, double* r) {
  const int n = static_cast<int>(std::min<long long>(count, bars));  // longer windows all start at bar 0
  double* behind = ValueBuffer(bars);
  auto value = [x](int i) { return kHigh && IsEmptyValue(x[i]) ? -std::numeric_limits<double>::infinity() : x[i]; };
  auto better = [](double a, double b) { return kHigh ? (a > b ? a : b) : (a < b ? a : b); };
  for (int start = 0; start < bars; start += n) {
    const int end = std::min(start + n, bars);
    r[start] = value(start);
    for (int i = start + 1; i < end; ++i) r[i] = better(r[i - 1], value(i));
    behind[end - 1] = value(end - 1);
    for (int i = end - 2; i >= start; --i) behind[i] = better(behind[i + 1], value(i));
  }
  for (int i = n - 1; i < bars; ++i) r[i] = better(behind[i - n + 1], r[i]);
  for (int i = 0; i < bars; ++i) r[i] = i == 0 || IsEmptyValue(x[i]) ? x[i] : r[i];
}

template <bool kHigh, bool kBars>
void Scanned(const CountArgs& a, double* r) {
  const double* x = a.X();
  for (int i = 0; i < a.bars; ++i) {
    const long long n = a.N(i);
    if (!a.NEmpty(i) && n < 0) {
      r[i] = kEmptyValue;
      continue;
    }
    if (EdgeBar<kBars>(x, i, r)) continue;
    if (a.NEmpty(i)) {
      r[i] = kBars ? kEmptyValue : x[0];
      continue;
    }
    int j = i;
    if (n > 0) {
      const int lo = n > i ? 0 : static_cast<int>(i - n + 1);
      for (int k = lo; k < i; ++k) {
        if (kHigh && IsEmptyValue(x[k])) continue;
        if (j == i || Beats<kHigh>(x[k], x[j])) j = k;
      }
      // The oldest candidate so far loses only to a strictly better value;
      // the bar itself competes last.
      if (j != i && Beats<kHigh>(x[i], x[j])) j = i;
    }
    r[i] = kBars ? static_cast<double>(i - j) : x[j];
  }
}

template <bool kHigh, bool kBars>
bool Extreme(TGS& gs, const char* name, std::string& result, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, name, args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  long long n = 0;
  if (a.UniformN(&n) && n >= 1) {
    if (kBars) {
      Sliding<kHigh, kBars>(a.X(), a.bars, n, out.values());
    } else {
      BlockExtreme<kHigh>(a.X(), a.bars, n, out.values());
    }
  } else {
    Scanned<kHigh, kBars>(a, out.values());
  }
  out.Commit();
  return true;
}

// HOD and LOD: the rank of X[i] among the last N bars, N minus the number of
// the N-1 bars before it that it beats (values as numbers), so the window's
// highest (lowest) value ranks 1. Bar 0 and a negative or empty count give
// the empty value. The bars before i start at i-N+1 on bar N as on every
// later bar (counting from bar 0 there would rank against N bars before it
// and give the top value rank 0).
template <bool kHigh>
bool Rank(TGS& gs, const char* name, std::string& result, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, name, args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  for (int i = 0; i < a.bars; ++i) {
    const long long n = a.NEmpty(i) ? -1 : a.N(i);
    if (i == 0 || n < 0) {
      r[i] = kEmptyValue;
      continue;
    }
    const int d = n <= i ? static_cast<int>(i - n + 1) : 0;
    long long beaten = 0;
    for (int j = d; j < i; ++j) beaten += Beats<!kHigh>(x[j], x[i]) ? 1 : 0;
    r[i] = static_cast<double>(n - beaten);
  }
  out.Commit();
  return true;
}

}  // namespace

// HHV(X,N): the highest value of the last N bars. Warm-up: none (fewer bars
// at the start).
bool Builtin_HHV(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extreme<true, false>(gs, "HHV", result, args);
}

// LLV(X,N): the lowest value of the last N bars. Warm-up: none.
bool Builtin_LLV(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extreme<false, false>(gs, "LLV", result, args);
}

// HHVBARS(X,N): bars since the highest value of the last N bars. Warm-up: none.
bool Builtin_HHVBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extreme<true, true>(gs, "HHVBARS", result, args);
}

// LLVBARS(X,N): bars since the lowest value of the last N bars. Warm-up: none.
bool Builtin_LLVBARS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Extreme<false, true>(gs, "LLVBARS", result, args);
}

// HOD(X,N): rank of X[i] from the top among the last N bars. Warm-up: bar 0.
bool Builtin_HOD(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Rank<true>(gs, "HOD", result, args);
}

// LOD(X,N): rank of X[i] from the bottom among the last N bars. Warm-up: bar 0.
bool Builtin_LOD(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Rank<false>(gs, "LOD", result, args);
}

}  // namespace tessaly
