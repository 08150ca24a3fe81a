#pragma once
// PriceLevelTable: the volume-at-price table behind COST and WINNER.
//
// A level is a price rounded to 0.1 (halves to even), kept by its key
// round(p x 10); levels are in ascending price order, none twice. At most
// kMaxLevels levels exist: a share for a new level beyond that is dropped,
// and since levels are never removed, the table holds exactly the first
// kMaxLevels distinct levels ever touched. Each level's volume is the sum of
// the shares it received, in the order received.
//
// Keys of the bars in hand span a known range [lo, hi]. When that span is
// modest (every real price series: a share price or an index level at 0.1
// steps), levels live in a dense array over the span with a Fenwick tree of
// their volumes, so a share costs O(log span) and a query O(log span): the
// volume at or below a price is one prefix sum, and the cost level is found
// by descending the tree. A wider span (a damaged bar far off the others)
// keeps a sorted list and walks it. The tree sums volumes in another order
// than a walk from the lowest level, so answers agree with the walk up to
// rounding of the sums (exactly when the shares are whole numbers).
#include <cstdint>
#include <vector>

namespace tessaly {

class PriceLevelTable {
 public:
  static constexpr int kMaxLevels = 20001;
  // Widest key span kept dense (a price span of about 104 857 at 0.1).
  static constexpr int64_t kDenseSpan = int64_t{1} << 20;

  // The key of a price: round(p x 10), halves to even.
  static int64_t KeyOf(double price);
  static double PriceOf(int64_t key) { return static_cast<double>(key) / 10; }

  // An empty table for keys lo ... hi (lo > hi: no level will be added).
  // denseSpan is kDenseSpan but for tests of the list form.
  void Reset(int64_t lo, int64_t hi, int64_t denseSpan = kDenseSpan);

  // Adds share `count` times to the level of key (lo <= key <= hi), one
  // addition after the other; dropped when the level is new and the table
  // is full.
  void Add(int64_t key, double share, int count);

  // The price of the lowest level at which the volume of the levels below
  // it, over total, exceeds fraction; false when no level does.
  bool Cost(double fraction, double total, double* price) const;

  // The volume of the levels whose price is not above x.
  double VolumeAtOrBelow(double x) const;

  int levels() const { return levels_; }

 private:
  // Dense form.
  double Prefix(int64_t count) const;  // volume of positions 0 ... count-1
  int64_t NextLevel(int64_t pos) const;  // first level at or after pos; span_ if none
  bool CostByWalk(double fraction, double total, double* price) const;

  struct Level {
    int64_t key;
    double volume;
  };

  bool dense_ = true;
  int64_t lo_ = 0, span_ = 0;
  int levels_ = 0;
  bool negative_ = false;  // a share below 0 (or NaN) makes prefix sums non-monotone
  std::vector<double> volume_;   // dense: per position
  std::vector<double> tree_;     // dense: Fenwick tree, 1-based
  std::vector<uint64_t> exists_;  // dense: one bit per position
  std::vector<Level> list_;      // list form, ascending keys
};

}  // namespace tessaly
