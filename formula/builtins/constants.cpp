// Built-ins whose result is one value, kept as the named constant
// result=value in the window's constant list (as parameters are): CONST,
// REFDATE, RGB, CON2STR and the figures of the host's records (DYNAINFO,
// FINANCE, SETCODE). A series argument where one value is taken gives its
// value at the last bar. Number texts are formatted in the "C" locale.
#include <algorithm>
#include <string>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"

namespace tessaly {
namespace {

// The widest digit count CON2STR formats: more than any double carries,
// and a bound on the text a formula can make.
constexpr int kMaxDigits = 20;

void SetConstant(TGS& gs, const std::string& name, std::string text) { gs.ls.Set(name, text); }

// DYNAINFO and FINANCE: position N (1 ... 64) of a record's figures,
// "%7.3f". The records are outside bytes: a figure that is no number reads
// as the empty value.
template <class Record>
bool RecordFigure(TGS& gs, const std::string& result, const Record* record, double n) {
  const long long at = Trunc64(n);
  if (at < 1 || at > 64) return false;  // silently, as the language has it
  const double figure = static_cast<double>(record->value[static_cast<size_t>(at)]);
  SetConstant(gs, result, CFormat("%7.3f", FiniteOrEmpty(figure)));
  return true;
}

}  // namespace

// CONST(N): N kept with three decimals ("%.3f").
bool Builtin_CONST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand n;
  if (!OperandArg(gs, args[0], "CONST(N)参数N:", "未定义!", &n)) return false;
  SetConstant(gs, result, CFormat("%.3f", LastValue(n, gs.getdatalen())));
  return true;
}

// REFDATE(X,A): X on the first bar dated A ("%.3f"); a constant X is itself.
// Dates compare as whole numbers. A date that no bar carries fails without
// a message of its own.
bool Builtin_REFDATE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const Tbian* date = gs.check("date");
  if (date == nullptr) {
    gs.FErrorString = "没有Date原始数据,不能使用:REFDATE!";
    return false;
  }
  Operand x, a;
  if (!OperandArg(gs, args[0], "REFDATE(X,A)参数X:", "未定义!", &x) ||
      !OperandArg(gs, args[1], "REFDATE(X,A)参数A:", "未定义!", &a)) {
    return false;
  }
  const int bars = gs.getdatalen();
  double value = x.constant;
  if (x.IsSeries()) {
    const long long want = Trunc64(LastValue(a, bars));
    int i = 0;
    while (i < bars && Trunc64(date->value[i]) != want) ++i;
    if (i == bars) return false;
    value = x.series->value[i];
  }
  SetConstant(gs, result, CFormat("%.3f", value));
  return true;
}

// RGB(R,G,B): the colour value R + 256 G + 65536 B of the low 8 bits of
// each truncated part ("%d"), so RGB(255,0,0) is 255 and RGB(256,1,0) 256.
bool Builtin_RGB(TGS& gs, std::string& result, std::string&, TArgList& args) {
  double r, g, b;
  if (!ConstantArg(gs, args[0], "RGB(R,G,B)参数R:", "未定义!", &r) ||
      !ConstantArg(gs, args[1], "RGB(R,G,B)参数G:", "未定义!", &g) ||
      !ConstantArg(gs, args[2], "RGB(R,G,B)参数B:", "未定义!", &b)) {
    return false;
  }
  auto low8 = [](double v) { return static_cast<int>(Trunc64(v) & 0xFF); };
  SetConstant(gs, result, CFormat("%d", low8(r) + 256 * low8(g) + 65536 * low8(b)));
  return true;
}

// CON2STR(X,N): X with trunc(N) decimals ("%.Nf"). A negative count gives
// no decimals; counts above kMaxDigits give kMaxDigits.
bool Builtin_CON2STR(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x, n;
  if (!OperandArg(gs, args[0], "CON2STR(X,N)参数X:[", "]未定义!", &x) ||
      !OperandArg(gs, args[1], "CON2STR(X,N)参数N:[", "]未定义!", &n)) {
    return false;
  }
  const int bars = gs.getdatalen();
  const int digits = std::clamp(CountOf(LastValue(n, bars)), 0, kMaxDigits);
  SetConstant(gs, result, CFormat("%.*f", digits, LastValue(x, bars)));
  return true;
}

// DYNAINFO(N): position N of the dynamic quote record.
bool Builtin_DYNAINFO(TGS& gs, std::string& result, std::string&, TArgList& args) {
  double n;
  if (!ConstantArg(gs, args[0], "DYNAINFO(N)参数N:", "未定义!", &n)) return false;
  if (gs.FDYNAINFO == nullptr) {
    gs.FErrorString = "没有设置DYNAINFO原始数据!";
    return false;
  }
  return RecordFigure(gs, result, gs.FDYNAINFO.get(), n);
}

// FINANCE(N): position N of the financial record. Every failure is silent.
bool Builtin_FINANCE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  double n;
  if (!ConstantArg(gs, args[0], nullptr, nullptr, &n) || gs.FFINANCE == nullptr) return false;
  return RecordFigure(gs, result, gs.FFINANCE.get(), n);
}

// SETCODE: the instrument's market code byte ("%d").
bool Builtin_SETCODE(TGS& gs, std::string& result, std::string&, TArgList&) {
  if (gs.FStockInfo == nullptr) {
    gs.FErrorString = "SETCODE 需要提供STOCKINFO数据!";
    return false;
  }
  SetConstant(gs, result, CFormat("%d", static_cast<int>(gs.FStockInfo->FMARK)));
  return true;
}

}  // namespace tessaly
