/*
 * Picks the market-index file for an instrument code and decodes the newest n records of that file
 * into the eight index series. The file size gives the count of whole records, and one seek lands
 * on the first of the last n. A single read then fills a buffer, which BinaryReader walks one
 * record at a time.
 */
#include "formula/marketindex.h"

#include <charconv>
#include <cstdint>
#include <fstream>

#include "base/binaryio.h"

namespace tessaly {

const char* MarketIndexFileName(std::string_view code) {
  size_t b = 0;
  while (b < code.size() && code[b] == ' ') ++b;
  long long v = 0;
  const auto r = std::from_chars(code.data() + b, code.data() + code.size(), v);
  // A code with trailing non-digits, such as "600000A", counts as 0 and so maps to "399001.bin".
  if (r.ec != std::errc() || r.ptr != code.data() + code.size()) v = 0;
  return v < 600000 ? "399001.bin" : "999999.bin";
}

bool LoadMarketIndex(const std::string& path, int n, MarketIndexSeries* out) {
  if (n < 0) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(kMarketIndexRecord)) return false;
  // A trailing partial record is ignored: a file of 100 bytes holds 3 records.
  const uint64_t records = static_cast<uint64_t>(size) / kMarketIndexRecord;
  if (records < static_cast<uint64_t>(n)) return false;

  std::vector<uint8_t> bytes(static_cast<size_t>(n) * kMarketIndexRecord);
  // Skips the older records: with 10 records and n = 4, the read starts at byte 192.
  in.seekg(static_cast<std::streamoff>((records - static_cast<uint64_t>(n)) * kMarketIndexRecord));
  // With n = 0 nothing is read, and the result is eight empty series.
  if (n > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return false;

  MarketIndexSeries s;
  for (auto& v : s.values) v.assign(static_cast<size_t>(n), 0.0);
  BinaryReader r(bytes);
  for (size_t j = 0; j < static_cast<size_t>(n); ++j) {
    r.seek(j * kMarketIndexRecord);
    r.i32();  // date
    s.values[0][j] = r.i32() / 100.0;
    s.values[1][j] = r.i32() / 100.0;
    s.values[2][j] = r.i32() / 100.0;
    s.values[3][j] = r.i32() / 100.0;
    s.values[4][j] = r.f32();
    s.values[5][j] = r.i32() / 100.0;
    s.values[6][j] = static_cast<int16_t>(r.u16());
    s.values[7][j] = static_cast<int16_t>(r.u16());
  }
  *out = std::move(s);
  return true;
}

}  // namespace tessaly
