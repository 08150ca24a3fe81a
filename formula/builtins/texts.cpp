// Built-ins over the argument texts themselves, as the step carries them
// (names and literals in lower case, quotes kept). Each result is a named
// constant.
#include "formula/builtins/handlers_more.h"
#include "formula/tgs.h"

namespace tessaly {

// STRCAT(A,B): the text of A followed by the text of B.
bool Builtin_STRCAT(TGS& gs, std::string& result, std::string&, TArgList& args) {
  gs.ls.Set(result, args[0] + args[1]);
  return true;
}

// STRCMP(A,B): 1 when the two texts are equal, else 0.
bool Builtin_STRCMP(TGS& gs, std::string& result, std::string&, TArgList& args) {
  gs.ls.Set(result, args[0] == args[1] ? "1" : "0");
  return true;
}

// FINDSTR(A,B): 1 when the text of B occurs in the text of A, else 0.
bool Builtin_FINDSTR(TGS& gs, std::string& result, std::string&, TArgList& args) {
  gs.ls.Set(result, args[0].find(args[1]) != std::string::npos ? "1" : "0");
  return true;
}

}  // namespace tessaly
