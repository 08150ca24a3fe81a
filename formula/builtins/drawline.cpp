// Lines between condition bars (DRAWLINE) and the long cross (LONGCROSS).
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"

namespace tessaly {

// DRAWLINE(X1,V1,X2,V2,EX): straight lines from a bar j where X1 > 0, at
// V1[j], to the next bar c after it where X2 >= 1, at V2[c]; with EX = 1 a
// line runs on beyond c. Empty elsewhere. Warm-up: none.
//
// The lines are found walking back from the last bar: the latest end c,
// then the nearest start j before it; that start may end the next, earlier
// line, and an earlier line's extension stops on the bar before the later
// line's start. Bar 0 never ends a line. A line whose end value V1[j] or
// V2[c] is empty has no position and stays empty (its bars still bound the
// lines around it).
//
// An unnamed statement also leaves "syline=" + its name + its attribute
// argument (the first of the first 20 arguments holding "::") for the
// renderer.
bool Builtin_DRAWLINE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  static constexpr const char* kHeads[] = {
      "DRAWLINE(X1,V1,X2,V2,EX)参数X1:", "DRAWLINE(X1,V1,X2,V2,EX)参数V1:", "DRAWLINE(X1,V1,X2,V2,EX)参数X2:",
      "DRAWLINE(X1,V1,X2,V2,EX)参数V2:"};
  Operand op[4];
  for (int k = 0; k < 4; ++k) {
    if (!OperandArg(gs, args[k], kHeads[k], "没定义!", &op[k])) return false;
  }
  double exArg;
  if (!ConstantArg(gs, args[4], "DRAWLINE(X1,V1,X2,V2,EX)参数EX:", "没定义!", &exArg)) return false;
  const bool extend = CountOf(exArg) == 1;

  if (!result.empty() && result[0] == '@') {
    for (int k = 0; k < 20; ++k) {
      if (args[k].find("::") != std::string::npos) {
        gs.LineName.push_back("syline=" + result + args[k]);
        break;
      }
    }
  }

  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {op[0].series, op[1].series, op[2].series, op[3].series});
  double* r = out.values();
  std::fill(r, r + bars, kEmptyValue);
  const Operand &x1 = op[0], &v1 = op[1], &x2 = op[2], &v2 = op[3];
  int c = bars - 1, limit = bars - 1;
  while (c > 0) {
    const double end = x2.At(c);
    if (IsEmptyValue(end) || end < 1) {
      --c;
      continue;
    }
    int j = c - 1;
    while (j >= 0 && !(x1.At(j) > 0)) --j;  // the empty value is below 0
    if (j < 0) break;
    const double from = v1.At(j), to = v2.At(c);
    if (!IsEmptyValue(from) && !IsEmptyValue(to)) {
      const double slope = (to - from) / (c - j);
      const int last = extend ? std::max(c, limit) : c;
      for (int b = j; b <= last; ++b) r[b] = from + (b - j) * slope;
    }
    limit = j - 1;
    c = j;
  }
  out.Commit();
  return true;
}

// LONGCROSS(X,A,B): 1 on a bar where X reaches A (X >= A) after at least B
// consecutive bars below it, else 0; empty where X or A is empty, and an
// empty bar restarts the count. Warm-up: none. B is truncated; a B of 0 or
// below asks for no bar below, so every bar with X >= A is 1.
bool Builtin_LONGCROSS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x, a;
  double bArg;
  if (!OperandArg(gs, args[0], "LONGCROSS(X,A,B)参数X:", "未定义!", &x) ||
      !OperandArg(gs, args[1], "LONGCROSS(X,A,B)参数A:", "未定义!", &a) ||
      !ConstantArg(gs, args[2], "LONGCROSS(X,A,B)参数B:", "未定义!", &bArg)) {
    return false;
  }
  const long long below = Trunc64(bArg);
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {x.series, a.series});
  double* r = out.values();
  long long c = 0;
  for (int i = 0; i < bars; ++i) {
    const double xv = x.At(i), av = a.At(i);
    if (IsEmptyValue(xv) || IsEmptyValue(av)) {
      r[i] = kEmptyValue;
      c = 0;
    } else if (xv >= av) {
      r[i] = c >= below ? 1 : 0;
      c = 0;
    } else {
      r[i] = 0;
      ++c;
    }
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
