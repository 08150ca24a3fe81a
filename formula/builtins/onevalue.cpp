// The one-value family: a function of one value applied bar by bar. Given
// a constant X the result is the named constant f(X); given a series, an
// empty bar stays empty. (The bar counters of the family live in
// barcounters.cpp.)
//
// A value outside a function's domain (SQRT and LN/LOG of a negative number
// or 0, ASIN/ACOS beyond ±1) or an overflow (EXP of a large number) gives the
// empty value, for a bar and for a constant alike.
#include <cmath>
#include <numbers>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

double Abs(double x) { return std::fabs(x); }
double Sgn(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
double Not(double x) { return x == 0 ? 1 : 0; }
// Trigonometric functions read degrees; their inverses answer in radians.
double Sin(double x) { return std::sin(x * kRadiansPerDegree); }
double Cos(double x) { return std::cos(x * kRadiansPerDegree); }
double Tan(double x) { return std::tan(x * kRadiansPerDegree); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Exp(double x) { return std::exp(x); }
// LN and LOG are both the base-10 logarithm.
double Log10(double x) { return x > 0 ? std::log10(x) : kEmptyValue; }
double Sqrt(double x) { return x >= 0 ? std::sqrt(x) : kEmptyValue; }
double Reverse(double x) { return -x; }
// Halves go to the even integer (ROUND(2.5) = 2, ROUND(3.5) = 4): the
// default rounding mode of the floating-point unit.
double Round(double x) { return std::nearbyint(x); }
double Ceiling(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double Intpart(double x) { return std::trunc(x); }

template <double (*F)(double)>
bool OneValue(TGS& gs, const char* name, std::string& result, TArgList& args) {
  Operand x;
  if (!ResolveOneValue(gs, name, args, &x)) return false;
  if (!x.IsSeries()) {
    SetNamedConstant(gs, result, F(x.constant));
    return true;
  }
  const int n = gs.getdatalen();
  // Bar by bar, so writing over X in place is safe.
  const double* v = x.series->value.data();
  double* r = gs.AddBian(result, n)->value.data();
  for (int i = 0; i < n; ++i) r[i] = IsEmptyValue(v[i]) ? kEmptyValue : F(v[i]);
  return true;
}

}  // namespace

// clang-format off
bool Builtin_ABS(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Abs>(gs, "ABS", r, a); }
bool Builtin_SGN(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Sgn>(gs, "SGN", r, a); }
bool Builtin_NOT(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Not>(gs, "NOT", r, a); }
bool Builtin_SIN(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Sin>(gs, "SIN", r, a); }
bool Builtin_COS(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Cos>(gs, "COS", r, a); }
bool Builtin_TAN(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Tan>(gs, "TAN", r, a); }
bool Builtin_ASIN(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Asin>(gs, "ASIN", r, a); }
bool Builtin_ACOS(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Acos>(gs, "ACOS", r, a); }
bool Builtin_ATAN(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Atan>(gs, "ATAN", r, a); }
bool Builtin_EXP(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Exp>(gs, "EXP", r, a); }
bool Builtin_LN(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Log10>(gs, "LN", r, a); }
bool Builtin_LOG(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Log10>(gs, "LOG", r, a); }
bool Builtin_SQRT(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Sqrt>(gs, "SQRT", r, a); }
bool Builtin_REVERSE(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Reverse>(gs, "REVERSE", r, a); }
bool Builtin_ROUND(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Round>(gs, "ROUND", r, a); }
bool Builtin_CEILING(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Ceiling>(gs, "CEILING", r, a); }
bool Builtin_FLOOR(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Floor>(gs, "FLOOR", r, a); }
bool Builtin_INTPART(TGS& gs, std::string& r, std::string&, TArgList& a) { return OneValue<Intpart>(gs, "INTPART", r, a); }
// clang-format on

}  // namespace tessaly
