#pragma once
// Reading a whole quote file into a series of bars (the loaders of
// Tstock). The file is read a block at a time and never held whole: what
// a load keeps is the series, 56 bytes a good line and a bit a bad one.
//
// - Blank lines carry no bar and take no row.
// - A line with the wrong number of fields is a bad line: an empty bar
//   that keeps its row. So is a last line with no line break after it: the
//   file was cut there, and the numbers of a cut line cannot be trusted.
// - The exporter's note on the last line (by its own encoding, UTF-8 or
//   GB18030) is dropped; a UTF-8 byte-order mark is skipped.
// - A file in UTF-16 (by its byte-order mark or its zero bytes) is decoded
//   to text first, so it loads as the bars it holds.
#include <cstdint>
#include <functional>
#include <string>

#include "market/barseries.h"

namespace tessaly {

struct QuoteFileRead {
  int64_t firstBadRow = -1;  // row of the first bad line; -1 when none
  bool replaced = false;     // *out was emptied (the file could be opened)
};

// Replaces *out with the bars of the file at `path`. False, with *error,
// when the file cannot be opened (*out untouched), or cannot be read or
// memory runs out (*out then empty); an exception never leaves. progress (may be empty) receives (bytes read, file size).
bool ReadQuoteFile(const std::string& path, BarSeries* out, QuoteFileRead* read, std::string* error,
                   const std::function<void(int64_t done, int64_t total)>& progress);

}  // namespace tessaly
