#pragma once
// The storage of a period table. An entry is the fold of a run of
// consecutive bars of the series (Tstock::Fp): it keeps the rows that give
// its open (the first), close (the last), high and low, the sums of volume
// and amount, and its period stamp, 40 bytes instead of a 64-byte bar, and
// is read back as a bar by value. With thirteen tables over a one-minute
// series this is most of what a load costs beyond the series itself.
//
// Entries live in fixed chunks of 1024. A table only grows at its end, so
// chunks never move: appending is constant work with no reallocation and
// copying however long the replay runs, and clearing returns a few large
// blocks instead of a hundred thousand small ones.
//
// Invariants: every row of an entry is a row of the bound store;
// first <= high, low <= last; entries follow each other in row order.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "market/barseries.h"
#include "market/price.h"
#include "market/weekstyle.h"

namespace tessaly {

class BarTable {
 public:
  static constexpr size_t kChunkBits = 10;
  static constexpr size_t kChunk = size_t{1} << kChunkBits;

  struct Entry {
    int32_t first, last, high, low;  // rows of the open, close, high and low
    int32_t Srq, Ssj;                // the period stamp
    double Scjl, Scje;               // sums of volume and amount
  };
  static_assert(sizeof(Entry) == 40);

  // The series whose rows the entries name; set once by the owner.
  void bind(const BarStore* store) { store_ = store; }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  Price operator[](size_t i) const { return bar(entry(i)); }
  Price back() const { return (*this)[size_ - 1]; }
  Price front() const { return (*this)[0]; }

  Entry& entry(size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  const Entry& entry(size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }

  // Appends an entry of one bar; returns it (its address never changes).
  Entry& push_back(int32_t row, const Price& bar, int32_t Srq, int32_t Ssj) {
    if ((size_ & (kChunk - 1)) == 0 && (size_ >> kChunkBits) == chunks_.size())
      chunks_.push_back(std::make_unique_for_overwrite<Entry[]>(kChunk));
    Entry& e = entry(size_++);
    e = Entry{row, row, row, row, Srq, Ssj, bar.Scjl, bar.Scje};
    return e;
  }

  // Empties the table and gives its memory back.
  void clear() {
    std::vector<std::unique_ptr<Entry[]>>().swap(chunks_);
    size_ = 0;
  }

  // An entry as the bar it stands for.
  Price bar(const Entry& e) const {
    Price p;
    p.Srq = e.Srq;
    p.Ssj = e.Ssj;
    p.Spk = store_->at(static_cast<size_t>(e.first)).Spk;
    p.Spg = store_->at(static_cast<size_t>(e.high)).Spg;
    p.Spd = store_->at(static_cast<size_t>(e.low)).Spd;
    p.Sps = store_->at(static_cast<size_t>(e.last)).Sps;
    p.Scjl = e.Scjl;
    p.Scje = e.Scje;
    p.nindex = e.first;
    return p;
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Price;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Price;
    const_iterator(const BarTable* t, size_t i) : t_(t), i_(i) {}
    Price operator*() const { return (*t_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const BarTable* t_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  std::vector<std::unique_ptr<Entry[]>> chunks_;
  size_t size_ = 0;
  const BarStore* store_ = nullptr;
};

// The aggregation of the revealed base bars into one period. Entries only
// ever grow at the end (a new period) or change their last entry (a merge).
struct NperdPrice {
  TWeekStyle nperiod = TWeekStyle::wsmin1;
  BarTable value;
};

}  // namespace tessaly
