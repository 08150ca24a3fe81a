#pragma once
// The storage of a period table: bars in fixed chunks of 1024. A table
// only grows at its end, so chunks never move: appending is constant work
// with no reallocation and copying however long the replay runs, an entry
// keeps its address for its lifetime, and clearing returns a few large
// blocks instead of a hundred thousand small ones.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "market/price.h"
#include "market/weekstyle.h"

namespace tessaly {

class BarTable {
 public:
  static constexpr size_t kChunkBits = 10;
  static constexpr size_t kChunk = size_t{1} << kChunkBits;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  Price& operator[](size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  const Price& operator[](size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  Price& back() { return (*this)[size_ - 1]; }
  const Price& back() const { return (*this)[size_ - 1]; }
  const Price& front() const { return (*this)[0]; }

  void push_back(const Price& p) {
    if ((size_ & (kChunk - 1)) == 0 && (size_ >> kChunkBits) == chunks_.size())
      chunks_.emplace_back(std::allocator<Price>().allocate(kChunk));
    // Price is trivially copyable: the raw chunk takes it as it is.
    std::memcpy(static_cast<void*>(&(*this)[size_]), &p, sizeof(Price));
    ++size_;
  }

  // Empties the table and gives its memory back.
  void clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    size_ = 0;
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Price;
    using difference_type = std::ptrdiff_t;
    using pointer = const Price*;
    using reference = const Price&;
    const_iterator(const BarTable* t, size_t i) : t_(t), i_(i) {}
    reference operator*() const { return (*t_)[i_]; }
    pointer operator->() const { return &(*t_)[i_]; }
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
  // Chunks are raw storage: entries are written when appended, never
  // constructed up front.
  struct FreeChunk {
    void operator()(Price* p) const { std::allocator<Price>().deallocate(p, kChunk); }
  };
  std::vector<std::unique_ptr<Price[], FreeChunk>> chunks_;
  size_t size_ = 0;
};

// The aggregation of the revealed base bars into one period. Entries only
// ever grow at the end (a new period) or change their last entry (a merge).
struct NperdPrice {
  TWeekStyle nperiod = TWeekStyle::wsmin1;
  BarTable value;
};

}  // namespace tessaly
