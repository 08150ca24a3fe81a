#pragma once
// TFunclist: the built-in function registry of a chart window.
//
// Every window starts with the same registrations, made once by
// RegisterBuiltins (builtins/registry.cpp, the one table that lists them):
// first the reserved words (no handler), then every built-in. A window's own
// additions go into its instance only, so a fresh window always sees exactly
// the built-in set. Names are lower case; at most kMaxNames are accepted.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessaly {

class Prompter;
class TGS;

// The argument list a handler receives: the call's arguments (lower case, as
// they stand in the step), then "::" + the statement's attributes, then empty
// texts.
inline constexpr int kArgSlots = 40;
using TArgList = std::array<std::string, kArgSlots>;

// result: the statement's name (or "@TT_" + step index, or empty); func: the
// called name. Both are in/out. Returns false with gs.FErrorString set.
using TFuncHandler = bool (*)(TGS& gs, std::string& result, std::string& func, TArgList& args);

class TFunclist {
 public:
  static constexpr size_t kMaxNames = 3996;

  // A registry holding the built-in registrations.
  TFunclist();

  // Appends name (lower-cased) with its note and handler; a name already
  // present shows "函数表已存在:" + name and keeps the first registration.
  void Add(std::string_view name, std::string_view note, TFuncHandler handler);
  // The handler of the name; none for an empty, unknown or reserved name.
  TFuncHandler getfunc(std::string_view name) const;
  // Whether the name is registered at all (reserved words included).
  bool Contains(std::string_view name) const;
  // The note; an unknown name shows "不存在函数:" + name and gives "".
  std::string getnote(std::string_view name);
  // Every registered name, in registration order.
  void getfunclist(std::vector<std::string>* list) const;
  size_t Count() const;

  // Where the two messages go; none: they are dropped.
  Prompter* prompter = nullptr;

  struct Table {
    struct Item {
      std::string name;
      std::string note;
      TFuncHandler handler = nullptr;
    };
    std::vector<Item> items;
    std::unordered_map<std::string, size_t> index;
    const Item* Find(std::string_view lowerName) const;
  };

 private:
  struct Empty {};
  explicit TFunclist(Empty) {}
  const Table::Item* Find(std::string_view lowerName) const;
  void Message(const std::string& text);

  std::shared_ptr<const Table> builtins_;
  Table own_;
};

}  // namespace tessaly
