// Runs of bars: how long a condition has held, whether it held throughout
// or at least once over the last bars. Each result is a count or 0/1;
// values compare as numbers (an empty X is below everything and not 0)
// unless a function says otherwise. Counts are truncated. Warm-up: none
// unless stated.
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"

namespace tessaly {
namespace {

// The (X,N) pair of DOWNNDAY, UPNDAY, EXIST and EVERY: X a series, N a
// constant; messages head + "参数X:" / "参数N:" + text + tail.
bool SeriesAndCount(TGS& gs, const TArgList& args, const char* xHead, const char* xTail, const char* nHead,
                    const Tbian** x, int* n) {
  *x = SeriesArg(gs, args[0], xHead, xTail);
  double v;
  if (*x == nullptr || !ConstantArg(gs, args[1], nHead, "未定义!", &v)) return false;
  *n = CountOf(v);
  return true;
}

// DOWNNDAY, UPNDAY: 1 where X has moved the same way (strictly) for at
// least N bars running; bar 0 is 0.
bool Streak(TGS& gs, const std::string& result, const TArgList& args, const char* xHead, const char* nHead,
            bool down) {
  const Tbian* xs;
  int n;
  if (!SeriesAndCount(gs, args, xHead, "未定义!", nHead, &xs, &n)) return false;
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  const double* x = xs->value.data();
  long long k = 0;
  for (int i = 0; i < bars; ++i) {
    if (i > 0 && (down ? x[i] < x[i - 1] : x[i] > x[i - 1])) {
      ++k;
    } else {
      k = 0;
    }
    r[i] = i > 0 && k >= n ? 1 : 0;
  }
  out.Commit();
  return true;
}

}  // namespace

bool Builtin_DOWNNDAY(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Streak(gs, result, args, "DOWNNDAY(X,N)参数X:", "DOWNNDAY(X,N)参数N:", true);
}

bool Builtin_UPNDAY(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Streak(gs, result, args, "UPNDAY(X,N)参数X:", "UPNDAY(X,N)参数N:", false);
}

// NDAY(X1,X2,N): 1 where X1 > X2 on each of the last N bars (bar i and the
// N-1 before it), kept as a running count; 0 on bars 0 ... N-2. N = 0 asks
// for no bar and is 1 everywhere; a negative N can never hold and is 0
// everywhere (counting it as written would read bars past the last).
bool Builtin_NDAY(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* a = SeriesArg(gs, args[0], "NDAY(X1,X2,N)参数X1:", "未定义!");
  if (a == nullptr) return false;
  const Tbian* b = SeriesArg(gs, args[1], "NDAY(X1,X2,N)参数X2:", "未定义!");
  if (b == nullptr) return false;
  double v;
  if (!ConstantArg(gs, args[2], "NDAY(X1,X2,N)参数N:", "未定义!", &v)) return false;
  const int n = CountOf(v);
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {a, b});
  double* r = out.values();
  const double *x1 = a->value.data(), *x2 = b->value.data();
  int count = 0;
  for (int i = 0; i < bars; ++i) {
    if (n < 0) {
      r[i] = 0;
      continue;
    }
    if (x1[i] > x2[i]) ++count;
    if (i >= n && x1[i - n] > x2[i - n]) --count;
    r[i] = count == n ? 1 : 0;
  }
  out.Commit();
  return true;
}

// BARSLASTCOUNT(X): the number of bars running up to and including bar i on
// which X is not 0 (an empty X counts as not 0); 0 where X is 0.
bool Builtin_BARSLASTCOUNT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs = SeriesArg(gs, args[0], "BARSLASTCOUNT(X)参数X:", "未定义!");
  if (xs == nullptr) return false;
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  double run = 0;
  for (int i = 0; i < bars; ++i) r[i] = run = xs->value[i] != 0 ? run + 1 : 0;
  out.Commit();
  return true;
}

// EXIST(X,N): 1 where the sum of X over the last N bars (fewer at the
// start) is above 0. The sum runs in single precision, each bar entering
// and, from bar N on, the bar N back leaving, so a window of values that
// cancel in single precision reads as 0 exactly as the system has always
// shown it.
bool Builtin_EXIST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs;
  int n;
  if (!SeriesAndCount(gs, args, "EXIST(X,N)参数X:", " 未定义!", "EXIST(X,N)参数N:", &xs, &n)) return false;
  if (n < 1) {
    gs.FErrorString = "EXIST(X,N)参数N不能小于1!";
    return false;
  }
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  const double* x = xs->value.data();
  float sum = 0;
  for (int i = 0; i < bars; ++i) {
    sum = static_cast<float>(sum + x[i]);
    if (i >= n) sum = static_cast<float>(sum - x[i - n]);
    r[i] = sum > 0 ? 1 : 0;
  }
  out.Commit();
  return true;
}

// EVERY(X,N): 1 on the N-th bar of a run of bars where X is exactly 1, from
// bar N on (so a run from bar 0 never counts, and a longer run counts only
// once); empty where X is empty, which neither extends nor breaks the run.
bool Builtin_EVERY(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs;
  int n;
  if (!SeriesAndCount(gs, args, "EVERY(X,N)参数X:", "未定义!", "EVERY(X,N)参数N:", &xs, &n)) return false;
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  long long run = 0;
  for (int i = 0; i < bars; ++i) {
    const double x = xs->value[i];
    if (IsEmptyValue(x)) {
      r[i] = kEmptyValue;
      continue;
    }
    run = x == 1 ? run + 1 : 0;
    r[i] = i >= n && run == n ? 1 : 0;
  }
  out.Commit();
  return true;
}

// LAST(X,A,B): with 0 < B < A, 1 where X has been exactly 1 for A-B bars
// running, from bar A on; any other value (the empty value too) breaks the
// run. Any other A and B give 0 on every bar.
bool Builtin_LAST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs = SeriesArg(gs, args[0], "LAST(X,A,B)参数X:", "未定义!");
  if (xs == nullptr) return false;
  double av, bv;
  if (!ConstantArg(gs, args[1], "LAST(X,A,B)参数A:", "未定义!", &av) ||
      !ConstantArg(gs, args[2], "LAST(X,A,B)参数B:", "未定义!", &bv)) {
    return false;
  }
  const int a = CountOf(av), b = CountOf(bv);
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  if (!(0 < b && b < a)) {
    std::fill(r, r + bars, 0.0);
  } else {
    long long run = 0;
    for (int i = 0; i < bars; ++i) {
      run = xs->value[i] == 1 ? run + 1 : 0;
      r[i] = i >= a && run == a - b ? 1 : 0;
    }
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
