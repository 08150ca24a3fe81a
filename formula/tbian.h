#pragma once
// Tbian: a series variable, one double per bar of a chart window, index 0 the
// oldest bar.
//
// The values live inline (kCapacity slots) so that a lookup or a built-in
// result never allocates per bar, and a window's results reuse their Tbian
// from run to run. Invariants:
//   - 0 <= len <= kCapacity; the slots at len and beyond are not part of the
//     series (they keep what a longer earlier series left, 0 when never set).
//   - name is lower case when the series sits in a window's store.
//   - the empty value (kEmptyValue) marks a bar without a value and is always
//     compared exactly.
//   - every value of a series in a window's store is a finite number or the
//     empty value: an infinity or a NaN is no price, no indicator value and
//     no JSON number, so wherever one could arise it becomes the empty value
//     (FiniteOrEmpty, ClearNonFinite).
#include <array>
#include <cmath>
#include <string>

#include "base/emptyvalue.h"

namespace tessaly {

class Tbian {
 public:
  static constexpr int kCapacity = 10002;
  using TDoubleArray = std::array<double, kCapacity>;

  Tbian() = default;
  Tbian(std::string name, int len);

  // value[0] ... value[len] (len + 1 slots, as far as there are slots) := v;
  // then len := len.
  void SetValue(int len, double v);
  // name, len and the first len values of other.
  void SetBian(const Tbian& other);
  // len := len; value[i] := values[i] for i < len.
  void SetDouble(const double* values, int len);
  // name, len and every slot of other.
  void Clone(const Tbian& other);

  double* GETVALUE() { return value.data(); }
  const double* GETVALUE() const { return value.data(); }

  // Position of x in a series whose values ascend, found by bisection: the
  // bar holding x, or the bar whose value is the first above x when x falls
  // between two bars. -1 when nothing is found. Used to find the bar of a date.
  int IndexOfValue(double x) const;

  TDoubleArray value{};
  std::string name;
  int len = 0;
};

// v, or the empty value when v is an infinity or a NaN.
inline double FiniteOrEmpty(double v) { return std::isfinite(v) ? v : kEmptyValue; }

// values[0 .. n-1] := FiniteOrEmpty(values[i]).
void ClearNonFinite(double* values, int n);

// len clamped into 0 ... Tbian::kCapacity.
inline int ClampLen(long long len) {
  return len < 0 ? 0 : len > Tbian::kCapacity ? Tbian::kCapacity : static_cast<int>(len);
}

}  // namespace tessaly
