#pragma once
// BarSeries: the parsed bars of one quote file, one row per bar line in
// file order (Tstock::Fp). Rows are read by value.
//
// What a row costs is what keeps a load within three times its file:
// - a good line's numbers are stored once, 56 bytes; its row is its
//   position, so `nindex` is not stored but given back on reading;
// - a bad line's bar is empty (date, time and numbers 0): it costs one bit
//   of the row map, however many there are;
// - bars live in fixed 2 MB chunks that never move, so the series grows with no
//   reallocation (no moment with the old and the new copy both alive) and
//   the period tables may keep row numbers into it.
//
// Invariants: size() == number of rows; the row map has a bit per row (set
// for a good line) and rankBefore[w] == good rows before word w.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "base/hugepages.h"
#include "market/price.h"

namespace tessaly {

// The store itself, at a fixed address for the life of its series (moving
// a Tstock moves the pointer, not the store), so the period tables can read
// bars through it.
class BarStore {
 public:
  // A chunk is one 2 MB block on a 2 MB boundary, so the kernel can back it
  // with one large page: a big load then takes a few hundred page faults
  // instead of a hundred thousand.
  static constexpr size_t kChunkBytes = size_t{2} << 20;
  // What a good line's bar costs in the store.
  static constexpr size_t kBarBytes = 56;

  size_t rows() const { return rows_; }

  // The bar of a row (row < rows()).
  Price at(size_t row) const {
    Price p;
    p.nindex = static_cast<int32_t>(row);
    size_t i = row;
    if (badRows_ != 0) {
      const uint64_t word = good_[row >> 6];
      const uint64_t bit = uint64_t{1} << (row & 63);
      if (!(word & bit)) return p;
      i = rankBefore_[row >> 6] + static_cast<size_t>(std::popcount(word & (bit - 1)));
    }
    const Stored& s = chunks_[i / kChunk][i % kChunk];
    p.Srq = s.Srq;
    p.Ssj = s.Ssj;
    p.Spk = s.v[0];
    p.Spg = s.v[1];
    p.Spd = s.v[2];
    p.Sps = s.v[3];
    p.Scjl = s.v[4];
    p.Scje = s.v[5];
    return p;
  }

  // A good line's bar as the next row (its nindex is ignored).
  void appendBar(const Price& p) {
    const size_t i = rows_ - badRows_;
    if (i % kChunk == 0 && i / kChunk == chunks_.size()) newChunk();
    Stored& s = chunks_[i / kChunk][i % kChunk];
    s.Srq = p.Srq;
    s.Ssj = p.Ssj;
    s.v[0] = p.Spk;
    s.v[1] = p.Spg;
    s.v[2] = p.Spd;
    s.v[3] = p.Sps;
    s.v[4] = p.Scjl;
    s.v[5] = p.Scje;
    mark(true);
  }
  // A bad line's empty bar as the next row.
  void appendEmpty() {
    mark(false);
    ++badRows_;
  }

  void clear() {
    std::vector<std::unique_ptr<Stored[], Free>>().swap(chunks_);
    std::vector<uint64_t>().swap(good_);
    std::vector<uint32_t>().swap(rankBefore_);
    rows_ = badRows_ = 0;
  }

 private:
  struct Stored {
    int32_t Srq, Ssj;
    double v[6];  // open, high, low, close, volume, amount
  };
  static_assert(sizeof(Stored) == kBarBytes);
  static constexpr size_t kChunk = kChunkBytes / sizeof(Stored);  // 37 449 bars

  struct Free {
    void operator()(Stored* p) const { std::free(p); }
  };
  void newChunk() {
    chunks_.reserve(chunks_.size() + 1);  // so the push below cannot throw and leak the block
    void* p = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (!p) throw std::bad_alloc();
    AdviseHugePages(p, kChunkBytes);
    chunks_.emplace_back(static_cast<Stored*>(p));
  }

  void mark(bool good) {
    if ((rows_ & 63) == 0) {
      rankBefore_.push_back(static_cast<uint32_t>(rows_ - badRows_));
      good_.push_back(0);
    }
    if (good) good_.back() |= uint64_t{1} << (rows_ & 63);
    ++rows_;
  }

  std::vector<std::unique_ptr<Stored[], Free>> chunks_;
  std::vector<uint64_t> good_;         // a bit per row, set for a good line
  std::vector<uint32_t> rankBefore_;   // good rows before each word of good_
  size_t rows_ = 0;
  size_t badRows_ = 0;
};

class BarSeries {
 public:
  BarSeries() : store_(std::make_unique<BarStore>()) {}

  size_t size() const { return store_->rows(); }
  bool empty() const { return size() == 0; }
  Price operator[](size_t row) const { return store_->at(row); }
  Price front() const { return store_->at(0); }
  Price back() const { return store_->at(size() - 1); }

  void push_back(const Price& bar) { store_->appendBar(bar); }
  void push_empty() { store_->appendEmpty(); }
  // Empties the series and gives its memory back.
  void clear() { store_->clear(); }

  const BarStore* store() const { return store_.get(); }

 private:
  std::unique_ptr<BarStore> store_;
};

}  // namespace tessaly
