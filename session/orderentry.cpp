// Order entry of a training session: the order box's quantities, the four
// trades, the buy and sell buttons, keyboard trading and the trade marks.
//
// Every trade goes through ExecuteTrade: it is priced on a copy of the
// account, journalled (row, equity point when it leaves the account flat,
// account state after it) in one transaction, and only then becomes the
// account. The chart picture is taken after the journal has the trade: a
// picture that cannot be saved is reported, and the trade, real by then,
// stays journalled. The journalled picture path is log\<key>.jpg either way.
#include <cctype>
#include <cmath>

#include "base/cformat.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/rowkey.h"
#include "session/trainingsession.h"
#include "trading/traderecord.h"

namespace tessaly {
namespace {

double Divisor(Share share) {
  switch (share) {
    case Share::kAll: return 1;
    case Share::kHalf: return 2;
    case Share::kThird: return 3;
    case Share::kFifth: return 5;
    case Share::kTenth: return 10;
  }
  return 1;
}

// The order box shows whole numbers; "+ 0.0" turns a negative zero into "0".
std::string WholeText(double q) { return CFormat("%.0f", q + 0.0); }

// The journal's quantity of a trade whose quantity is not the order box's
// (a forced cover, a key press on an empty box): the quantity traded.
std::string QuantityText(double q) { return q == std::trunc(q) ? WholeText(q) : Fixed4(q); }

}  // namespace

void TrainingSession::SelectBuyShare(Share share) {
  buyShare_ = share;
  FillBuyQuantity();
}

void TrainingSession::SelectSellShare(Share share) {
  sellShare_ = share;
  FillSellQuantity();
}

// Whole lots of the share of 99 % of the funds (the rest covers the fee).
void TrainingSession::FillBuyQuantity() {
  const double b = account_.Fjsj > 0 ? std::trunc(account_.Fkyzj * 0.99 / account_.Fjsj) : 0;
  quantityText_ = WholeText(std::trunc(b / (100 * Divisor(buyShare_))) * 100);
}

// The share of the long position, not rounded to lots: a sale may leave an
// odd lot.
void TrainingSession::FillSellQuantity() {
  const double a = std::trunc(account_.ddcc);
  quantityText_ = WholeText(sellShare_ == Share::kAll ? a : std::trunc(a / Divisor(sellShare_)));
}

OrderOutcome TrainingSession::Trade(const char* direction, double quantity) {
  OrderOutcome out;
  const std::string key = NewRowKey();
  const std::string picturePath = PicturePathOf(key);
  double boxQuantity = 0;
  const bool fromBox = ParseNumber(quantityText_, &boxQuantity) && boxQuantity == quantity;
  const TradeContext context{user_, code_, TradeDateText(LastShown(shown_.date), LastShown(shown_.time)),
                             fromBox ? quantityText_ : QuantityText(quantity)};
  switch (ExecuteTrade(account_, direction, quantity, context, picturePath, Replay(), &journal_)) {
    case TradeOutcome::kRefused:
      out.result = OrderResult::kRefused;
      out.reason = account_.sError;
      return out;
    case TradeOutcome::kNotJournalled:
      out.result = OrderResult::kNotJournalled;
      out.reason = journal_.error();
      prompter_.error(out.reason);
      return out;
    case TradeOutcome::kDone:
      break;
  }
  out.result = OrderResult::kDone;
  MarkTrade(direction, quantity);
  if (takePicture_) {
    std::string error;
    if (!takePicture_(ResolvePath(home_, picturePath), &error)) {
      out.pictureError = error.empty() ? "cannot save " + picturePath : error;
      prompter_.error(out.pictureError);
    }
  }
  return out;
}

// Opened long "多" in red at the average price, a close "平" in yellow at the
// newest close, an opened short "空" in green at the short's average price.
// A cover is a close and is marked as one.
void TrainingSession::MarkTrade(const char* direction, double quantity) {
  TradeMark mark;
  mark.period = chartPeriod_;
  mark.label = code_;
  const std::string q = Fixed4(quantity);
  const std::string_view d = direction;
  if (d == kDirectBuy) {
    mark.text = "多" + q;
    mark.colour = TradeMark::Colour::kRed;
    mark.price = account_.ddccj;
  } else if (d == kDirectShortOpen) {
    mark.text = "空" + q;
    mark.colour = TradeMark::Colour::kGreen;
    mark.price = account_.kdccj;
  } else {
    mark.text = "平" + q;
    mark.colour = TradeMark::Colour::kYellow;
    mark.price = LastShown(shown_.close);
  }
  marks_.push_back(std::move(mark));
}

OrderOutcome TrainingSession::OpenLong(double quantity) { return Trade(kDirectBuy, quantity); }

OrderOutcome TrainingSession::CloseLong() {
  if (!(NumberOr(quantityText_, 0) > 0)) FillSellQuantity();
  return Trade(kDirectSell, NumberOr(quantityText_, 0));
}

OrderOutcome TrainingSession::OpenShort(double quantity) { return Trade(kDirectShortOpen, quantity); }

OrderOutcome TrainingSession::CloseShort(double quantity) { return Trade(kDirectShortCover, quantity); }

// A buy is whole lots: a positive whole multiple of 100 (a fraction such as
// 100.5 is refused too, not cut to its whole part).
OrderOutcome TrainingSession::Buy() {
  if (!(NumberOr(quantityText_, 0) > 0)) FillBuyQuantity();
  const double q = NumberOr(quantityText_, 0);
  if (!(q > 0) || q != std::trunc(q) || std::fmod(q, 100) != 0) {
    prompter_.warning(kBadQuantityText);
    return OrderOutcome{OrderResult::kBadQuantity, kBadQuantityText, {}};
  }
  OrderOutcome out = OpenLong(q);
  if (out.done()) {
    // Worked out in extended precision, so a percentage near the top of the
    // range of double still gives a price; one that leaves the range sets
    // none: the box stays "0" (which disables the exits), never "inf".
    const long double close = LastShown(shown_.close);
    const auto box = [](long double price) {
      const auto v = static_cast<double>(price);
      return std::isfinite(v) ? Fixed4(v) : std::string("0");
    };
    stopText_ = box(close * (100 - static_cast<long double>(stopLossPct_)) / 100);
    targetText_ = box(close * (static_cast<long double>(takeProfitPct_) + 100) / 100);
    if (confirmations_) prompter_.info(kLongOpenedText);
  } else if (out.result == OrderResult::kRefused) {
    prompter_.warning(out.reason);
  }
  RefreshAccountPanel();
  return out;
}

OrderOutcome TrainingSession::Sell() {
  OrderOutcome out = CloseLong();
  if (out.result == OrderResult::kRefused)
    prompter_.warning(out.reason);
  else if (out.done() && confirmations_)
    prompter_.info(kLongClosedText);
  RefreshAccountPanel();
  return out;
}

bool TrainingSession::TradeKey(char key, OrderOutcome* outcome) {
  const double q = NumberOr(quantityText_, 0);
  OrderOutcome o;
  switch (std::toupper(static_cast<unsigned char>(key))) {
    case 'A':
      o = OpenLong(q);
      break;
    case 'D':
      if (account_.ddcc > 0)
        o = CloseLong();
      else if (account_.kdcc > 0)
        o = CloseShort(account_.kdcc);
      else
        o.reason = kBadOrderText;  // nothing to close
      break;
    case 'S':
      o = OpenShort(q);
      break;
    default:
      return false;
  }
  if (outcome) *outcome = o;
  return true;
}

}  // namespace tessaly
