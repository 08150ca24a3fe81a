#pragma once
// The instrument record of the code table, the chart's instrument
// information and the quote client: 1326 bytes, little-endian, read and
// written field by field at fixed offsets. One-byte character fields hold
// GB18030 text padded with zero bytes and are kept as raw bytes here.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaly {

struct TTDX_STOCKINFO {  // 29 bytes
  std::string code;      // 6 bytes
  uint16_t rate = 0;
  std::string Name;      // 8 bytes
  uint16_t W1 = 0;
  uint16_t W2 = 0;
  uint8_t PriceMag = 0;  // number of decimals of the prices
  float YClose = 0;      // previous close
  uint16_t W3 = 0;
  uint16_t W4 = 0;
};

struct TTDX_PKBASE {  // 131 bytes
  float Time = 0, b = 0;
  std::array<float, 5> buy{}, buyQTY{};
  float highest = 0, last = 0, lowest = 0, open = 0, prize = 0, s = 0;
  std::array<float, 5> sell{}, sellQTY{};
  uint8_t MarketMode = 0;
  float tradeQTY = 0, volume = 0, amount = 0;
  std::string code;  // 6 bytes
};

struct TStockZu {  // 143 bytes
  uint8_t Mark = 0;
  std::string code;  // 6 bytes
  float LTG = 0;     // tradable shares
  uint16_t T1 = 0, T2 = 0;
  uint32_t Day1 = 0, Day2 = 0;
  std::array<float, 30> Zl{};  // financial data table
};

struct TStockinfo {  // 1326 bytes
  static constexpr size_t kSize = 1326;
  static constexpr size_t kQuanSize = 861;

  int32_t NO = 0;
  TTDX_STOCKINFO GP;
  std::string Quan;  // 861 bytes of split and dividend data, kept verbatim
  std::string key;   // 4 bytes: the name's initials
  uint8_t FMARK = 0;
  uint8_t FTYPE = 0;
  TTDX_PKBASE INFO;
  TTDX_PKBASE Old;
  TStockZu Zu;
  int64_t NCode = 0;
  int32_t BK1 = 0;
  int32_t BK2 = 0;
  uint8_t BZ = 0;
  // The last four bytes held a pointer in memory; in a file they mean
  // nothing and are written as zero.
};

// False when fewer than 1326 bytes are given.
bool ReadStockinfo(std::span<const uint8_t> bytes, TStockinfo* out);
std::vector<uint8_t> WriteStockinfo(const TStockinfo& info);

// One minute of an intraday file: 10 bytes.
struct TTDX_MIN {
  static constexpr size_t kSize = 10;
  uint16_t Min = 0;   // minute index of the day
  float close = 0;
  int32_t volume = 0;
};

// Reads a file of consecutive TTDX_MIN records; a trailing partial record
// is an error (false), never read.
bool ReadMinRecords(std::span<const uint8_t> bytes, std::vector<TTDX_MIN>* out);
std::vector<uint8_t> WriteMinRecords(const std::vector<TTDX_MIN>& recs);

// Minute index -> clock time as an hhmm number: index i < 120 is 09:30 + i
// minutes, otherwise 13:00 + (i - 120) minutes.
int MinuteIndexToTime(int index);

}  // namespace tessaly
