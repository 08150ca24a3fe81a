#include "formula/builtins/pricelevels.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tessaly {

int64_t PriceLevelTable::KeyOf(double price) {
  // nearbyint rounds in the current mode, which the program leaves at its
  // default: to nearest, halves to even (10.25 -> 10.2, 10.75 -> 10.8).
  return static_cast<int64_t>(std::nearbyint(price * 10));
}

void PriceLevelTable::Reset(int64_t lo, int64_t hi, int64_t denseSpan) {
  lo_ = lo;
  span_ = hi >= lo ? hi - lo + 1 : 0;
  dense_ = span_ <= denseSpan;
  levels_ = 0;
  negative_ = false;
  list_.clear();
  if (dense_) {
    // assign keeps the capacity of earlier runs.
    volume_.assign(static_cast<size_t>(span_), 0.0);
    tree_.assign(static_cast<size_t>(span_) + 1, 0.0);
    exists_.assign(static_cast<size_t>((span_ + 63) / 64), 0);
  }
}

void PriceLevelTable::Add(int64_t key, double share, int count) {
  if (!(share >= 0)) negative_ = true;
  if (dense_) {
    const int64_t pos = key - lo_;
    uint64_t& word = exists_[static_cast<size_t>(pos >> 6)];
    const uint64_t bit = uint64_t{1} << (pos & 63);
    if ((word & bit) == 0) {
      if (levels_ == kMaxLevels) return;
      word |= bit;
      ++levels_;
    }
    double& v = volume_[static_cast<size_t>(pos)];
    const double before = v;
    for (int k = 0; k < count; ++k) v += share;
    const double delta = v - before;
    for (int64_t i = pos + 1; i <= span_; i += i & -i) tree_[static_cast<size_t>(i)] += delta;
    return;
  }
  auto it = std::lower_bound(list_.begin(), list_.end(), key, [](const Level& l, int64_t k) { return l.key < k; });
  if (it == list_.end() || it->key != key) {
    if (levels_ == kMaxLevels) return;
    it = list_.insert(it, Level{key, 0.0});
    ++levels_;
  }
  for (int k = 0; k < count; ++k) it->volume += share;
}

double PriceLevelTable::Prefix(int64_t count) const {
  double s = 0;
  for (int64_t i = count; i > 0; i -= i & -i) s += tree_[static_cast<size_t>(i)];
  return s;
}

int64_t PriceLevelTable::NextLevel(int64_t pos) const {
  if (pos >= span_) return span_;
  size_t w = static_cast<size_t>(pos >> 6);
  uint64_t bits = exists_[w] & (~uint64_t{0} << (pos & 63));
  while (bits == 0) {
    if (++w == exists_.size()) return span_;
    bits = exists_[w];
  }
  return static_cast<int64_t>(w) * 64 + std::countr_zero(bits);
}

bool PriceLevelTable::CostByWalk(double fraction, double total, double* price) const {
  double c = 0;
  if (dense_) {
    for (int64_t pos = NextLevel(0); pos < span_; pos = NextLevel(pos + 1)) {
      if (c / total > fraction) {
        *price = PriceOf(lo_ + pos);
        return true;
      }
      c += volume_[static_cast<size_t>(pos)];
    }
    return false;
  }
  for (const Level& l : list_) {
    if (c / total > fraction) {
      *price = PriceOf(l.key);
      return true;
    }
    c += l.volume;
  }
  return false;
}

bool PriceLevelTable::Cost(double fraction, double total, double* price) const {
  if (levels_ == 0) return false;
  // Without negative volumes the total is 0 only while every level holds
  // 0, and 0/0 exceeds nothing.
  if (!negative_ && total == 0) return false;
  if (!dense_ || negative_ || !(total > 0)) return CostByWalk(fraction, total, price);
  int64_t first;
  if (!(0 / total <= fraction)) {
    first = 0;  // the lowest level already qualifies with nothing below it
  } else {
    // The largest count m of positions whose volume, over total, stays
    // within fraction: the volume below position m + 1 is the first to
    // exceed it. Positions that hold no level add nothing, so the answer
    // is the first level from there on.
    int64_t m = 0;
    double below = 0;
    for (int64_t step = std::bit_floor(static_cast<uint64_t>(span_)); step > 0; step >>= 1) {
      const int64_t next = m + step;
      if (next <= span_ && (below + tree_[static_cast<size_t>(next)]) / total <= fraction) {
        m = next;
        below += tree_[static_cast<size_t>(next)];
      }
    }
    first = m + 1;
  }
  const int64_t pos = NextLevel(first);
  if (pos >= span_) return false;
  *price = PriceOf(lo_ + pos);
  return true;
}

double PriceLevelTable::VolumeAtOrBelow(double x) const {
  if (levels_ == 0) return 0;
  if (!dense_) {
    double s = 0;
    for (const Level& l : list_) {
      if (!(PriceOf(l.key) <= x)) break;
      s += l.volume;
    }
    return s;
  }
  const int64_t hi = lo_ + span_ - 1;
  if (!(x >= PriceOf(lo_))) return 0;  // NaN included
  if (x >= PriceOf(hi)) return Prefix(span_);
  // The last key whose price is not above x, settled against the same
  // division that gives a level its price.
  int64_t k = static_cast<int64_t>(std::floor(x * 10));
  while (k + 1 <= hi && PriceOf(k + 1) <= x) ++k;
  while (k >= lo_ && PriceOf(k) > x) --k;
  return Prefix(k - lo_ + 1);
}

}  // namespace tessaly
