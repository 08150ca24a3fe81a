/*
 * Bulk setters and helpers for the fixed-capacity series. Lengths that come from callers pass
 * through ClampLen, so writes stay inside the inline array. IndexOfValue bisects an ascending
 * series, such as dates.
 */
#include "formula/tbian.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessaly {

Tbian::Tbian(std::string name_, int len_) : name(std::move(name_)), len(ClampLen(len_)) {}

void Tbian::SetValue(int len_, double v) {
  // Fills one slot past len: SetValue(5, v) writes slots 0 to 5. With len_ = kCapacity, the clamp
  // keeps the fill inside the array.
  int slots = ClampLen(static_cast<long long>(len_) + 1);
  std::fill(value.begin(), value.begin() + slots, v);
  len = ClampLen(len_);
}

void Tbian::SetBian(const Tbian& other) {
  if (&other == this) return;
  name = other.name;
  len = other.len;
  std::copy(other.value.begin(), other.value.begin() + other.len, value.begin());
}

void Tbian::SetDouble(const double* values, int len_) {
  len = ClampLen(len_);
  if (values != nullptr) std::copy(values, values + len, value.begin());
}

void Tbian::Clone(const Tbian& other) {
  if (&other == this) return;
  name = other.name;
  len = other.len;
  value = other.value;
}

void ClearNonFinite(double* values, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Two values a step: v - v is 0 exactly when v is finite (an infinity or
  // a NaN gives a NaN), and the select keeps the finite ones.
  const __m128d empty = _mm_set1_pd(kEmptyValue), zero = _mm_setzero_pd();
  for (; i + 1 < n; i += 2) {
    const __m128d v = _mm_loadu_pd(values + i);
    const __m128d finite = _mm_cmpeq_pd(_mm_sub_pd(v, v), zero);
    _mm_storeu_pd(values + i, _mm_or_pd(_mm_and_pd(finite, v), _mm_andnot_pd(finite, empty)));
  }
#endif
  // Handles the odd last value, or every value when SSE2 is not available.
  for (; i < n; ++i) values[i] = FiniteOrEmpty(values[i]);
}

int Tbian::IndexOfValue(double x) const {
  int lo = 0;
  int hi = len - 1;
  while (hi >= lo) {
    int mid = (lo + hi) / 2;
    if (value[mid] == x) return mid;
    // Example with values 10, 20, 30 and x = 25: at mid 1, the value 20 is below 25, so lo becomes
    // 2. At mid 2, 20 < 25 < 30, so it returns 2.
    if (mid > 0 && value[mid - 1] < x && x < value[mid]) return mid;
    if (x <= value[mid]) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // Reached when x is below the first value or above the last one, for example x = 5 or x = 40
  // with the values 10, 20, 30.
  return -1;
}

}  // namespace tessaly
