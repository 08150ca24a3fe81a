#pragma once
// Records a chart window may carry besides its bars. The host (the chart
// control) owns them and hands each window shared, read-only access; a
// companion window takes its parent's. Any of them may be absent.
#include <array>
#include <cstdint>
#include <vector>

namespace tessaly {

// Dynamic quote figures read by DYNAINFO(N): positions 0 ... 100.
struct TDYNAINFO {
  std::array<float, 101> value{};
};

// Financial figures read by FINANCE(N), CAPITAL, TOTALCAPITAL and LFS.
struct TFINANCE {
  std::array<float, 101> value{};
};

// Market-index snapshot of the day.
struct TIndex {
  float INDEXA = 0, INDEXADV = 0, INDEXDEC = 0, INDEXC = 0;
  float INDEXH = 0, INDEXL = 0, INDEXO = 0, INDEXV = 0;
};

// What the formula engine reads of the instrument record: its market code
// byte (SETCODE). The full record belongs to the market data; the host
// copies the byte here.
struct TStockInfoMark {
  uint8_t FMARK = 0;
};

// One split or dividend record of the price adjustment. Per 10 shares:
// money = cash dividend, Number = bonus shares, PeiNumber = rights shares
// bought at PeiMoney each. date is yyyymmdd.
struct TStockQuan {
  uint8_t Mode = 0;
  int32_t date = 0;
  float money = 0;
  float PeiMoney = 0;
  float Number = 0;
  float PeiNumber = 0;
};

using TStockQuanList = std::vector<TStockQuan>;

enum class TQuanStyle : uint8_t { qsNone = 0, qsBack = 1, qsBefore = 2, qsJingQue = 3 };

}  // namespace tessaly
