#pragma once
// The comment scanner: walks a formula text region by region and keeps the
// regions whose kind is asked for. Kinds: 0 plain text, 1 text literal
// ('...'), 2 directive ({$...}), 3 and 4 block comments ({...}, (*...*)),
// 5 line comment (// to the line break). An unterminated region runs to the
// end of the text; a dropped "//" comment leaves its line break behind.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct TModalStr {
  std::string rBegin;
  std::string rEnd;
  std::string rAppend;  // written in place of rEnd when the kind is dropped
  uint8_t rSingle;      // the kind of the region
};

// The five rows the translator uses, in the order they are tried.
const std::vector<TModalStr>& CommentTable();

// keep: bit k set = keep regions of kind k (kind 0 is plain text).
inline constexpr uint32_t KeepKinds(std::initializer_list<int> kinds) {
  uint32_t mask = 0;
  for (int k : kinds) mask |= 1u << k;
  return mask;
}
inline constexpr uint32_t kKeepTextAndLiterals = (1u << 0) | (1u << 1) | (1u << 2);

std::string GetModalStr(std::string_view text, const std::vector<TModalStr>& table, uint32_t keep);

}  // namespace tessaly
