// Bar counters: BARSCOUNT, BARSLAST, BARSSINCE, BARSNEXT, TOPRANGE and
// LOWRANGE of the one-value family, and BARSSINCEN(X,N) of the
// series-and-count family.
//
// A condition counts as met by its own rule (BARSLAST: X > 0; BARSSINCE,
// BARSNEXT: X != 0). A bar where X is empty gives the empty value (TOPRANGE,
// LOWRANGE: 0). Given a constant X, every counter but BARSCOUNT gives X
// itself as a named constant.
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {
namespace {

enum class Counted { kFailed, kConstant, kSeries };

// Resolves X; a constant X is answered at once with itself.
Counted SeriesOrItself(TGS& gs, const char* name, std::string& result, TArgList& args, Operand* x) {
  if (!ResolveOneValue(gs, name, args, x)) return Counted::kFailed;
  if (x->IsSeries()) return Counted::kSeries;
  SetNamedConstant(gs, result, x->constant);
  return Counted::kConstant;
}

// TOPRANGE / LOWRANGE: the number of bars directly before i whose value
// loses to X[i] (below it for TOPRANGE, above it for LOWRANGE), counting back
// to the first that does not. That first bar is the nearest earlier bar
// that does not lose, which a stack of candidates finds in amortised O(1):
// a bar that loses to X[i] can never be that bar for a later one. Earlier
// empty values take part as numbers.
template <bool kTop>
bool Range(TGS& gs, const char* name, std::string& result, TArgList& args) {
  Operand x;
  if (Counted c = SeriesOrItself(gs, name, result, args, &x); c != Counted::kSeries) return c == Counted::kConstant;
  const int n = gs.getdatalen();
  ResultSeries out(gs, result, n, {x.series});
  double* r = out.values();
  const double* v = x.series->value.data();
  int* stack = IndexBuffer(n);
  int top = 0;
  for (int i = 0; i < n; ++i) {
    while (top > 0 && (kTop ? v[stack[top - 1]] < v[i] : v[stack[top - 1]] > v[i])) --top;
    const int wall = top > 0 ? stack[top - 1] : -1;
    r[i] = IsEmptyValue(v[i]) ? 0.0 : static_cast<double>(i - wall - 1);
    stack[top++] = i;
  }
  out.Commit();
  return true;
}

}  // namespace

// BARSCOUNT(X): the bar index i (0 on bar 0), empty where X is empty; a
// constant X gives the index on every bar.
bool Builtin_BARSCOUNT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x;
  if (!ResolveOneValue(gs, "BARSCOUNT", args, &x)) return false;
  const int n = gs.getdatalen();
  Tbian* out = gs.AddBian(result, n);
  for (int i = 0; i < n; ++i) out->value[i] = IsEmptyValue(x.At(i)) ? kEmptyValue : i;
  return true;
}

// BARSLAST(X): bars since X was last > 0 (0 on such a bar); empty before the
// first one.
bool Builtin_BARSLAST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x;
  if (Counted c = SeriesOrItself(gs, "BARSLAST", result, args, &x); c != Counted::kSeries) return c == Counted::kConstant;
  const int n = gs.getdatalen();
  Tbian* out = gs.AddBian(result, n);
  int last = -1;
  for (int i = 0; i < n; ++i) {
    const double v = x.series->value[i];
    if (IsEmptyValue(v)) {
      out->value[i] = kEmptyValue;
      continue;
    }
    if (v > 0) last = i;
    out->value[i] = last < 0 ? kEmptyValue : i - last;
  }
  return true;
}

// BARSSINCE(X): bars since X was first != 0, counting that bar as 1; 0
// before it.
bool Builtin_BARSSINCE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x;
  if (Counted c = SeriesOrItself(gs, "BARSSINCE", result, args, &x); c != Counted::kSeries) return c == Counted::kConstant;
  const int n = gs.getdatalen();
  Tbian* out = gs.AddBian(result, n);
  int first = -1;
  for (int i = 0; i < n; ++i) {
    const double v = x.series->value[i];
    if (IsEmptyValue(v)) {
      out->value[i] = kEmptyValue;
      continue;
    }
    if (v != 0 && first < 0) first = i;
    out->value[i] = first < 0 ? 0 : i - first + 1;
  }
  return true;
}

// BARSNEXT(X): bars until X is next != 0, counting that bar as 1; empty
// after the last such bar. It reads future bars, so its values change as bars
// arrive.
bool Builtin_BARSNEXT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x;
  if (Counted c = SeriesOrItself(gs, "BARSNEXT", result, args, &x); c != Counted::kSeries) return c == Counted::kConstant;
  const int n = gs.getdatalen();
  ResultSeries out(gs, result, n, {x.series});
  double* r = out.values();
  const double* v = x.series->value.data();
  double next = kEmptyValue;
  for (int i = n - 1; i >= 0; --i) {
    if (IsEmptyValue(v[i])) {
      r[i] = kEmptyValue;
      continue;
    }
    if (v[i] != 0) next = 0;
    if (!IsEmptyValue(next)) next += 1;
    r[i] = next;
  }
  out.Commit();
  return true;
}

// TOPRANGE(X): for how many bars before this one X has been lower.
bool Builtin_TOPRANGE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Range<true>(gs, "TOPRANGE", result, args);
}

// LOWRANGE(X): for how many bars before this one X has been higher.
bool Builtin_LOWRANGE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Range<false>(gs, "LOWRANGE", result, args);
}

// BARSSINCEN(X,N): bars since the first bar of the last N+1 (i-N ... i)
// where X != 0 (an empty X counts, being != 0); empty when there is none and
// on bar 0. Each answer is the first position >= i-N holding such a value,
// found from a table of "next such bar" built in one backward pass.
bool Builtin_BARSSINCEN(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "BARSSINCEN", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  const double* x = a.X();
  int* next = IndexBuffer(a.bars);
  for (int j = a.bars - 1, following = a.bars; j >= 0; --j) {
    if (x[j] != 0) following = j;
    next[j] = following;
  }
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  for (int i = 0; i < a.bars; ++i) {
    const long long n = a.NEmpty(i) ? -1 : a.N(i);
    if (i == 0 || n < 0) {
      r[i] = kEmptyValue;
      continue;
    }
    const int e = n < i ? static_cast<int>(i - n) : 0;
    const int j = next[e];
    r[i] = j <= i ? static_cast<double>(i - j) : kEmptyValue;
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
