// The series-and-count family: functions of a series X and a count N.
// X must be a series (a number written in the formula is none); N may be a
// series (read bar by bar, truncated) or a constant (truncated once).
// Members so far: MA, EMA (also EXPMA), REF.
//
// Bars a definition leaves undefined (a negative count, a divisor of 0) get
// the empty value rather than a NaN, an infinity or a read outside the data.
#include <algorithm>
#include <cmath>

#include "base/emptyvalue.h"
#include "formula/builtins/handlers.h"
#include "formula/builtins/operand.h"

namespace tessaly {
namespace {

struct Args {
  const Tbian* x = nullptr;
  Operand n;
  int bars = 0;
};

bool Resolve(TGS& gs, const char* family, TArgList& args, Args* out) {
  out->x = ResolveSeries(gs, args[0]);
  if (out->x == nullptr) {
    gs.FErrorString = std::string(family) + "(X,N)参数X:" + args[0] + "不存在!";
    return false;
  }
  if (!ResolveOperand(gs, args[1], &out->n)) {
    gs.FErrorString = std::string(family) + "(X,N)参数N:" + args[1] + "不存在!";
    return false;
  }
  out->bars = gs.getdatalen();
  return true;
}

// With a constant N whose trunc is 0 the result is a copy of X.
bool CopiesX(TGS& gs, const std::string& result, const Args& a) {
  if (a.n.IsSeries() || Trunc64(a.n.constant) != 0) return false;
  ResultSeries out(gs, result, a.bars, {a.x});
  std::copy(a.x->value.begin(), a.x->value.begin() + a.bars, out.values());
  out.Commit();
  return true;
}

}  // namespace

// MA(X,N): average of the last N valid bars; the first N-1 bars are empty;
// N = 0 averages from bar 0. Warm-up: N-1 bars.
bool Builtin_MA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Args a;
  if (!Resolve(gs, "MA", args, &a)) return false;
  if (CopiesX(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.x->value.data();
  double s = 0;
  for (int i = 0; i < a.bars; ++i) {
    double nv = a.n.At(i);
    if (a.n.IsSeries() && IsEmptyValue(nv)) {
      r[i] = kEmptyValue;
      continue;
    }
    long long n = Trunc64(nv);
    bool valid = !IsEmptyValue(x[i]);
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

// EMA(X,N): Y = (2X + (N-1)Y') / (N+1), starting from X[0]; an empty bar
// stays empty and the average restarts after it. A constant N is capped at
// n-1. No warm-up.
bool Builtin_EMA(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Args a;
  if (!Resolve(gs, "EMA", args, &a)) return false;
  if (CopiesX(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.x->value.data();
  const long long fixed = a.n.IsSeries() ? 0 : std::min<long long>(Trunc64(a.n.constant), a.bars - 1);
  if (a.bars > 0) r[0] = x[0];
  for (int i = 1; i < a.bars; ++i) {
    double n = a.n.IsSeries() ? static_cast<double>(Trunc64(a.n.series->value[i])) : static_cast<double>(fixed);
    if (IsEmptyValue(x[i])) {
      r[i] = kEmptyValue;
    } else if (IsEmptyValue(r[i - 1])) {
      r[i] = x[i];
    } else if (n + 1 == 0) {
      r[i] = kEmptyValue;
    } else {
      r[i] = (2 * x[i] + (n - 1) * r[i - 1]) / (n + 1);
    }
  }
  out.Commit();
  return true;
}

// REF(X,N): X N bars ago; X[0] while fewer than N bars precede.
bool Builtin_REF(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Args a;
  if (!Resolve(gs, "REF", args, &a)) return false;
  if (CopiesX(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.x->value.data();
  for (int i = 0; i < a.bars; ++i) {
    double nv = a.n.At(i);
    if (a.n.IsSeries() && IsEmptyValue(nv)) {
      r[i] = kEmptyValue;
      continue;
    }
    long long n = Trunc64(nv);
    r[i] = n < 0 ? kEmptyValue : i < n ? x[0] : x[i - n];
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
