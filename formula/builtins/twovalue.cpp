// The two-value family: CROSS, MAX, MIN, MOD and POW of A and B, each a
// series or a constant. The result is always a series, computed bar by bar
// (so writing over an argument in place is safe).
//
// MAX and MIN do not test for the empty value: it takes part as the number
// -10000000, so MIN passes an empty bar on and MAX(X,0) reads it as below 0.
// MOD and POW would turn the marker into a made-up number, so an empty A or
// B gives the empty value; so does a bar where the arithmetic has no answer
// (a divisor that truncates to 0, a negative base to a fractional power, a
// result beyond the range of a double).
#include <cmath>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {
namespace {

double Max(double a, double b) { return a > b ? a : b; }
double Min(double a, double b) { return a > b ? b : a; }
double Pow(double a, double b) {
  if (IsEmptyValue(a) || IsEmptyValue(b)) return kEmptyValue;
  return std::pow(a, b);
}
// trunc(a) mod trunc(b) as 64-bit integers, the remainder taking the sign
// of trunc(a).
double Mod(double a, double b) {
  if (IsEmptyValue(a) || IsEmptyValue(b)) return kEmptyValue;
  const long long d = Trunc64(b);
  if (d == 0) return kEmptyValue;
  if (d == -1) return 0;  // also keeps LLONG_MIN % -1 from overflowing
  return static_cast<double>(Trunc64(a) % d);
}

template <double (*F)(double, double)>
bool TwoValue(TGS& gs, const char* name, std::string& result, TArgList& args) {
  Operand a, b;
  if (!ResolveTwoValue(gs, name, args, &a, &b)) return false;
  const int n = gs.getdatalen();
  double* r = gs.AddBian(result, n)->value.data();
  for (int i = 0; i < n; ++i) r[i] = F(a.At(i), b.At(i));
  return true;
}

}  // namespace

// MAX(A,B), MIN(A,B): the greater, the lesser value.
bool Builtin_MAX(TGS& gs, std::string& r, std::string&, TArgList& a) { return TwoValue<Max>(gs, "MAX", r, a); }
bool Builtin_MIN(TGS& gs, std::string& r, std::string&, TArgList& a) { return TwoValue<Min>(gs, "MIN", r, a); }
// MOD(A,B): the remainder of the truncated values.
bool Builtin_MOD(TGS& gs, std::string& r, std::string&, TArgList& a) { return TwoValue<Mod>(gs, "MOD", r, a); }
// POW(A,B): A to the power B.
bool Builtin_POW(TGS& gs, std::string& r, std::string&, TArgList& a) { return TwoValue<Pow>(gs, "POW", r, a); }

// CROSS(A,B): 1 on the bar where A reaches B (A >= B) after being below it
// on the valid bars before, counted from bar 1; else 0. An empty A or B
// gives the empty value and leaves the count as it was. Bar 0 never
// crosses and does not count as "below", so the earliest cross is bar 2.
bool Builtin_CROSS(TGS& gs, std::string& result, std::string&, TArgList& args) {
  Operand a, b;
  if (!ResolveTwoValue(gs, "CROSS", args, &a, &b)) return false;
  const int n = gs.getdatalen();
  double* r = gs.AddBian(result, n)->value.data();
  long long below = 0;
  for (int i = 0; i < n; ++i) {
    const double av = a.At(i), bv = b.At(i);
    if (IsEmptyValue(av) || IsEmptyValue(bv)) {
      r[i] = kEmptyValue;
      continue;
    }
    r[i] = 0;
    if (i == 0) continue;
    if (av >= bv) {
      if (below > 0) r[i] = 1;
      below = 0;
    } else {
      ++below;
    }
  }
  return true;
}

}  // namespace tessaly
