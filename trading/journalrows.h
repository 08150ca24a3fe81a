#pragma once
// Rows of the trade journal log.mt3 and the texts their values are written
// in. Every value is text exactly as stored; the column affinities of the
// schema (see journal.h) decide what the engine makes of it.
#include <chrono>
#include <string>
#include <string_view>

namespace tessaly {

using WallClock = std::chrono::system_clock;

// Direction texts of Tradelog.sTradeDirect. The profit rule and the journal
// view's row colours key on these texts, so they are stored verbatim.
inline constexpr const char* kDirectBuy = "证券买入";
inline constexpr const char* kDirectSell = "证券卖出";
inline constexpr const char* kDirectShortOpen = "空开";
inline constexpr const char* kDirectShortCover = "空平";

// Placeholders order entry writes until the trainee edits them.
inline constexpr const char* kReasonPlaceholder = "理由";
inline constexpr const char* kOtherPlaceholder = "备用";

// One executed trade, columns in table order.
struct TradelogRow {
  std::string SNo;             // rows in the whole table before the insert
  std::string sStockName;      // the code box text
  std::string sStockCode;      // same text
  std::string sUserName;
  std::string sfrequency;      // empty
  std::string sTradeDirect;
  std::string sDate;           // bar date-time, see TradeDateText
  std::string sQuantity;       // as typed in the order box
  std::string sPrice;          // "%.4f"
  std::string sCommission;     // "%.4f"; NUMERIC column
  std::string sTradeTurnover;  // "%.4f"
  std::string sRemain;         // "%.4f"; NUMERIC column
  std::string sProfit;         // "0" or "%.4f"; NUMERIC column
  std::string sProfitRatio;    // "0"
  std::string sInterval;       // "0"
  std::string sTime;           // wall clock, see TradeTimeText
  std::string sReason;
  std::string sPicPath;        // log\<27 hex digits>.jpg
  std::string sGuid;
  std::string sOther;
};

// One equity point.
struct PropertyRow {
  std::string SNo;  // rows in the whole table (all users) before the insert
  std::string sProperty;
  std::string sUserName;
  std::string sTime;  // yyyymmddhhnnss, or with milliseconds after a trade
  std::string SGuid;
};

// The newest bar's date and time numbers, each in shortest decimal form,
// joined by "-": 20231117-1500, 20231117-931.
std::string TradeDateText(double dateNumber, double timeNumber);

// "YYYYMMDD HHNNSS" in local time.
std::string TradeTimeText(WallClock::time_point t);

// "yyyymmddhhnnss" in local time, with "zzz" milliseconds appended when
// withMilliseconds.
std::string StampText(WallClock::time_point t, bool withMilliseconds);

// The stored, folder-relative picture path of a trade: log\<key>.jpg.
std::string PicturePathOf(std::string_view key);

}  // namespace tessaly
