/*
 * Turns a built-in's argument text into an Operand, writes named constants and result series, and
 * lends reusable thread-local work areas to the window algorithms; EmptyPrefix hands out the
 * IndexBuffer itself.
 */
#include "formula/builtins/operand.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/cformat.h"

namespace tessaly {

bool ResolveOperand(TGS& gs, const std::string& text, Operand* out) {
  // A number is never looked up: "0.5" would otherwise be tried as the
  // formula reference 0.LINE.
  if (ParseNumber(text, &out->constant)) {
    out->series = nullptr;
    return true;
  }
  // A series found by check wins over a named constant of the same text; only when both lookups
  // fail does teststr decide, and its false is the caller's error.
  if (const Tbian* s = gs.check(text)) {
    out->series = s;
    return true;
  }
  out->series = nullptr;
  return gs.teststr(text, &out->constant);
}

const Tbian* ResolveSeries(TGS& gs, const std::string& text) { return gs.check(text); }

void SetNamedConstant(TGS& gs, const std::string& name, double value) {
  gs.ls.Set(name, CFormat("%f", FiniteOrEmpty(value)));
}

ResultSeries::ResultSeries(TGS& gs, const std::string& name, int n, std::initializer_list<const Tbian*> inputs)
    : n_(n) {
  target_ = gs.AddBian(name, n);
  // The test is by identity: X:=REF(X,1) passes X's own Tbian, which AddBian returns again as
  // target_.
  for (const Tbian* in : inputs) aliased_ = aliased_ || in == target_;
  out_ = aliased_ ? gs.Scratch().value.data() : target_->value.data();
}

void ResultSeries::Commit() {
  if (aliased_) std::copy(out_, out_ + n_, target_->value.begin());
}

double* ValueBuffer(int n) {
  thread_local std::vector<double> buffer;
  // Grows to at least kCapacity, so later calls usually reuse the storage; growth moves it, so a
  // pointer from an earlier call is then stale, and a holes table from EmptyPrefix is overwritten
  // by the next IndexBuffer user.
  if (static_cast<int>(buffer.size()) < n) buffer.resize(std::max(n, Tbian::kCapacity));
  return buffer.data();
}

int* IndexBuffer(int n) {
  thread_local std::vector<int> buffer;
  if (static_cast<int>(buffer.size()) < n) buffer.resize(std::max(n, Tbian::kCapacity));
  return buffer.data();
}

const int* EmptyPrefix(const double* x, int n) {
  int* holes = IndexBuffer(n + 1);
  holes[0] = 0;
  // x = {1, empty, 2} gives holes = {0, 0, 1, 1}; bars 1 ... 2 hold an empty value since holes[3]
  // = 1 > holes[1] = 0.
  for (int k = 0; k < n; ++k) holes[k + 1] = holes[k] + (IsEmptyValue(x[k]) ? 1 : 0);
  return holes;
}

long long Trunc64(double x) {
  if (std::isnan(x)) return 0;
  // 9.2e18 lies below the largest long long, so every value that reaches the cast fits.
  if (x >= 9.2e18) return std::numeric_limits<long long>::max();
  if (x <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(x);
}

}  // namespace tessaly
