#pragma once
// The simulated trading account.
//
// TqhAcount holds the trainee's money and a long and a short position side
// by side, prices every trade with its contract parameters (sxf, nmode) and
// is revalued at the current price by Setjsj. With the parameters the main
// window sets (multiplier 1, margin ratio 1, fees by amount) it behaves as a
// cash stock account.
//
// Arithmetic: every formula is evaluated in long double and rounded to double
// when a field is stored; the only rounding to whole numbers is the truncation
// to lots of 100 in zdkm.
//
// Invariants:
//  - a quantity of 0 always comes with an average price of 0 (ddcc/ddccj,
//    kdcc/kdccj);
//  - a refused trade returns false, sets sError and changes no quantity,
//    price or amount;
//  - average prices exclude fees; realised profits (Ffdyk after a closing
//    trade) exclude both fees;
//  - after a revaluation, Fdtqy = Fkyzj + fbzjzy + Ffdyk, where fbzjzy is the
//    money the open positions took out of Fkyzj (see Setjsj for shorts), so
//    the equity of a flat account equals its available funds;
//  - every figure stays a finite number: a price or quantity that is not
//    finite, a trade whose figures would overflow a double, and a price at
//    which the revaluation would overflow are refused like any bad order,
//    so no infinity or NaN ever reaches the journal through the account.
//
// Covering a short (our rule): the margin the covered part took at opening
// (q x kdccj x m x r) comes back together with the realised profit
// q x m x (kdccj - p'), less the closing fee. Opening and covering a short at
// one price therefore costs exactly the two fees, as a long round trip does.
#include <cstdint>
#include <string>

#include "trading/sxf.h"

namespace tessaly {

// Refusal texts shown to the trainee.
inline constexpr const char* kBadOrderText = "买卖数量或价格有误！";
inline constexpr const char* kNoFundsText = "资金不足！";
// Also the position report's text for unusable parameters; a trade is
// refused with it when a fee rate is negative or a parameter not finite
// (a negative fee would pay the trader for trading).
inline constexpr const char* kBadParamsText = "交易参数设置有误，请重设交易参数！";

class TAcount {
 public:
  virtual ~TAcount() = default;

  virtual bool buyopen(double cjj, double mmsl) = 0;
  virtual bool buyClose(double cjj, double mmsl) = 0;
  // A stock-only report no account kind produces; nothing asks for it.
  virtual std::string GetGpposition() const { return {}; }
  virtual std::string GetQhPosition() const = 0;

  double zzc() const { return Fzzc; }
  double gpsz() const { return Fgpsz; }
  double kyzj() const { return Fkyzj; }

  double Fzzc = 0;      // total assets
  double Fgpsz = 0;     // market value of the long position
  double Fkyzj = 0;     // available funds
  std::string sError;   // reason of the last refusal
  // Slippage in 0.0001 price units; moves the price of closing and short
  // trades against the trader.
  int32_t huaPoint = 0;
};

class TqhAcount : public TAcount {
 public:
  TqhAcount() = default;

  // Futures defaults (multiplier 10, margin 0.2, fees 0.003 per lot) with the
  // given positions and funds; every other figure 0.
  void Create(double nkdccj, double nddccj, double nkdcc, double nddcc, double nkyzj);
  // Reset to fv of funds and no positions (a capital that is not finite is
  // unreadable and counts as 0). The fee model returns to per lot until the
  // next instrument load sets it again.
  void csh(double fv);

  bool buyopen(double cjj, double mmsl) override;
  bool buyClose(double cjj, double mmsl) override;
  bool sellopen(double cjj, double mmsl);
  bool sellClose(double cjj, double mmsl);

  // Sets the current price (a price <= 0 keeps the old one) and revalues.
  // A price that is not finite, or at which a figure of the revaluation
  // would not be finite, changes nothing and returns false.
  bool Setjsj(double x);
  double Getzcc() const;
  // Parameters and positions as CR LF separated lines, numbers "%.4f".
  std::string GetQhPosition() const override;

  double jsj() const { return Fjsj; }
  double Fdyk() const { return Ffdyk; }
  double Bzjzy() const { return fbzjzy; }
  double dtqy() const { return Fdtqy; }
  double zjfse() const { return Fzjfse; }
  double fSxf() const { return Ffsxf; }
  double zcc() const { return Getzcc(); }

  double Fjsj = 0;    // current price for valuation and every trade
  double Ffdyk = 0;   // floating P&L after Setjsj, realised P&L after a close
  double fbzjzy = 0;  // money held by open positions
  double Fdtqy = 0;   // dynamic equity
  double Fzjfse = 0;  // cash of the last trade: taken when opening, credited when closing
  double Ffsxf = 0;   // fee of the last trade
  double ddcc = 0;    // long quantity
  double kdcc = 0;    // short quantity
  double zdkm = 0;    // most shares buyable at Fjsj, in lots of 100, fees ignored
  double ykbl = 0;    // profit of the long position in percent; kept when it closes
  double ddccj = 0;   // long average price
  double kdccj = 0;   // short average price
  Rsxf sxf;
  FeeModel nmode = FeeModel::phd;

 private:
  long double Fee(long double q, long double p, double rate) const;
  long double Slippage() const;
  // Whether the contract parameters can price a trade; sets sError if not.
  bool ParamsUsable();
};

}  // namespace tessaly
