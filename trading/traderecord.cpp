#include "trading/traderecord.h"

#include "base/cformat.h"
#include "base/rowkey.h"

namespace tessaly {

std::string TradeProfitText(std::string_view direction, const TqhAcount& account) {
  if (direction.find("买") != std::string_view::npos) return "0";
  return Fixed4(account.Ffdyk);
}

TradelogRow MakeTradelogRow(const TqhAcount& account, std::string_view direction, const TradeContext& context,
                            const std::string& picturePath, WallClock::time_point now) {
  return TradelogRow{
      .SNo = {},
      .sStockName = context.code,
      .sStockCode = context.code,
      .sUserName = context.user,
      .sfrequency = {},
      .sTradeDirect = std::string(direction),
      .sDate = context.dateText,
      .sQuantity = context.quantityText,
      .sPrice = Fixed4(account.Fjsj),
      .sCommission = Fixed4(account.Ffsxf),
      .sTradeTurnover = Fixed4(account.Fzjfse),
      .sRemain = Fixed4(account.Fkyzj),
      .sProfit = TradeProfitText(direction, account),
      .sProfitRatio = "0",
      .sInterval = "0",
      .sTime = TradeTimeText(now),
      .sReason = kReasonPlaceholder,
      .sPicPath = picturePath,
      .sGuid = NewRowKey(),
      .sOther = kOtherPlaceholder,
  };
}

bool IsClosingDirection(std::string_view direction) {
  return direction == kDirectSell || direction == kDirectShortCover;
}

bool RecordTrade(Journal& journal, const TqhAcount& account, std::string_view direction,
                 const TradeContext& context, const std::string& picturePath) {
  const auto now = WallClock::now();
  TradelogRow row = MakeTradelogRow(account, direction, context, picturePath, now);
  if (!journal.InsertTradelog(row)) return false;
  if (!IsClosingDirection(direction) || account.Getzcc() != 0) return true;
  PropertyRow point;
  point.sProperty = Fixed4(account.Fdtqy);
  point.sUserName = context.user;
  point.sTime = StampText(now, true);
  point.SGuid = NewRowKey();
  return journal.InsertProperty(point);
}

}  // namespace tessaly
