/*
 * Resolves a built-in's argument text as a constant, a series or either, in the order each
 * resolver names, and on failure writes head + text + tail into FErrorString, or nothing when head
 * is null; CountOf turns a constant into an int.
 */
#include "formula/builtins/argmessage.h"

#include <limits>

namespace tessaly {
namespace {

bool Fail(TGS& gs, const char* head, const std::string& text, const char* tail) {
  if (head != nullptr) gs.FErrorString = std::string(head) + text + tail;
  return false;
}

}  // namespace

bool ConstantArg(TGS& gs, const std::string& text, const char* head, const char* tail, double* out) {
  return gs.teststr(text, out) || Fail(gs, head, text, tail);
}

const Tbian* SeriesArg(TGS& gs, const std::string& text, const char* head, const char* tail) {
  const Tbian* s = ResolveSeries(gs, text);
  if (s == nullptr) Fail(gs, head, text, tail);
  return s;
}

bool OperandArg(TGS& gs, const std::string& text, const char* head, const char* tail, Operand* out) {
  return ResolveOperand(gs, text, out) || Fail(gs, head, text, tail);
}

bool ConstantFirstArg(TGS& gs, const std::string& text, const char* head, const char* tail, Operand* out) {
  out->series = nullptr;
  // out->series is cleared first so that a text read as a number leaves the operand a constant,
  // never a series left over from before.
  if (gs.teststr(text, &out->constant)) return true;
  out->series = ResolveSeries(gs, text);
  return out->series != nullptr || Fail(gs, head, text, tail);
}

int CountOf(double v) {
  const long long t = Trunc64(v);
  // Example: 3e12 truncates to 3000000000, above the int range, so 2147483647 is returned.
  if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (t < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

}  // namespace tessaly
