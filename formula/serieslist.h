#pragma once
// The name -> series lists of a chart window's store (mainbian, namebian) and
// its list of named constants (ls).
//
// Both lists are small (tens of entries) and searched linearly, in the order
// the entries were added; names are compared as given, so callers pass lower
// case for series. Series are held by pointer: a Tbian never moves while it
// is in a list, so built-ins may keep pointers to their arguments while they
// add their result.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/tbian.h"

namespace tessaly {

// Why a series of namebian exists; the lookup refreshes the derived kinds
// when the data they were made from has changed.
enum class SeriesOrigin : uint8_t { kResult, kDateTime, kConstant };

class SeriesList {
 public:
  struct Entry {
    std::unique_ptr<Tbian> bian;
    SeriesOrigin origin = SeriesOrigin::kResult;
  };

  Entry* FindEntry(std::string_view name);
  Tbian* Find(std::string_view name) {
    Entry* e = FindEntry(name);
    return e != nullptr ? e->bian.get() : nullptr;
  }
  Tbian* Add(std::unique_ptr<Tbian> bian, SeriesOrigin origin = SeriesOrigin::kResult);
  void Clear() { items_.clear(); }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Tbian& at(size_t i) const { return *items_[i].bian; }
  SeriesOrigin originAt(size_t i) const { return items_[i].origin; }

 private:
  std::vector<Entry> items_;
};

// Lines "name=value" of ls. Names are compared ignoring ASCII case. Setting a
// name that is present replaces its value, so a constant assigned twice
// reads as its latest value.
class ConstantList {
 public:
  struct Item {
    std::string name;
    std::string value;
  };

  void Set(std::string_view name, std::string_view value);
  const std::string* Find(std::string_view name) const;
  void Clear() { items_.clear(); }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Item& at(size_t i) const { return items_[i]; }
  // "name=value" of entry i.
  std::string Line(size_t i) const { return items_[i].name + "=" + items_[i].value; }

 private:
  std::vector<Item> items_;
};

}  // namespace tessaly
