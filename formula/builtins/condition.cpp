// IF(X,A,B): A where X holds a value other than 0, B where X is 0. Bars
// before the first bar where X has a value are empty; after it an empty X
// selects A. With three constants the result is a named constant (A when
// X > 0, else B).
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/handlers.h"
#include "formula/builtins/operand.h"

namespace tessaly {
namespace {

// Bar by bar (a vectorisable select), so writing over an input in place is
// safe. The empty value is no 0, so it selects A.
template <class X, class A, class B>
void Choose(double* r, X x, A a, B b, int n) {
  int first = 0;
  while (first < n && IsEmptyValue(BarOf(x, first))) ++first;
  std::fill(r, r + first, kEmptyValue);
  for (int i = first; i < n; ++i) {
    const double av = BarOf(a, i), bv = BarOf(b, i);  // both read, so the choice is a select, not a branch
    r[i] = BarOf(x, i) == 0 ? bv : av;
  }
}

}  // namespace

bool Builtin_IF(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand x, a, b;
  if (!ResolveOperand(gs, args[0], &x)) {
    gs.FErrorString = "IF(X,A,B)参数X:" + args[0] + "不存在!";
    return false;
  }
  if (!ResolveOperand(gs, args[1], &a)) {
    gs.FErrorString = "IF(X,A,B)参数A:" + args[1] + "错误!";
    return false;
  }
  if (!ResolveOperand(gs, args[2], &b)) {
    gs.FErrorString = "IF(X,A,B)参数B:" + args[2] + "错误!";
    return false;
  }
  if (!x.IsSeries() && !a.IsSeries() && !b.IsSeries()) {
    SetNamedConstant(gs, result, x.constant > 0 ? a.constant : b.constant);
    return true;
  }
  const int n = gs.getdatalen();
  double* r = gs.AddBian(result, n)->value.data();
  WithBars(x, [&](auto xs) {
    WithBars(a, [&](auto as) { WithBars(b, [&](auto bs) { Choose(r, xs, as, bs, n); }); });
  });
  return true;
}

}  // namespace tessaly
