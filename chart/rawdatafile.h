#pragma once
// The raw-data file of a chart window: its quote series, its formula text and
// its previous close, so a chart can be rebuilt without the quote files.
//
// Layout, little-endian, no padding:
//   magic           9 bytes   4B 00 4F 00 52 00 56 00 41 (the start of
//                             "KORVATINE" in UTF-16LE; the letters are read
//                             ignoring case)
//   text length     Int32     n, bytes of the formula text
//   text            n bytes   UTF-16LE, no terminator
//   series count    Int32     c
//   c times:        Int32 m, name (m bytes UTF-16LE), Int32 k, k Doubles
//   previous close  Double    optional: a file may end before it
//
// Reading is strict because the file is outside bytes: every length and
// count is checked against what the file still holds before anything is
// allocated; negative or odd UTF-16 lengths, too many series and a file that
// ends inside a field are refused with a reason. What is read always fits a
// window's store:
//   - a series keeps at most kRawDataSeriesCapacity values, the first ones;
//     values past that are skipped (a longer file is readable, never an
//     overflow);
//   - every value is finite or the empty value (an infinity or a NaN reads
//     as the empty value, the store's invariant);
//   - names are lower case (the store's names are) and unique.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/tbian.h"

namespace tessaly {

// What a raw series of a window can hold (the feed's limit: the series
// store keeps one spare slot).
inline constexpr int kRawDataSeriesCapacity = Tbian::kCapacity - 1;
// Each series read becomes a series variable of a fixed size (about 80 KB),
// so the count a file may declare is bounded by memory, not by its bytes.
// A window has a dozen raw series.
inline constexpr int kMaxRawDataSeries = 256;
// Files larger than this are refused before they are read.
inline constexpr uint64_t kMaxRawDataFileBytes = uint64_t{64} << 20;

struct RawDataSeries {
  std::string name;            // UTF-8
  std::vector<double> values;  // oldest first
};

struct RawData {
  std::string text;  // the formula text, UTF-8
  std::vector<RawDataSeries> series;
  bool hasPrevClose = false;
  double prevClose = kEmptyValue;
};

// The file's bytes. Writes the series as given (no capacity cut).
std::string EncodeRawData(const RawData& data);

// Parses a whole file; false with the reason in *error (and *out
// unspecified) when the bytes are not a raw-data file or do not fit.
bool DecodeRawData(std::string_view bytes, RawData* out, std::string* error);

// Reads and decodes the file at path (bounded by kMaxRawDataFileBytes).
bool ReadRawDataFile(const std::string& path, RawData* out, std::string* error);

}  // namespace tessaly
