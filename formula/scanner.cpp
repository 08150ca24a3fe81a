/*
 * Keeps or drops the regions of a formula text in one left-to-right pass. Outside a region, the
 * first table row whose rBegin matches opens a region and sets state to that row's kind. Inside a
 * region, only that row's rEnd can close it, so an opener found inside a region is plain content.
 * Rows are tried in table order, which is why "{$" is listed before "{".
 */
#include "formula/scanner.h"

namespace tessaly {

const std::vector<TModalStr>& CommentTable() {
  static const std::vector<TModalStr> table = {
      {"'", "'", "", 1},
      {"{$", "}", "", 2},
      {"{", "}", "", 3},
      {"(*", "*)", "", 4},
      {"//", "\n", "\n", 5},
  };
  return table;
}

std::string GetModalStr(std::string_view text, const std::vector<TModalStr>& table, uint32_t keep) {
  // Kinds of 32 and above are never kept, because the mask has only 32 bits.
  auto kept = [keep](uint8_t kind) { return kind < 32 && (keep & (1u << kind)) != 0; };
  // Only a character that starts some rBegin can open a region.
  bool opener[256] = {};
  for (const TModalStr& row : table) {
    if (!row.rBegin.empty()) opener[static_cast<unsigned char>(row.rBegin[0])] = true;
  }
  std::string out;
  out.reserve(text.size());
  uint8_t state = 0;
  const TModalStr* region = nullptr;
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (state == 0) {
      if (!opener[static_cast<unsigned char>(text[i])]) {
        if (kept(0)) out += text[i];
        ++i;
        continue;
      }
      const TModalStr* open = nullptr;
      for (const TModalStr& row : table) {
        if (!row.rBegin.empty() && rest.starts_with(row.rBegin)) {
          open = &row;
          break;
        }
      }
      if (open == nullptr) {
        if (kept(0)) out += text[i];
        ++i;
        continue;
      }
      state = open->rSingle;
      region = open;
      if (kept(state)) out += open->rBegin;
      i += open->rBegin.size();
      continue;
    }
    if (!region->rEnd.empty() && text[i] == region->rEnd[0] && rest.starts_with(region->rEnd)) {
      // A dropped region writes rAppend in place of its end, so removing "// x\n" still leaves the
      // "\n" and the line count stays the same.
      out += kept(state) ? region->rEnd : region->rAppend;
      i += region->rEnd.size();
      state = 0;
      region = nullptr;
      continue;
    }
    if (kept(state)) out += text[i];
    ++i;
  }
  return out;
}

}  // namespace tessaly
