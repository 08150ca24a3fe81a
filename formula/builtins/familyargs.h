#pragma once
// Argument rules of the three families of everyday built-ins, each family
// checking its arguments the same way and naming itself in its messages:
//
//   two-value         CROSS MAX MIN MOD POW            (A,B): series or constant
//   one-value         ABS ... INTPART, the bar counters (X): series or constant
//   series-and-count  MA EMA SUM HHV REF ... FORECAST   (X,N): X a series,
//                                                        N series or constant
//
// The family name in a message is the function's name in upper case as its
// registry row passes it (EXPMA reports as EMA).
#include <string>

#include "base/emptyvalue.h"
#include "formula/builtins/operand.h"

namespace tessaly {

// name + "(A,B)参数A:" / "参数B:" + text + "不存在!"
bool ResolveTwoValue(TGS& gs, const char* name, const TArgList& args, Operand* a, Operand* b);

// name + "(X)参数X:" + text + "不存在!"
bool ResolveOneValue(TGS& gs, const char* name, const TArgList& args, Operand* x);

// The (X,N) pair of the series-and-count family. N_i is trunc(N[i]) for a
// series N and trunc(N) for a constant.
struct CountArgs {
  const Tbian* x = nullptr;
  Operand n;
  int bars = 0;

  const double* X() const { return x->value.data(); }
  // A series N holding the empty value at bar i (a constant N never is).
  bool NEmpty(int i) const { return n.IsSeries() && IsEmptyValue(n.series->value[i]); }
  long long N(int i) const { return Trunc64(n.At(i)); }
  // The count, when it is the same non-empty value on every bar: a constant,
  // or a series such as a parameter's constant series. Sliding windows and
  // precomputed weights need one count for all bars; the answer equals
  // reading N bar by bar.
  bool UniformN(long long* count) const {
    *count = uniformCount;
    return uniform;
  }

  bool uniform = false;
  long long uniformCount = 0;
};

// Whether the count argument (its text and what it resolved to) holds one
// non-empty value on all of the first bars: a constant, a named constant's
// series, or a series found to hold one value throughout.
bool UniformCount(TGS& gs, const std::string& text, const Operand& n, int bars, long long* count);

// name + "(X,N)参数X:" / "参数N:" + text + "不存在!"
bool ResolveCount(TGS& gs, const char* name, const TArgList& args, CountArgs* out);

// A constant N whose trunc is 0 makes every member but SUM and DMA a copy of
// X (FILTER turns the copy's empty values into 0). True when it applied.
bool CopyForZeroCount(TGS& gs, const std::string& result, const CountArgs& a, bool emptyToZero = false);

}  // namespace tessaly
