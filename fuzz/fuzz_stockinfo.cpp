// Instrument records and intraday minute files from arbitrary bytes: a
// short record is refused, a full one reads and writes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "market/stockinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  tessaly::TStockinfo info;
  const bool ok = tessaly::ReadStockinfo(bytes, &info);
  if (ok != (size >= tessaly::TStockinfo::kSize)) std::abort();
  if (ok) {
    const auto back = tessaly::WriteStockinfo(info);
    // Everything but the in-memory pointer at the end comes back as read.
    if (back.size() != tessaly::TStockinfo::kSize || std::memcmp(back.data(), data, 1322) != 0) std::abort();
  }
  std::vector<tessaly::TTDX_MIN> mins;
  if (tessaly::ReadMinRecords(bytes, &mins) != (size % tessaly::TTDX_MIN::kSize == 0)) std::abort();
  return 0;
}
