// The simulated account: pricing of every trade, refusals, revaluation and
// the position report. Expected figures are worked out by hand from the
// account's formulas unless a row says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "base/cformat.h"
#include "trading/account.h"
#include "trading/sxf.h"
#include "trading/tradeparams.h"

namespace tessaly {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A stock account as the main window prepares it: default futures record,
// then the fee boxes applied at an instrument load.
TqhAcount StockAccount(double funds, double price, const char* buyFee = "3", const char* sellFee = "5") {
  TSxf params;
  params.Create(10, 0.003, 0.003, 0.2);
  TqhAcount a;
  a.Create(0, 0, 0, 0, funds);
  a.sxf = params.defsxf;
  ApplyTradeParams(params, a, buyFee, sellFee, "600000");
  a.Setjsj(price);
  return a;
}

// Every figure of the account, exactly, so a refused trade can be shown to
// change nothing.
std::string Figures(const TqhAcount& a) {
  return CFormat("%a %a %a %a %a %a %a %a %a %a %a %a %a %a %a", a.Fzzc, a.Fgpsz, a.Fkyzj, a.Fjsj, a.Ffdyk,
                 a.fbzjzy, a.Fdtqy, a.Fzjfse, a.Ffsxf, a.ddcc, a.kdcc, a.zdkm, a.ykbl, a.ddccj, a.kdccj);
}

TEST(AccountTest, StockPurchaseAndSaleFigures) {
  // Funds 10000, price 10.00, 3 per mille to buy: 1000 shares would cost
  // 10030 and are refused; 900 cost 9000 + 27.
  TqhAcount a = StockAccount(10000, 10.0);
  EXPECT_EQ(a.zdkm, 1000);
  const std::string before = Figures(a);
  EXPECT_FALSE(a.buyopen(10.0, 1000));
  EXPECT_EQ(a.sError, "资金不足！");
  EXPECT_EQ(Figures(a), before);

  ASSERT_TRUE(a.buyopen(10.0, 900));
  EXPECT_EQ(a.sError, "");
  EXPECT_EQ(a.kyzj(), 973);
  EXPECT_EQ(a.zjfse(), 9027);
  EXPECT_EQ(a.fSxf(), 27);
  EXPECT_EQ(a.ddcc, 900);
  EXPECT_EQ(a.ddccj, 10);  // the fee is not part of the average price

  // Revalued at 11: market value, floating profit, and the equity identity.
  a.Setjsj(11);
  EXPECT_EQ(a.gpsz(), 9900);
  EXPECT_EQ(a.Fdyk(), 900);
  EXPECT_EQ(a.Bzjzy(), 9000);
  EXPECT_EQ(a.dtqy(), 973 + 9000 + 900);
  EXPECT_EQ(a.zzc(), a.dtqy());
  EXPECT_EQ(a.ykbl, 10);

  // Selling all of it: 9900 less 5 per mille; the realised profit excludes
  // both fees; quantity and average price both return to 0.
  ASSERT_TRUE(a.buyClose(11, 900));
  EXPECT_EQ(a.zjfse(), 9900 - 49.5);
  EXPECT_EQ(a.fSxf(), 49.5);
  EXPECT_EQ(a.Fdyk(), 900);
  EXPECT_EQ(a.kyzj(), 973 + 9850.5);
  EXPECT_EQ(a.ddcc, 0);
  EXPECT_EQ(a.ddccj, 0);

  // The next revaluation replaces the realised profit; ykbl keeps its last
  // value once the position is gone.
  a.Setjsj(12);
  EXPECT_EQ(a.Fdyk(), 0);
  EXPECT_EQ(a.ykbl, 10);
  EXPECT_EQ(a.dtqy(), a.kyzj());
}

TEST(AccountTest, FeeExamplesOfTheSettings) {
  struct Row {
    int line;
    const char* buyFee;
    const char* sellFee;
    double buyFeeAmount, buyCost, sellFeeAmount, sellCredit;
  };
  const Row rows[] = {
      {__LINE__, "3", "5", 30, 10030, 50, 9950},
      // A sell box changed to 1 applies at the next load.
      {__LINE__, "3", "1", 30, 10030, 10, 9990},
      // Unreadable box text is a rate of 0.
      {__LINE__, "abc", "", 0, 10000, 0, 10000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    TqhAcount a = StockAccount(20000, 10.0, r.buyFee, r.sellFee);
    ASSERT_TRUE(a.buyopen(10.0, 1000));
    EXPECT_EQ(a.fSxf(), r.buyFeeAmount);
    EXPECT_EQ(a.zjfse(), r.buyCost);
    ASSERT_TRUE(a.buyClose(10.0, 1000));
    EXPECT_EQ(a.fSxf(), r.sellFeeAmount);
    EXPECT_EQ(a.zjfse(), r.sellCredit);
  }
}

TEST(AccountTest, ApplyTradeParamsPreparesAStockAccount) {
  TSxf params;
  params.Create(10, 0.003, 0.003, 0.2);
  TqhAcount a;
  a.Create(0, 0, 0, 0, 10000);
  a.sxf = params.defsxf;
  a.huaPoint = 50;
  ApplyTradeParams(params, a, " 3 ", "5", "000001");
  EXPECT_EQ(a.sxf.nhycs, 1.0);
  EXPECT_EQ(a.sxf.fBzjbl, 1.0);
  EXPECT_EQ(a.sxf.fmrf, 0.003);
  EXPECT_EQ(a.sxf.fMcf, 0.005);
  EXPECT_EQ(a.sxf.sCode, "000001");
  EXPECT_EQ(params.defsxf.sCode, "");  // the default record stays code-less
  EXPECT_EQ(a.nmode, FeeModel::pze);
  EXPECT_EQ(a.huaPoint, 0);

  // Out-of-range text is unreadable (0); a negative rate is refused with a
  // reason and changes neither the parameters nor the account.
  std::string error;
  ASSERT_TRUE(ApplyTradeParams(params, a, "1e309", "5", "000002", &error));
  EXPECT_EQ(a.sxf.fmrf, 0);
  const std::string before = Figures(a);
  EXPECT_FALSE(ApplyTradeParams(params, a, "3", "-5", "000003", &error));
  EXPECT_EQ(error, "fee rates cannot be negative: sell fee '-5' per mille");
  EXPECT_EQ(Figures(a), before);
  EXPECT_EQ(a.sxf.sCode, "000002");
  EXPECT_EQ(params.defsxf.fMcf, 0.005);
}

TEST(AccountTest, AveragePriceOfAddedPurchases) {
  TqhAcount a = StockAccount(100000, 10.0);
  ASSERT_TRUE(a.buyopen(10, 100));
  a.Setjsj(12);
  ASSERT_TRUE(a.buyopen(12, 100));
  EXPECT_EQ(a.ddccj, 11);
  EXPECT_EQ(a.ddcc, 200);
  // A partial sale keeps the average price; its profit is measured from it.
  ASSERT_TRUE(a.buyClose(12, 50));
  EXPECT_EQ(a.ddcc, 150);
  EXPECT_EQ(a.ddccj, 11);
  EXPECT_EQ(a.Fdyk(), 50);
}

TEST(AccountTest, MoneyIsComputedInExtendedPrecision) {
  // Reference: exact rational arithmetic on the double inputs
  // (100000 - (1400 x 1.08 + 1400 x 1.08 x 0.003)), rounded once to double.
  // Plain double arithmetic gives 98483.464 instead.
  TqhAcount a = StockAccount(100000, 1.08);
  ASSERT_TRUE(a.buyopen(1.08, 1400));
  EXPECT_EQ(a.kyzj(), 98483.46399999999);
}

TEST(AccountTest, RevaluationRules) {
  // zdkm: 10549 / 10.5 = 1004.67, truncated to whole lots.
  TqhAcount a = StockAccount(10549, 10.5);
  EXPECT_EQ(a.zdkm, 1000);

  // A price <= 0 keeps the old price but still revalues.
  ASSERT_TRUE(a.buyopen(10.5, 100));
  a.Fkyzj += 1000;  // as if funds changed since the last revaluation
  a.Setjsj(0);
  EXPECT_EQ(a.jsj(), 10.5);
  EXPECT_EQ(a.dtqy(), a.kyzj() + 1050);
  a.Setjsj(-3);
  EXPECT_EQ(a.jsj(), 10.5);

  // Without any price nothing is revalued.
  TqhAcount fresh;
  fresh.Create(0, 0, 0, 0, 500);
  fresh.Setjsj(0);
  EXPECT_EQ(fresh.dtqy(), 0);
  EXPECT_EQ(fresh.zdkm, 0);
}

TEST(AccountTest, RefusalsChangeNothing) {
  using Op = std::function<bool(TqhAcount&)>;
  struct Row {
    int line;
    const char* what;
    Op op;
    const char* text;
  };
  const Row rows[] = {
      {__LINE__, "buy nothing", [](TqhAcount& a) { return a.buyopen(10, 0); }, "买卖数量或价格有误！"},
      {__LINE__, "buy a negative quantity", [](TqhAcount& a) { return a.buyopen(10, -100); }, "买卖数量或价格有误！"},
      {__LINE__, "buy at a price <= 0", [](TqhAcount& a) { return a.buyopen(-1, 100); }, "买卖数量或价格有误！"},
      {__LINE__, "buy beyond funds", [](TqhAcount& a) { return a.buyopen(10, 500); }, "资金不足！"},
      {__LINE__, "sell more than held", [](TqhAcount& a) { return a.buyClose(10, 301); }, "买卖数量或价格有误！"},
      {__LINE__, "sell nothing", [](TqhAcount& a) { return a.buyClose(10, 0); }, "买卖数量或价格有误！"},
      {__LINE__, "sell at price 0", [](TqhAcount& a) { return a.buyClose(0, 100); }, "买卖数量或价格有误！"},
      {__LINE__, "short nothing", [](TqhAcount& a) { return a.sellopen(10, 0); }, "买卖数量或价格有误！"},
      {__LINE__, "short at price 0", [](TqhAcount& a) { return a.sellopen(0, 100); }, "买卖数量或价格有误！"},
      {__LINE__, "short beyond funds", [](TqhAcount& a) { return a.sellopen(10, 1000); }, "资金不足！"},
      {__LINE__, "cover more than short", [](TqhAcount& a) { return a.sellClose(10, 201); }, "买卖数量或价格有误！"},
      {__LINE__, "cover nothing", [](TqhAcount& a) { return a.sellClose(10, 0); }, "买卖数量或价格有误！"},
      // Nothing that is not a finite number gets into the account: not as an
      // order's figure, and not as the result of one that overflows.
      {__LINE__, "buy at an infinite price", [](TqhAcount& a) { return a.buyopen(kInf, 100); }, "买卖数量或价格有误！"},
      {__LINE__, "buy NaN shares", [](TqhAcount& a) { return a.buyopen(10, kNaN); }, "买卖数量或价格有误！"},
      {__LINE__, "sell infinitely many", [](TqhAcount& a) { return a.buyClose(10, kInf); }, "买卖数量或价格有误！"},
      {__LINE__, "sell at an infinite price", [](TqhAcount& a) { return a.buyClose(kInf, 100); }, "买卖数量或价格有误！"},
      {__LINE__, "sale worth more than a double", [](TqhAcount& a) { return a.buyClose(1e308, 100); },
       "买卖数量或价格有误！"},
      {__LINE__, "short at an infinite price", [](TqhAcount& a) { return a.sellopen(kInf, 100); }, "买卖数量或价格有误！"},
      {__LINE__, "cover losing more than a double", [](TqhAcount& a) { return a.sellClose(1e308, 100); },
       "买卖数量或价格有误！"},
      {__LINE__, "cover at NaN", [](TqhAcount& a) { return a.sellClose(kNaN, 100); }, "买卖数量或价格有误！"},
      // A negative fee would pay the trader for trading.
      {__LINE__, "sell with a negative fee rate",
       [](TqhAcount& a) {
         a.sxf.fMcf = -0.005;
         return a.buyClose(10, 100);
       },
       "交易参数设置有误，请重设交易参数！"},
      {__LINE__, "buy with a NaN fee rate",
       [](TqhAcount& a) {
         a.sxf.fmrf = kNaN;
         return a.buyopen(10, 100);
       },
       "交易参数设置有误，请重设交易参数！"},
      {__LINE__, "short with an infinite multiplier",
       [](TqhAcount& a) {
         a.sxf.nhycs = kInf;
         return a.sellopen(10, 1);
       },
       "交易参数设置有误，请重设交易参数！"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.line << ": " << r.what);
    // 300 long and 200 short open, 5000 of funds left over.
    TqhAcount a = StockAccount(1e9, 10);
    ASSERT_TRUE(a.buyopen(10, 300));
    ASSERT_TRUE(a.sellopen(10, 200));
    a.Fkyzj = 5000;
    a.Setjsj(10);
    const std::string before = Figures(a);
    EXPECT_FALSE(r.op(a));
    EXPECT_EQ(a.sError, r.text);
    EXPECT_EQ(Figures(a), before);
  }

  // A price that is not finite, or at which the revaluation would overflow,
  // is refused and changes no figure; a usable price afterwards works.
  TqhAcount held = StockAccount(1e9, 10);
  ASSERT_TRUE(held.buyopen(10, 300));
  held.Setjsj(10);
  const std::string before = Figures(held);
  for (double price : {kInf, -kInf, kNaN, 1e308, 1e-320}) {
    SCOPED_TRACE(price);
    EXPECT_FALSE(held.Setjsj(price));
    EXPECT_EQ(Figures(held), before);
  }
  EXPECT_TRUE(held.Setjsj(12));
  EXPECT_EQ(held.gpsz(), 3600);

  // A capital that is not a number resets to 0, as unreadable text does.
  held.csh(kNaN);
  EXPECT_EQ(held.kyzj(), 0);

  // Funds must exceed the cost strictly: 1000 buys nothing costing 1000.
  TqhAcount exact = StockAccount(1000, 10, "0", "0");
  EXPECT_FALSE(exact.buyopen(10, 100));
  EXPECT_EQ(exact.sError, "资金不足！");
  EXPECT_FALSE(exact.sellopen(10, 100));
  EXPECT_EQ(exact.sError, "资金不足！");

  // Buying needs a current price even when the order names one.
  TqhAcount noPrice;
  noPrice.Create(0, 0, 0, 0, 10000);
  EXPECT_FALSE(noPrice.buyopen(10, 100));
  EXPECT_EQ(noPrice.sError, "买卖数量或价格有误！");
}

TEST(AccountTest, ShortRoundTripReturnsMarginAndProfit) {
  // Open 100 short at 11 (3 per mille), revalue at 10, cover at 10 (5 per mille).
  TqhAcount a = StockAccount(10000, 11);
  ASSERT_TRUE(a.sellopen(11, 100));
  EXPECT_DOUBLE_EQ(a.zjfse(), 1100 + 3.3);
  EXPECT_DOUBLE_EQ(a.kyzj(), 10000 - 1103.3);
  EXPECT_EQ(a.kdccj, 11);

  // Open shorts hold their margin; equity = funds + margin + floating profit.
  a.Setjsj(10);
  EXPECT_EQ(a.Fdyk(), 100);
  EXPECT_EQ(a.Bzjzy(), 1100);
  EXPECT_DOUBLE_EQ(a.dtqy(), 10000 - 3.3 + 100);
  EXPECT_EQ(a.gpsz(), 0);  // market value is the long side's only

  // Covering returns the margin plus the realised profit less the fee.
  ASSERT_TRUE(a.sellClose(10, 100));
  EXPECT_EQ(a.Fdyk(), 100);
  EXPECT_EQ(a.fSxf(), 5);
  EXPECT_EQ(a.zjfse(), 1100 + 100 - 5);
  EXPECT_DOUBLE_EQ(a.kyzj(), 10000 - 3.3 + 100 - 5);
  EXPECT_EQ(a.kdcc, 0);
  EXPECT_EQ(a.kdccj, 0);
  a.Setjsj(10);
  EXPECT_EQ(a.dtqy(), a.kyzj());

  // A losing short covered in two parts: each part returns its own margin.
  TqhAcount b = StockAccount(10000, 10, "0", "0");
  ASSERT_TRUE(b.sellopen(10, 200));
  ASSERT_TRUE(b.sellClose(12, 50));
  EXPECT_EQ(b.Fdyk(), -100);
  EXPECT_EQ(b.zjfse(), 500 - 100);
  EXPECT_EQ(b.kdcc, 150);
  EXPECT_EQ(b.kdccj, 10);
  ASSERT_TRUE(b.sellClose(12, 150));
  EXPECT_EQ(b.kyzj(), 10000 - 400);
}

TEST(AccountTest, PerLotFeesAndSlippage) {
  // Futures defaults: multiplier 10, margin 0.2, 0.003 per lot (x 10000).
  TqhAcount a;
  a.Create(0, 0, 0, 0, 100000);
  a.huaPoint = 100;  // 0.01 against the trader
  a.Setjsj(3000);
  ASSERT_TRUE(a.buyopen(3000, 2));  // no slippage on a purchase
  EXPECT_EQ(a.fSxf(), 60);
  EXPECT_EQ(a.zjfse(), 2 * 3000 * 10 * 0.2 + 60);
  EXPECT_EQ(a.ddccj, 3000);
  ASSERT_TRUE(a.buyClose(3010, 2));  // sold at 3009.99
  EXPECT_NEAR(a.Fdyk(), 2 * 10 * 9.99, 1e-9);
  EXPECT_NEAR(a.zjfse(), 2 * 3009.99 * 10 * 0.2 - 60, 1e-9);

  ASSERT_TRUE(a.sellopen(3000, 1));  // opened at 2999.99
  EXPECT_NEAR(a.kdccj, 2999.99, 1e-9);
  ASSERT_TRUE(a.sellClose(2990, 1));  // covered at 2990.01
  EXPECT_NEAR(a.Fdyk(), 10 * (2999.99 - 2990.01), 1e-9);
}

TEST(AccountTest, CreateAndReset) {
  TqhAcount a;
  a.Create(7.5, 9.5, 10, 20, 5000);
  EXPECT_EQ(a.kdccj, 7.5);
  EXPECT_EQ(a.ddccj, 9.5);
  EXPECT_EQ(a.kdcc, 10);
  EXPECT_EQ(a.ddcc, 20);
  EXPECT_EQ(a.Getzcc(), 30);
  EXPECT_EQ(a.sxf.nhycs, 10);
  EXPECT_EQ(a.sxf.fBzjbl, 0.2);
  EXPECT_EQ(a.nmode, FeeModel::phd);

  a.nmode = FeeModel::pze;
  a.csh(2500);
  EXPECT_EQ(a.kyzj(), 2500);
  EXPECT_EQ(a.Getzcc(), 0);
  EXPECT_EQ(a.ddccj, 0);
  EXPECT_EQ(a.kdccj, 0);
  EXPECT_EQ(a.nmode, FeeModel::phd);
}

TEST(AccountTest, PositionReport) {
  struct Row {
    int line;
    std::function<void(TqhAcount&)> setup;
    std::string expected;
  };
  const Row rows[] = {
      {__LINE__, [](TqhAcount&) {},
       "—————账户状态—————\r\n可用资金：10000.0000\r\n最大可开仓：1000.0000\r\n当前价：10.0000\r\n空仓运行中……"},
      {__LINE__,
       [](TqhAcount& a) {
         a.buyopen(10, 300);
         a.sellopen(10, 100);
         a.Setjsj(9);
       },
       "—————账户状态—————\r\n可用资金：5988.0000\r\n最大可开仓：665.3333\r\n当前价：9.0000\r\n"
       "持仓数量：300.0000\r\n成本价:10.0000\r\n空单持仓:100.0000\r\n空单持仓价:10.0000\r\n"
       "动态权益:9788.0000\r\n保证金占用:4000.0000\r\n浮动盈亏：-200.0000"},
      {__LINE__,
       [](TqhAcount& a) {
         a.nmode = FeeModel::phd;
         a.huaPoint = 2;
       },
       " ———— 交易参数 ———— \r\n交易品种：600000\r\n保证金比率1.0000\r\n 合约乘数: 1.0000\r\n"
       "开仓手续费率:0.0030\r\n 平仓手续费率:0.0050\r\n 手续费计算方式:按手\r\n滑点值：2.0000\r\n"
       "—————账户状态—————\r\n可用资金：10000.0000\r\n最大可开仓：1000.0000\r\n当前价：10.0000\r\n空仓运行中……"},
      {__LINE__, [](TqhAcount& a) { a.sxf.fBzjbl = 0; }, "交易参数设置有误，请重设交易参数！"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    TqhAcount a = StockAccount(10000, 10);
    r.setup(a);
    EXPECT_EQ(a.GetQhPosition(), r.expected);
  }
  TqhAcount noPrice;
  noPrice.Create(0, 0, 0, 0, 10000);
  EXPECT_EQ(noPrice.GetQhPosition(), "交易参数设置有误，请重设交易参数！");
}

}  // namespace
}  // namespace tessaly
