#include "formula/tbian.h"

#include <algorithm>
#include <utility>

namespace tessaly {

Tbian::Tbian(std::string name_, int len_) : name(std::move(name_)), len(ClampLen(len_)) {}

void Tbian::SetValue(int len_, double v) {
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

int Tbian::IndexOfValue(double x) const {
  int lo = 0;
  int hi = len - 1;
  while (hi >= lo) {
    int mid = (lo + hi) / 2;
    if (value[mid] == x) return mid;
    if (mid > 0 && value[mid - 1] < x && x < value[mid]) return mid;
    if (x <= value[mid]) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

}  // namespace tessaly
