// Selections: whether a value lies between two others (BETWEEN, RANGE),
// the value of DATA when a condition last held (VALUEWHEN), and the bars of
// a date span (TFILT). Warm-up: none.
#include <cmath>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"

namespace tessaly {
namespace {

// BETWEEN and RANGE: A, B and C each a constant or a series (the constant
// lookup first); always a series of 0/1, values compared as numbers.
bool Bounds(TGS& gs, const std::string& result, const TArgList& args, const char* const heads[3], bool eitherWay) {
  Operand a, b, c;
  if (!ConstantFirstArg(gs, args[0], heads[0], "不存在!", &a) ||
      !ConstantFirstArg(gs, args[1], heads[1], "不存在!", &b) ||
      !ConstantFirstArg(gs, args[2], heads[2], "不存在!", &c)) {
    return false;
  }
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {a.series, b.series, c.series});
  double* r = out.values();
  for (int i = 0; i < bars; ++i) {
    const double av = a.At(i), bv = b.At(i), cv = c.At(i);
    r[i] = (bv < av && av < cv) || (eitherWay && cv < av && av < bv) ? 1 : 0;
  }
  out.Commit();
  return true;
}

}  // namespace

// BETWEEN(A,B,C): 1 where A lies strictly between B and C, whichever is the
// larger.
bool Builtin_BETWEEN(TGS& gs, std::string& result, std::string&, TArgList& args) {
  static constexpr const char* kHeads[] = {"BETWEEN(A,B,C)参数A:", "BETWEEN(A,B,C)参数B:", "BETWEEN(A,B,C)参数C:"};
  return Bounds(gs, result, args, kHeads, true);
}

// RANGE(A,B,C): 1 where B < A < C.
bool Builtin_RANGE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  static constexpr const char* kHeads[] = {"RANGE(A,B,C)参数A:", "RANGE(A,B,C)参数B:", "RANGE(A,B,C)参数C:"};
  return Bounds(gs, result, args, kHeads, false);
}

// VALUEWHEN(COND,DATA): DATA where COND holds (is not 0, or is empty), the
// previous bar's result where COND is 0. Bars before the first bar on which
// COND has a value are empty, and so is a bar 0 or 1 on which COND is 0.
// With two constants the result is the named constant DATA when COND > 0,
// and the empty value (-10000000) otherwise, as for any constant without an
// answer.
bool Builtin_VALUEWHEN(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand cond, data;
  if (!OperandArg(gs, args[0], "VALUEWHEN(COND,DATA)参数COND:", "不存在!", &cond) ||
      !OperandArg(gs, args[1], "VALUEWHEN(COND,DATA)参数DATA:", "错误!", &data)) {
    return false;
  }
  if (!cond.IsSeries() && !data.IsSeries()) {
    SetNamedConstant(gs, result, cond.constant > 0 ? data.constant : kEmptyValue);
    return true;
  }
  const int bars = gs.getdatalen();
  int first = 0;
  if (cond.IsSeries()) {
    while (first < bars && IsEmptyValue(cond.At(first))) ++first;
    if (first == bars) first = 0;
  }
  ResultSeries out(gs, result, bars, {cond.series, data.series});
  double* r = out.values();
  for (int i = 0; i < bars; ++i) {
    const double c = cond.At(i);
    if (i < first) {
      r[i] = kEmptyValue;
    } else if (IsEmptyValue(c) || c != 0) {
      r[i] = data.At(i);
    } else {
      r[i] = i < 2 ? kEmptyValue : r[i - 1];
    }
  }
  out.Commit();
  return true;
}

// TFILT(X,day1,time1,day2,time2): X on the bars dated day1 ... day2 (both
// included, dates compared as whole numbers), empty elsewhere. The times
// are not read.
bool Builtin_TFILT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* xs = SeriesArg(gs, args[0], "TFILT(X,day1,time1,day2,time2)参数X:", "未定义!");
  if (xs == nullptr) return false;
  double d1, d2;
  if (!ConstantArg(gs, args[1], "TFILT(X,day1,time1,day2,time2)参数day1:", "未定义!", &d1) ||
      !ConstantArg(gs, args[3], "TFILT(X,day1,time1,day2,time2)参数day2:", "未定义!", &d2)) {
    return false;
  }
  const Tbian* date = gs.check("date");
  if (date == nullptr) {
    gs.FErrorString = "没有为TFLIT提供日期原始数据!";
    return false;
  }
  const long long from = Trunc64(d1), to = Trunc64(d2);
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs, date});
  double* r = out.values();
  for (int i = 0; i < bars; ++i) {
    const long long d = Trunc64(date->value[i]);
    r[i] = from <= d && d <= to ? xs->value[i] : kEmptyValue;
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
