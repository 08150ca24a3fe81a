#include "base/rowkey.h"

#include <random>

#include "base/cformat.h"

namespace tessaly {

GuidBytes NewGuid() {
  // random_device reads the kernel's entropy source on Linux; one engine per
  // thread seeded from it is plenty for row keys.
  thread_local std::mt19937_64 engine = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }();
  GuidBytes g;
  for (size_t i = 0; i < g.size(); i += 8) {
    uint64_t v = engine();
    for (size_t k = 0; k < 8; ++k) g[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  g[6] = static_cast<uint8_t>((g[6] & 0x0F) | 0x40);  // version 4
  g[8] = static_cast<uint8_t>((g[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::string GuidText(const GuidBytes& g) {
  return CFormat("{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[0], g[1],
                 g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13], g[14],
                 g[15]);
}

std::string RowKeyOf(const GuidBytes& g) {
  // Characters 2..32 (1-based) of the braced text, dashes removed.
  const std::string braced = GuidText(g);
  std::string key;
  key.reserve(27);
  for (char c : braced.substr(1, 31))
    if (c != '-') key.push_back(c);
  return key;
}

std::string NewRowKey() { return RowKeyOf(NewGuid()); }

}  // namespace tessaly
