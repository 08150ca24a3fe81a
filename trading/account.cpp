/*
 * Implements the account's trading arithmetic. Each trade method checks its order, then its
 * parameters through ParamsUsable, and computes fee, cash, profit and new average in long double
 * locals. It stores them into the double fields only when every result is finite, so a refused
 * trade leaves quantities, prices and amounts as they were. Setjsj revalues the positions at a
 * price from the figures the trades left behind, and GetQhPosition formats that state as text.
 * Create and csh reset the account before trading starts.
 */
#include "trading/account.h"

#include <cmath>

#include "base/cformat.h"

namespace tessaly {
namespace {

using ld = long double;

constexpr const char* kCrLf = "\r\n";

// Rounds a long double result to the double a field holds. A magnitude past the double range
// becomes an infinity, which AllFinite then catches.
double Store(ld v) { return static_cast<double>(v); }

// Whether every figure is finite once rounded to double: a long double
// result beyond the range of double becomes an infinity when stored.
template <typename... T>
bool AllFinite(T... v) {
  // The && fold stops at the first figure that is not finite after rounding.
  return (std::isfinite(Store(v)) && ...);
}

}  // namespace

void TqhAcount::Create(double nkdccj, double nddccj, double nkdcc, double nddcc, double nkyzj) {
  *this = TqhAcount{};
  // The object was just replaced by a default-constructed one, so sError, huaPoint and every
  // figure not set below hold their initial values.
  sxf.nhycs = 10;
  sxf.fBzjbl = 0.2;
  sxf.fmrf = 0.003;
  sxf.fMcf = 0.003;
  nmode = FeeModel::phd;
  Fkyzj = nkyzj;
  kdccj = nkdccj;
  ddccj = nddccj;
  kdcc = nkdcc;
  ddcc = nddcc;
}

void TqhAcount::csh(double fv) {
  // sxf and huaPoint are left as they are; only the funds, the fee model and both positions
  // change.
  Fkyzj = std::isfinite(fv) ? fv : 0;
  nmode = FeeModel::phd;
  ddcc = kdcc = ddccj = kdccj = 0;
}

long double TqhAcount::Fee(long double q, long double p, double rate) const {
  if (nmode == FeeModel::pze) return q * p * sxf.nhycs * rate;
  return static_cast<ld>(rate) * 10000 * q;
}

// huaPoint 25 gives a price offset of 0.0025.
long double TqhAcount::Slippage() const { return static_cast<ld>(huaPoint) / 10000; }

bool TqhAcount::ParamsUsable() {
  // Only the fee rates must be non-negative here; the multiplier and the margin ratio just need to
  // be finite.
  if (AllFinite(sxf.nhycs, sxf.fBzjbl, sxf.fmrf, sxf.fMcf) && sxf.fmrf >= 0 && sxf.fMcf >= 0) return true;
  sError = kBadParamsText;
  return false;
}

// A purchase is priced at cjj without slippage. The price check also covers
// cjj itself: a purchase at a price <= 0 would add money to the account.
bool TqhAcount::buyopen(double cjj, double mmsl) {
  sError.clear();
  // The negated comparisons also reject NaN, for which every comparison is false. Fjsj must
  // already be positive, so Setjsj has to have set a price before the first purchase.
  if (!(mmsl > 0) || !(Fjsj > 0) || !(cjj > 0) || !AllFinite(cjj, mmsl)) {
    sError = kBadOrderText;
    return false;
  }
  if (!ParamsUsable()) return false;
  const ld q = mmsl, p = cjj;
  const ld fee = Fee(q, p, sxf.fmrf);
  const ld cost = q * p * sxf.nhycs * sxf.fBzjbl + fee;
  // Funds must strictly exceed the cost, so an order that would spend exactly all of the funds is
  // refused.
  if (!(static_cast<ld>(Fkyzj) > cost)) {
    sError = kNoFundsText;
    return false;
  }
  const ld funds = Fkyzj - cost;
  // Weighted average: 200 held at 10 plus 100 bought at 13 gives (2000 + 1300) / 300 = 11. With
  // nothing held, ddccj is 0 and the result is just p.
  const ld average = (static_cast<ld>(ddccj) * ddcc + q * p) / (static_cast<ld>(ddcc) + q);
  const ld quantity = ddcc + q;
  if (!AllFinite(funds, average, quantity, cost, fee)) {
    sError = kBadOrderText;
    return false;
  }
  Fkyzj = Store(funds);
  ddccj = Store(average);
  ddcc = Store(quantity);
  Fzjfse = Store(cost);
  Ffsxf = Store(fee);
  return true;
}

bool TqhAcount::buyClose(double cjj, double mmsl) {
  sError.clear();
  const ld q = mmsl;
  // Selling the long position subtracts slippage, so the trader receives less than cjj.
  const ld p = cjj - Slippage();
  if (!(ddcc >= q && q > 0 && p > 0) || !AllFinite(cjj, mmsl)) {
    sError = kBadOrderText;
    return false;
  }
  if (!ParamsUsable()) return false;
  const ld fee = Fee(q, p, sxf.fMcf);
  // Margin comes back at the closing price. With multiplier 1 and ratio 1 this is q × p − fee, the
  // proceeds of a stock sale.
  const ld credit = q * p * sxf.nhycs * sxf.fBzjbl - fee;
  // Example with m = 1: 100 sold at 12 against an average of 11 gives a profit of 100, with no fee
  // deducted.
  const ld profit = q * sxf.nhycs * (p - ddccj);
  const ld funds = Fkyzj + credit;
  if (!AllFinite(fee, credit, profit, funds)) {
    sError = kBadOrderText;
    return false;
  }
  Ffdyk = Store(profit);
  Fkyzj = Store(funds);
  // Selling the whole position also zeroes its average price.
  if (ddcc > q) {
    ddcc = Store(ddcc - q);
  } else {
    ddcc = 0;
    ddccj = 0;
  }
  Fzjfse = Store(credit);
  Ffsxf = Store(fee);
  return true;
}

bool TqhAcount::sellopen(double cjj, double mmsl) {
  sError = kNoFundsText;
  const ld q = mmsl;
  // A short is opened below cjj by the slippage, which works against the trader.
  const ld p = cjj - Slippage();
  if (!(q > 0) || !(p > 0) || !AllFinite(cjj, mmsl)) {
    sError = kBadOrderText;
    return false;
  }
  if (!ParamsUsable()) return false;
  const ld fee = Fee(q, p, sxf.fmrf);
  const ld cost = q * p * sxf.nhycs * sxf.fBzjbl + fee;
  if (!(static_cast<ld>(Fkyzj) > cost)) {
    sError = kNoFundsText;
    return false;
  }
  const ld funds = Fkyzj - cost;
  const ld average = (static_cast<ld>(kdccj) * kdcc + q * p) / (static_cast<ld>(kdcc) + q);
  const ld quantity = kdcc + q;
  if (!AllFinite(funds, average, quantity, cost, fee)) {
    sError = kBadOrderText;
    return false;
  }
  sError.clear();
  Fkyzj = Store(funds);
  kdccj = Store(average);
  kdcc = Store(quantity);
  Fzjfse = Store(cost);
  Ffsxf = Store(fee);
  return true;
}

bool TqhAcount::sellClose(double cjj, double mmsl) {
  sError = kBadOrderText;
  const ld q = mmsl;
  // Covering adds slippage, so the trader buys back at a higher price.
  const ld p = cjj + Slippage();
  if (!(q > 0) || q > kdcc || !(p > 0) || !AllFinite(cjj, mmsl)) return false;
  if (!ParamsUsable()) return false;
  const ld fee = Fee(q, p, sxf.fMcf);
  const ld profit = q * sxf.nhycs * (static_cast<ld>(kdccj) - p);
  // Example with m = r = 1 and no fee: short 100 at 10, covered at 8. The margin is 1000 and the
  // profit is 100 × (10 − 8) = 200, so the credit is 1200.
  const ld margin = q * kdccj * sxf.nhycs * sxf.fBzjbl;
  const ld credit = margin + profit - fee;
  const ld funds = Fkyzj + credit;
  if (!AllFinite(fee, profit, credit, funds)) return false;
  // sError is cleared only once every figure has passed. An earlier return leaves kBadOrderText,
  // or the parameter text set by ParamsUsable.
  sError.clear();
  Ffdyk = Store(profit);
  Ffsxf = Store(fee);
  Fkyzj = Store(funds);
  Fzjfse = Store(credit);
  if (kdcc > q) {
    kdcc = Store(kdcc - q);
  } else {
    kdcc = 0;
    kdccj = 0;
  }
  return true;
}

// Each line reads the figures the lines before it produced (already rounded
// to double), which is what makes Fdtqy reproducible from the shown figures.
// They are worked out in locals and stored only when all are finite.
bool TqhAcount::Setjsj(double x) {
  if (!std::isfinite(x)) return false;
  // A price of 0 or below falls back to the stored Fjsj. When that is not positive either, there
  // is nothing to value, and the call succeeds without changing anything.
  const double price = x > 0 ? x : Fjsj;
  if (!(price > 0)) return true;
  const ld m = sxf.nhycs, r = sxf.fBzjbl;
  // Lots of 100: funds of 12345 at price 10 give 1234.5 shares, which truncates to 12 lots, so
  // 1200.
  const double maxBuy = Store(std::trunc(static_cast<ld>(Fkyzj) / price / 100) * 100);
  // With no long position the previous ratio is kept. Example: price 11 over an average of 10
  // gives 10 percent.
  const double ratio = ddccj > 0 ? Store((static_cast<ld>(price) - ddccj) / ddccj * 100) : ykbl;
  const double value = Store(static_cast<ld>(price) * ddcc);
  // The long side gains as the price rises above ddccj, and the short side as it falls below
  // kdccj; both are scaled by the multiplier.
  const double floating = Store(((static_cast<ld>(price) - ddccj) * ddcc + (static_cast<ld>(kdccj) - price) * kdcc) * m);
  // The long side holds its cost; an open short holds the margin its opening
  // took (kdcc x kdccj x m x r), which sellClose gives back.
  const double held = Store(static_cast<ld>(ddcc) * ddccj + static_cast<ld>(kdcc) * kdccj * m * r);
  // Example with m = r = 1: funds 8000 and 100 long at 20, revalued at 22. Held is 2000, floating
  // is 200, equity is 10200.
  const double equity = Store(static_cast<ld>(Fkyzj) + held + floating);
  if (!AllFinite(maxBuy, ratio, value, floating, held, equity)) return false;
  Fjsj = price;
  zdkm = maxBuy;
  ykbl = ratio;
  Fgpsz = value;
  Ffdyk = floating;
  fbzjzy = held;
  Fdtqy = equity;
  Fzzc = equity;
  return true;
}

double TqhAcount::Getzcc() const { return Store(static_cast<ld>(ddcc) + kdcc); }

std::string TqhAcount::GetQhPosition() const {
  const ld m = sxf.nhycs, r = sxf.fBzjbl;
  // The maximum-lot line below divides by the multiplier, the margin ratio and the price. A
  // product that is not positive, NaN included, yields only the parameter error text.
  if (!(m * r * Fjsj > 0)) return "交易参数设置有误，请重设交易参数！";

  std::string position;
  if (ddcc > 0) position += "持仓数量：" + Fixed4(ddcc) + kCrLf + "成本价:" + Fixed4(ddccj) + kCrLf;
  if (kdcc > 0) position += "空单持仓:" + Fixed4(kdcc) + kCrLf + "空单持仓价:" + Fixed4(kdccj) + kCrLf;
  if (static_cast<ld>(ddcc) + kdcc > 0) {
    position += "动态权益:" + Fixed4(Fdtqy) + kCrLf + "保证金占用:" + Fixed4(fbzjzy) + kCrLf + "浮动盈亏：" +
                Fixed4(Ffdyk);
  } else {
    position = "空仓运行中……";
  }

  std::string report;
  // The parameter block is printed only under the per-lot fee model.
  if (nmode == FeeModel::phd) {
    report += std::string(" ———— 交易参数 ———— ") + kCrLf;
    report += "交易品种：" + sxf.sCode + kCrLf;
    report += "保证金比率" + Fixed4(sxf.fBzjbl) + kCrLf;
    report += " 合约乘数: " + Fixed4(sxf.nhycs) + kCrLf;
    report += "开仓手续费率:" + Fixed4(sxf.fmrf) + kCrLf;
    report += " 平仓手续费率:" + Fixed4(sxf.fMcf) + kCrLf;
    report += std::string(" 手续费计算方式:") + "按手" + kCrLf;
    report += "滑点值：" + Fixed4(huaPoint) + kCrLf;
  }
  report += std::string("—————账户状态—————") + kCrLf;
  report += "可用资金：" + Fixed4(Fkyzj) + kCrLf;
  // Unlike zdkm, this figure divides by the margin per unit and is not truncated to lots.
  report += "最大可开仓：" + Fixed4(Store(Fkyzj / m / r / Fjsj)) + kCrLf;
  report += "当前价：" + Fixed4(Fjsj) + kCrLf;
  report += position;
  return report;
}

}  // namespace tessaly
