// INPUT(min,max,default,value[,'text']): declares a parameter under the
// statement's name. The run's parameter text has already set val1 of slots
// 0...39 position by position; a 0 there leaves the formula's value.
#include "formula/builtins/handlers.h"
#include "formula/evaluator.h"
#include "formula/tgs.h"

namespace tessaly {

bool Builtin_INPUT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  for (Param& slot : gs.ParamStr) {
    if (!slot.Name.empty()) continue;
    slot.Name = result;
    slot.min1 = IntegerOf(args[0]);
    slot.max1 = IntegerOf(args[1]);
    slot.def1 = IntegerOf(args[2]);
    if (slot.val1 == 0) slot.val1 = IntegerOf(args[3]);
    gs.ls.Set(result, std::to_string(slot.val1));
    return true;
  }
  return true;  // every slot taken: the parameter is ignored
}

}  // namespace tessaly
