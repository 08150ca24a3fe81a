/*
 * Keeps the name-to-handler registry. A table of built-ins is filled on the first construction and
 * shared by every window, and each window has its own table for later additions. Lookups try the
 * shared table first and then the window's own. Names are lower-cased before each lookup. Items
 * are appended with their positions indexed, so registration order is kept.
 */
#include "formula/funclist.h"

#include "base/prompter.h"
#include "base/textcodec.h"
#include "formula/builtins/registry.h"

namespace tessaly {

const TFunclist::Table::Item* TFunclist::Table::Find(std::string_view lowerName) const {
  if (index.empty()) return nullptr;
  auto it = index.find(std::string(lowerName));
  return it == index.end() ? nullptr : &items[it->second];
}

TFunclist::TFunclist() {
  // Built once: the registrations are the same for every window.
  static const std::shared_ptr<const Table> builtins = [] {
    // The private constructor leaves builtins_ null, so RegisterBuiltins fills only own_, which is
    // then moved into the shared table.
    TFunclist list{Empty{}};
    RegisterBuiltins(list);
    return std::make_shared<const Table>(std::move(list.own_));
  }();
  builtins_ = builtins;
}

const TFunclist::Table::Item* TFunclist::Find(std::string_view lowerName) const {
  if (builtins_ != nullptr) {
    if (const Table::Item* item = builtins_->Find(lowerName)) return item;
  }
  return own_.Find(lowerName);
}

size_t TFunclist::Count() const {
  return (builtins_ != nullptr ? builtins_->items.size() : 0) + own_.items.size();
}

void TFunclist::Message(const std::string& text) {
  if (prompter != nullptr) prompter->info(text);
}

void TFunclist::Add(std::string_view name, std::string_view note, TFuncHandler handler) {
  std::string lower = AsciiLower(name);
  // Duplicates are checked across both tables, so a window cannot replace a built-in. The limit is
  // checked only afterwards, so a full registry drops new names without any message.
  if (Find(lower) != nullptr) {
    Message("函数表已存在:" + lower);
    return;
  }
  if (Count() >= kMaxNames) return;
  own_.index.emplace(lower, own_.items.size());
  own_.items.push_back(Table::Item{std::move(lower), std::string(note), handler});
}

TFuncHandler TFunclist::getfunc(std::string_view name) const {
  if (name.empty()) return nullptr;
  const Table::Item* item = Find(AsciiLower(name));
  return item != nullptr ? item->handler : nullptr;
}

bool TFunclist::Contains(std::string_view name) const { return Find(AsciiLower(name)) != nullptr; }

std::string TFunclist::getnote(std::string_view name) {
  const Table::Item* item = Find(AsciiLower(name));
  if (item == nullptr) {
    Message("不存在函数:" + std::string(name));
    return std::string();
  }
  return item->note;
}

void TFunclist::getfunclist(std::vector<std::string>* list) const {
  list->clear();
  if (builtins_ != nullptr) {
    for (const auto& item : builtins_->items) list->push_back(item.name);
  }
  for (const auto& item : own_.items) list->push_back(item.name);
}

}  // namespace tessaly
