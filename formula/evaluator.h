#pragma once
// Pieces of the evaluator shared by the store and the built-ins.
#include <string>
#include <string_view>
#include <vector>

#include "formula/funclist.h"

namespace tessaly {

// One step of the translated program, split up once and reused by every run.
struct ParsedStep {
  std::string source;  // the step as translated
  enum class Kind { kSkip, kTitle, kDrawK, kName, kCall, kPlain };
  Kind kind = Kind::kSkip;
  std::string name;   // lower case; empty for an anonymous step
  bool output = false;  // NAME:... rather than NAME:=...
  std::string rest;   // what follows the separator, attributes removed
  std::string attributes;  // without their leading ","
  std::string funcName;
  std::string argText;
  std::vector<std::string> args;
  std::string anonymousName;  // "@TT_" + step index
};

ParsedStep ParseStep(const std::string& step, int index);

// Splits at "," outside text literals; an empty text has no items.
std::vector<std::string> SplitArguments(std::string_view text);

// The name of the first entry of LineName (between "=" and "::").
std::string FirstLineName(const std::vector<std::string>& lineName);

// The integer a parameter or INPUT text stands for: a decimal number
// truncated toward zero (clamped into the int range); 0 for anything else.
int IntegerOf(std::string_view text);

// The handler shared by the sixteen drawing functions.
bool DrawingRecorder(TGS& gs, std::string& result, std::string& func, TArgList& args);

}  // namespace tessaly
