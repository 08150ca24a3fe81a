// IF(X,A,B): A where X holds a value other than 0, B where X is 0. Bars
// before the first bar where X has a value are empty; after it an empty X
// selects A. With three constants the result is a named constant (A when
// X > 0, else B).
#include "base/emptyvalue.h"
#include "formula/builtins/handlers.h"
#include "formula/builtins/operand.h"

namespace tessaly {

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
  // Bar by bar, so writing over an input in place is safe.
  Tbian* out = gs.AddBian(result, n);
  bool started = false;
  for (int i = 0; i < n; ++i) {
    double xv = x.At(i);
    bool valid = !IsEmptyValue(xv);
    started = started || valid;
    if (!started) {
      out->value[i] = kEmptyValue;
    } else {
      out->value[i] = valid && xv == 0 ? b.At(i) : a.At(i);
    }
  }
  return true;
}

}  // namespace tessaly
