// The drawing recorder, shared by the sixteen drawing functions: it leaves
// "name=arg0,arg1,...,::attributes" in LineName for the renderer. STICKLINE
// with a result name also yields 1 where its first argument is above 0.
#include "formula/builtins/handlers.h"
#include "formula/builtins/operand.h"

namespace tessaly {

bool DrawingRecorder(TGS& gs, std::string& result, std::string& func, TArgList& args) {
  std::string entry = func + "=" + args[0];
  for (size_t j = 1; j < args.size() && !args[j].empty(); ++j) {
    entry += ',';
    entry += args[j];
  }
  gs.LineName.push_back(std::move(entry));
  if (func == "stickline" && !result.empty()) {
    Operand x;
    if (!ResolveOperand(gs, args[0], &x)) {
      gs.FErrorString = func + "参数X 不存在!";
      return false;
    }
    const int n = gs.getdatalen();
    Tbian* out = gs.AddBian(result, n);
    for (int i = 0; i < n; ++i) out->value[i] = x.At(i) > 0 ? 1 : 0;
  }
  return true;
}

}  // namespace tessaly
