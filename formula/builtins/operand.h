#pragma once
// Argument resolution and result series for built-in handlers.
//
// An argument is resolved by one rule, which the chart's painter follows
// too (chart/renderpass.h): a number written in the text is a constant; else
// the window's series lookup; else its named constants and host values
// (TGS::teststr). A constant acts as the same value on every bar. Results are
// written through AddBian (n bars; a new series starts all 0, an existing one
// keeps its old values where the built-in does not write).
#include <cmath>
#include <initializer_list>
#include <string>

#include "base/emptyvalue.h"
#include "formula/tbian.h"
#include "formula/tgs.h"

namespace tessaly {

struct Operand {
  const Tbian* series = nullptr;
  double constant = 0;

  bool IsSeries() const { return series != nullptr; }
  double At(int i) const { return series != nullptr ? series->value[i] : constant; }
};

// A series bar and a constant read alike, so that a loop can be compiled
// once for each kind of argument (WithBars) instead of testing the kind on
// every bar.
inline double BarOf(const double* series, int i) { return series[i]; }
inline double BarOf(double constant, int) { return constant; }

// Calls f with the operand's values (const double*) or its constant (double).
template <class F>
void WithBars(const Operand& o, F&& f) {
  if (o.IsSeries()) {
    f(static_cast<const double*>(o.series->value.data()));
  } else {
    f(o.constant);
  }
}

// A number, else a series, else a named constant; false when the text is
// none of them (*out's constant is then unspecified).
bool ResolveOperand(TGS& gs, const std::string& text, Operand* out);
// Series only (a number written in the formula is no series).
const Tbian* ResolveSeries(TGS& gs, const std::string& text);

// Writes the named constant name=value ("%f"); an infinity or a NaN is
// written as the empty value, as in a series.
void SetNamedConstant(TGS& gs, const std::string& name, double value);

// The result series of a built-in. When the result is also one of the
// inputs (X:=REF(X,1)) the values are computed into the window's scratch
// series and copied over by Commit, so a window function never reads bars
// it has already overwritten.
class ResultSeries {
 public:
  ResultSeries(TGS& gs, const std::string& name, int n, std::initializer_list<const Tbian*> inputs);
  double* values() { return out_; }
  void Commit();

 private:
  Tbian* target_;
  double* out_;
  bool aliased_ = false;
  int n_;
};

// A work area of at least n doubles, reused like IndexBuffer.
double* ValueBuffer(int n);

// A work area of at least n ints for the window algorithms (monotonic
// queues and stacks), reused from call to call so that a re-run allocates
// nothing. One caller at a time: the engine runs on one thread.
int* IndexBuffer(int n);

// Where the empty values of x lie, for window averages that must not mix
// the marker into their arithmetic: holes[k] is the number of empty values
// among x[0] ... x[k-1], so bars lo ... hi hold one exactly when
// holes[hi + 1] > holes[lo]. Uses the IndexBuffer.
const int* EmptyPrefix(const double* x, int n);

// Whether a or b is the empty value, testing both without a branch between
// them, so that a loop over bars vectorises.
inline bool EitherEmpty(double a, double b) {
  return (static_cast<int>(IsEmptyValue(a)) | static_cast<int>(IsEmptyValue(b))) != 0;
}

// trunc(x) as a 64-bit integer; NaN gives 0 and values beyond the range
// saturate, so no operand can make the conversion undefined.
long long Trunc64(double x);

}  // namespace tessaly
