/*
 * Resolves the arguments of the three everyday families, stopping at the first argument that does
 * not resolve: it writes name + argument pattern + text + "不存在!" into gs.FErrorString and returns
 * false. For (X,N) it also records the bar count and whether N is one count for all bars, which
 * the window handlers read to pick a sliding method. CopyForZeroCount then turns a constant zero
 * count into a plain copy of X.
 */
#include "formula/builtins/familyargs.h"

#include <algorithm>

namespace tessaly {

bool ResolveTwoValue(TGS& gs, const char* name, const TArgList& args, Operand* a, Operand* b) {
  if (!ResolveOperand(gs, args[0], a)) {
    gs.FErrorString = std::string(name) + "(A,B)参数A:" + args[0] + "不存在!";
    return false;
  }
  if (!ResolveOperand(gs, args[1], b)) {
    gs.FErrorString = std::string(name) + "(A,B)参数B:" + args[1] + "不存在!";
    return false;
  }
  return true;
}

bool ResolveOneValue(TGS& gs, const char* name, const TArgList& args, Operand* x) {
  if (!ResolveOperand(gs, args[0], x)) {
    gs.FErrorString = std::string(name) + "(X)参数X:" + args[0] + "不存在!";
    return false;
  }
  return true;
}

// X has to be a series, while N may also be a constant; bars and the uniform check are filled in
// only after both resolve.
bool ResolveCount(TGS& gs, const char* name, const TArgList& args, CountArgs* out) {
  out->x = ResolveSeries(gs, args[0]);
  if (out->x == nullptr) {
    gs.FErrorString = std::string(name) + "(X,N)参数X:" + args[0] + "不存在!";
    return false;
  }
  if (!ResolveOperand(gs, args[1], &out->n)) {
    gs.FErrorString = std::string(name) + "(X,N)参数N:" + args[1] + "不存在!";
    return false;
  }
  out->bars = gs.getdatalen();
  out->uniform = UniformCount(gs, args[1], out->n, out->bars, &out->uniformCount);
  return true;
}

bool UniformCount(TGS& gs, const std::string& text, const Operand& n, int bars, long long* count) {
  if (!n.IsSeries()) {
    *count = Trunc64(n.constant);
    return true;
  }
  const Tbian* s = n.series;
  // With no bars, a series shorter than the bars, or an empty first value, N is not uniform, and
  // the caller reads it bar by bar.
  if (bars == 0 || s->len < bars || IsEmptyValue(s->value[0])) return false;
  *count = Trunc64(s->value[0]);
  // A parameter or other named constant reaches a built-in as the series the
  // lookup made of it, one value on every bar: known without reading them.
  if (const SeriesList::Entry* e = gs.NameBian().FindEntry(text);
      e != nullptr && e->bian.get() == s && e->origin == SeriesOrigin::kConstant) {
    return true;
  }
  const double first = s->value[0];
  // The comparison is exact: values 5 then 5.5 both truncate to 5, yet the series counts as not
  // uniform.
  for (int i = 1; i < bars; ++i) {
    if (s->value[i] != first) return false;
  }
  return true;
}

bool CopyForZeroCount(TGS& gs, const std::string& result, const CountArgs& a, bool emptyToZero) {
  // Only a constant qualifies. A constant 0.7 truncates to 0 and copies X, while a series N of all
  // zeros does not.
  if (a.n.IsSeries() || Trunc64(a.n.constant) != 0) return false;
  ResultSeries out(gs, result, a.bars, {a.x});
  double* r = out.values();
  const double* x = a.X();
  for (int i = 0; i < a.bars; ++i) r[i] = emptyToZero && IsEmptyValue(x[i]) ? 0.0 : x[i];
  out.Commit();
  return true;
}

}  // namespace tessaly
