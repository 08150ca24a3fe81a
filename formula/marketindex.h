#pragma once
// The market-index series a formula reads like any other series (indexo,
// indexh, indexl, indexc, indexa, indexv, indexadv, indexdec). They come
// from a file of the program folder, "399001.bin" for instruments whose
// code is below 600000 and "999999.bin" otherwise: consecutive 32-byte
// little-endian records, one a trading day, oldest first:
//   0 int32 date (not published)   4/8/12/16 int32 open/high/low/close x 100
//   20 float32 amount              24 int32 volume (published / 100)
//   28 int16 advancing issues      30 int16 declining issues
// The last n records become bars 0 .. n-1 of a window of n bars: index days
// are matched to the instrument's bars by position from the end, not by
// date.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

inline constexpr size_t kMarketIndexRecord = 32;

struct MarketIndexSeries {
  static constexpr std::array<const char*, 8> kNames = {"indexo", "indexh", "indexl", "indexc",
                                                        "indexa", "indexv", "indexadv", "indexdec"};
  // In the order of kNames, n values each.
  std::array<std::vector<double>, 8> values;
};

// "399001.bin" or "999999.bin" for an instrument code (read as an integer,
// 0 when it does not read as one).
const char* MarketIndexFileName(std::string_view code);

// Reads the last n records of the file. False, with *out untouched, when
// the file is missing, shorter than one record or holds fewer than n
// records (a formula then finds no index series). Only those n records are
// read, however large the file.
bool LoadMarketIndex(const std::string& path, int n, MarketIndexSeries* out);

}  // namespace tessaly
