/*
 * Prices an order on a copy of the account and builds its Tradelog row, plus an equity point when
 * a close leaves the account flat. Both go to Journal::WriteTrade with the copy in one
 * transaction. The caller's account takes the copy only after that write succeeds.
 */
#include "trading/traderecord.h"

#include <utility>

#include "base/cformat.h"
#include "base/rowkey.h"

namespace tessaly {

std::string TradeProfitText(std::string_view direction, const TqhAcount& account) {
  // Matches any direction containing 买, so 证券买入 gives "0" while 证券卖出, 空开 and 空平 carry Ffdyk.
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

TradeRows MakeTradeRows(const TqhAcount& account, std::string_view direction, const TradeContext& context,
                        const std::string& picturePath, WallClock::time_point now) {
  TradeRows rows{MakeTradelogRow(account, direction, context, picturePath, now), std::nullopt};
  // Tested on the account after the trade: only a sale or cover whose Getzcc is 0 adds a point,
  // and a buy or short open never does.
  if (IsClosingDirection(direction) && account.Getzcc() == 0) {
    rows.point = PropertyRow{.SNo = {},
                             .sProperty = Fixed4(account.Fdtqy),
                             .sUserName = context.user,
                             .sTime = StampText(now, true),
                             .SGuid = NewRowKey()};
  }
  return rows;
}

bool RecordTrade(Journal& journal, const TqhAcount& account, std::string_view direction,
                 const TradeContext& context, const std::string& picturePath, const ReplayState& replay) {
  // now is read once, so the row's sTime and the point's stamp come from the same instant.
  TradeRows rows = MakeTradeRows(account, direction, context, picturePath, WallClock::now());
  return journal.WriteTrade(rows, context.user, account, replay);
}

TradeOutcome ExecuteTrade(TqhAcount& account, std::string_view direction, double quantity,
                          const TradeContext& context, const std::string& picturePath, const ReplayState& replay,
                          Journal* journal) {
  // The order is priced on this copy; account itself is touched only for the refusal reason or the
  // final move.
  TqhAcount after = account;
  const double price = after.Fjsj;
  bool ok = false;
  if (direction == kDirectBuy) {
    ok = after.buyopen(price, quantity);
  } else if (direction == kDirectSell) {
    ok = after.buyClose(price, quantity);
  } else if (direction == kDirectShortOpen) {
    ok = after.sellopen(price, quantity);
  } else if (direction == kDirectShortCover) {
    ok = after.sellClose(price, quantity);
  } else {
    // An unknown direction text leaves ok false, so it is refused with kBadOrderText.
    after.sError = kBadOrderText;
  }
  if (!ok) {
    // A refusal changes nothing but the reason.
    account.sError = after.sError;
    return TradeOutcome::kRefused;
  }
  // The copy is journalled rather than account, so the rows carry post-trade funds; without a
  // journal the trade completes unrecorded.
  if (journal && !RecordTrade(*journal, after, direction, context, picturePath, replay))
    return TradeOutcome::kNotJournalled;
  account = std::move(after);
  return TradeOutcome::kDone;
}

}  // namespace tessaly
