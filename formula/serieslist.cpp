/*
 * Both lists are linear searches over vectors kept in insertion order. Series names must match
 * exactly, while constant names match ignoring ASCII case.
 */
#include "formula/serieslist.h"

#include "base/textcodec.h"

namespace tessaly {

SeriesList::Entry* SeriesList::FindEntry(std::string_view name) {
  for (Entry& e : items_) {
    if (e.bian->name == name) return &e;
  }
  return nullptr;
}

Tbian* SeriesList::Add(std::unique_ptr<Tbian> bian, SeriesOrigin origin) {
  // Add does not check for an existing name. A duplicate stays hidden behind the earlier entry,
  // because FindEntry returns the first match.
  items_.push_back(Entry{std::move(bian), origin});
  return items_.back().bian.get();
}

void ConstantList::Set(std::string_view name, std::string_view value) {
  for (Item& it : items_) {
    if (AsciiIEquals(it.name, name)) {
      it.value.assign(value);
      return;
    }
  }
  items_.push_back(Item{std::string(name), std::string(value)});
}

const std::string* ConstantList::Find(std::string_view name) const {
  for (const Item& it : items_) {
    if (AsciiIEquals(it.name, name)) return &it.value;
  }
  return nullptr;
}

}  // namespace tessaly
