// Counting, condition, constant and text built-ins over six bars: the runs
// and conditions as series, the single values as named constants, the host
// records, and every message (or the silence) of a failure.
//
// Expected values are worked out by hand from each function's definition.
#include <gtest/gtest.h>

#include <memory>

#include "formula/tgs.h"
#include "tests/formula/rows.h"

namespace tessaly {
namespace {

using testing::Series;
constexpr double E = kEmptyValue;

// close {10, 11, 10.8, 12, 12.2, 12.5}, open {10.2, 10, 11.5, 11, 12.4, 12},
// dates 2024-01-01 ... 01-05 and 01-08.
class Counting : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Feed(gs_, testing::SixBars());
    Add("x1", {1, 1, 1, 1, 0, 1});
    Add("zero", {0, 0, 0, 0, 0, 0});
    Add("e3", {0, 1, 0, 0, 0, 0});
    Add("run", {0, 1, 1, 1, 1, 1});
    Add("ones", {1, 1, 1, 1, 1, 1});
    Add("hole", {0, 1, E, 1, 0, 0});
    Add("lastrun", {0, 1, 1, 0, 1, 1});
    Add("cnt", {1, E, 0, 2, 3, 0});
    Add("w1", {1, 0, 0, 1, 0, 0});
    Add("w2", {1, 1, 0, 0, 1, 0});
    Add("late", {E, E, 0, 1, 0, 0});
    Add("pc", {1, 2, 3, 4, 5, 10.12345});
  }
  void Add(const char* name, const Series& v) { testing::AddSeries(gs_, name, v); }
  TGS gs_;
};

TEST_F(Counting, RunsOfBars) {
  testing::RunSeriesRows(gs_, {
      {__LINE__, "R:DOWNNDAY(C,0);", {0, 1, 1, 1, 1, 1}},  // all but bar 0
      {__LINE__, "R:DOWNNDAY(C,1);", {0, 0, 1, 0, 0, 0}},
      {__LINE__, "R:UPNDAY(C,2);", {0, 0, 0, 0, 1, 1}},
      // Three bars running: not before bar 2, and broken by bar 4.
      {__LINE__, "R:NDAY(X1,ZERO,3);", {0, 0, 1, 1, 0, 0}},
      {__LINE__, "R:NDAY(C,O,0);", Series(6, 1)},   // no bar asked for
      {__LINE__, "R:NDAY(C,O,-2);", Series(6, 0)},  // can never hold
      {__LINE__, "R:BARSLASTCOUNT(CNT);", {1, 2, 0, 1, 2, 0}},  // the empty value is not 0
      {__LINE__, "R:EXIST(E3,3);", {0, 1, 1, 1, 0, 0}},
      // Only the second bar of the run, and never a run from bar 0.
      {__LINE__, "R:EVERY(RUN,2);", {0, 0, 1, 0, 0, 0}},
      {__LINE__, "R:EVERY(ONES,2);", {0, 0, 0, 0, 0, 0}},
      // An empty bar neither extends nor breaks the run.
      {__LINE__, "R:EVERY(HOLE,2);", {0, 0, E, 1, 0, 0}},
      {__LINE__, "R:LAST(LASTRUN,3,1);", {0, 0, 0, 0, 0, 1}},  // bar 2 is before bar A
      {__LINE__, "R:LAST(ONES,5,5);", Series(6, 0)},
      {__LINE__, "R:LAST(ONES,2,3);", Series(6, 0)},
  });
}

TEST_F(Counting, ConditionsAndSelections) {
  testing::RunSeriesRows(gs_, {
      {__LINE__, "R:BETWEEN(5,5,9);", Series(6, 0)},  // the bounds are excluded
      {__LINE__, "R:BETWEEN(6,9,5);", Series(6, 1)},
      {__LINE__, "R:RANGE(6,9,5);", Series(6, 0)},
      {__LINE__, "R:RANGE(C,10.5,12.1);", {0, 1, 1, 1, 0, 0}},
      {__LINE__, "R:BETWEEN(C,O,10.9);", {0, 0, 0, 0, 1, 0}},  // 10.9 < 12.2 < 12.4
      {__LINE__, "R:VALUEWHEN(W1,C);", {10, E, E, 12, 12, 12}},  // bar 1 is empty, not C[0]
      {__LINE__, "R:VALUEWHEN(W2,C);", {10, 11, 11, 11, 12.2, 12.2}},
      // Empty before COND first has a value.
      {__LINE__, "R:VALUEWHEN(LATE,C);", {E, E, E, 12, 12, 12}},
      {__LINE__, "R:VALUEWHEN(1,C);", {10, 11, 10.8, 12, 12.2, 12.5}},
      {__LINE__, "R:VALUEWHEN(W1,7);", {7, E, E, 7, 7, 7}},
      {__LINE__, "R:TFILT(C,20240102,0,20240104.9,0);", {E, 11, 10.8, 12, E, E}},
  });
}

TEST_F(Counting, BarPosition) {
  testing::RunSeriesRows(gs_, {
      {__LINE__, "R:BARSTATUS;", {1, 0, 0, 0, 0, 2}},
      {__LINE__, "R:CURRBARSCOUNT;", {6, 5, 4, 3, 2, 1}},
      {__LINE__, "R:TOTALBARSCOUNT;", Series(6, 6)},
      {__LINE__, "R:ISLASTBAR;", {0, 0, 0, 0, 0, 1}},
      {__LINE__, "R:C*BARSTATUS();", {10, 0, 0, 0, 0, 25}},
  });
  for (int bars : {1, 2}) {
    TGS gs;
    testing::AddSeries(gs, "close", Series(bars, 3));
    ASSERT_TRUE(gs.SetProgText("R:BARSTATUS;", "")) << gs.FErrorString;
    testing::ExpectSeries(testing::Values(gs.check("r")), bars == 1 ? Series{2} : Series{1, 2});
  }
}

TEST_F(Counting, SingleValues) {
  auto dyna = std::make_shared<TDYNAINFO>();
  dyna->value[3] = 12.5f;
  dyna->value[64] = -1234.5f;
  auto finance = std::make_shared<TFINANCE>();
  finance->value[7] = 3.25f;
  auto info = std::make_shared<TStockInfoMark>();
  info->FMARK = 1;
  gs_.SetDynainfo(dyna);
  gs_.SetFinance(finance);
  gs_.SetStockInfo(info);
  testing::RunConstantRows(gs_, {
      {__LINE__, "CONST(PC)", "10.123"},  // the last bar, three decimals
      {__LINE__, "CONST(2.71828)", "2.718"},
      {__LINE__, "REFDATE(C,20240103)", "10.800"},
      {__LINE__, "REFDATE(C,20240103.7)", "10.800"},
      {__LINE__, "REFDATE(7,20170112)", "7.000"},  // a constant is itself
      {__LINE__, "RGB(255,0,0)", "255"},
      {__LINE__, "RGB(256,1,0)", "256"},  // R's low 8 bits are 0
      {__LINE__, "RGB(0,0,1.9)", "65536"},
      {__LINE__, "CON2STR(C,2)", "12.50"},
      {__LINE__, "CON2STR(3.14159,3.9)", "3.142"},
      {__LINE__, "CON2STR(3.7,0-2)", "4"},  // a negative count: no decimals
      {__LINE__, "CON2STR(1,99)", "1.00000000000000000000"},  // at most 20
      {__LINE__, "STRCAT(AB,CD)", "abcd"},
      {__LINE__, "STRCMP(AB,AB)", "1"},
      {__LINE__, "STRCMP(AB,AC)", "0"},
      {__LINE__, "FINDSTR(ABCD,BC)", "1"},
      {__LINE__, "FINDSTR(BC,ABCD)", "0"},
      {__LINE__, "VALUEWHEN(1,5)", "5.000000"},
      {__LINE__, "VALUEWHEN(0,5)", "-10000000.000000"},  // no answer: the empty value
      {__LINE__, "DYNAINFO(3)", " 12.500"},
      {__LINE__, "DYNAINFO(64)", "-1234.500"},
      {__LINE__, "FINANCE(7.9)", "  3.250"},
      {__LINE__, "SETCODE()", "1"},
  });
  // The value is a constant for the statements after it.
  ASSERT_TRUE(gs_.SetProgText("K:=CONST(C); R:C-K;", "")) << gs_.FErrorString;
  testing::ExpectSeries(testing::Values(gs_.check("r")), {-2.5, -1.5, -1.7, -0.5, -0.3, 0});
}

TEST_F(Counting, Failures) {
  testing::RunErrorRows(gs_, {
      {__LINE__, "R:TFILT(5,1,0,2,0);", "TFILT(X,day1,time1,day2,time2)参数X:5未定义!"},
      {__LINE__, "R:TFILT(C,C,0,2,0);", "TFILT(X,day1,time1,day2,time2)参数day1:c未定义!"},
      {__LINE__, "R:TFILT(C,1,NOPE,NOPE,0);", "TFILT(X,day1,time1,day2,time2)参数day2:nope未定义!"},
      {__LINE__, "R:DOWNNDAY(5,1);", "DOWNNDAY(X,N)参数X:5未定义!"},
      {__LINE__, "R:DOWNNDAY(C,C);", "DOWNNDAY(X,N)参数N:c未定义!"},
      {__LINE__, "R:UPNDAY(NOPE,1);", "UPNDAY(X,N)参数X:nope未定义!"},
      {__LINE__, "R:UPNDAY(C,NOPE);", "UPNDAY(X,N)参数N:nope未定义!"},
      {__LINE__, "R:NDAY(1,C,2);", "NDAY(X1,X2,N)参数X1:1未定义!"},
      {__LINE__, "R:NDAY(C,1,2);", "NDAY(X1,X2,N)参数X2:1未定义!"},
      {__LINE__, "R:NDAY(C,O,C);", "NDAY(X1,X2,N)参数N:c未定义!"},
      {__LINE__, "R:BETWEEN(NOPE,1,2);", "BETWEEN(A,B,C)参数A:nope不存在!"},
      {__LINE__, "R:BETWEEN(C,1,NOPE);", "BETWEEN(A,B,C)参数C:nope不存在!"},
      {__LINE__, "R:RANGE(C,NOPE,2);", "RANGE(A,B,C)参数B:nope不存在!"},
      {__LINE__, "R:BARSLASTCOUNT(1);", "BARSLASTCOUNT(X)参数X:1未定义!"},
      {__LINE__, "R:EXIST(1,3);", "EXIST(X,N)参数X:1 未定义!"},  // with the blank
      {__LINE__, "R:EXIST(C,NOPE);", "EXIST(X,N)参数N:nope未定义!"},
      {__LINE__, "R:EXIST(C,0.5);", "EXIST(X,N)参数N不能小于1!"},
      {__LINE__, "R:EVERY(1,3);", "EVERY(X,N)参数X:1未定义!"},
      {__LINE__, "R:EVERY(C,NOPE);", "EVERY(X,N)参数N:nope未定义!"},
      {__LINE__, "R:LAST(1,3,1);", "LAST(X,A,B)参数X:1未定义!"},
      {__LINE__, "R:LAST(C,C,1);", "LAST(X,A,B)参数A:c未定义!"},
      {__LINE__, "R:LAST(C,3,NOPE);", "LAST(X,A,B)参数B:nope未定义!"},
      {__LINE__, "R:VALUEWHEN(NOPE,C);", "VALUEWHEN(COND,DATA)参数COND:nope不存在!"},
      {__LINE__, "R:VALUEWHEN(C,NOPE);", "VALUEWHEN(COND,DATA)参数DATA:nope错误!"},
      {__LINE__, "R:CONST(NOPE);", "CONST(N)参数N:nope未定义!"},
      {__LINE__, "R:REFDATE(NOPE,1);", "REFDATE(X,A)参数X:nope未定义!"},
      {__LINE__, "R:REFDATE(C,NOPE);", "REFDATE(X,A)参数A:nope未定义!"},
      {__LINE__, "R:RGB(NOPE,0,0);", "RGB(R,G,B)参数R:nope未定义!"},
      {__LINE__, "R:RGB(0,C,0);", "RGB(R,G,B)参数G:c未定义!"},
      {__LINE__, "R:RGB(0,0,C);", "RGB(R,G,B)参数B:c未定义!"},
      {__LINE__, "R:CON2STR(NOPE,2);", "CON2STR(X,N)参数X:[nope]未定义!"},
      {__LINE__, "R:CON2STR(C,NOPE);", "CON2STR(X,N)参数N:[nope]未定义!"},
      {__LINE__, "R:DYNAINFO(NOPE);", "DYNAINFO(N)参数N:nope未定义!"},
      {__LINE__, "R:DYNAINFO(3);", "没有设置DYNAINFO原始数据!"},
      {__LINE__, "R:SETCODE();", "SETCODE 需要提供STOCKINFO数据!"},
      // Silent: nothing but the line information follows.
      {__LINE__, "R:REFDATE(C,20170112);", ""},
      {__LINE__, "R:FINANCE(7);", ""},
      {__LINE__, "R:FINANCE(NOPE);", ""},
  });
  gs_.SetDynainfo(std::make_shared<TDYNAINFO>());
  gs_.SetFinance(std::make_shared<TFINANCE>());
  testing::RunErrorRows(gs_, {
      {__LINE__, "R:DYNAINFO(0);", ""},
      {__LINE__, "R:DYNAINFO(65);", ""},
      {__LINE__, "R:FINANCE(65);", ""},
  });
  // Checks run in argument order; REFDATE asks for the dates first.
  TGS closeOnly;
  testing::AddSeries(closeOnly, "close", {1, 2});
  testing::RunErrorRows(closeOnly, {
      {__LINE__, "R:TFILT(C,1,0,2,0);", "没有为TFLIT提供日期原始数据!"},
      {__LINE__, "R:TFILT(NOPE,1,0,2,0);", "TFILT(X,day1,time1,day2,time2)参数X:nope未定义!"},
      {__LINE__, "R:REFDATE(NOPE,1);", "没有Date原始数据,不能使用:REFDATE!"},
  });
}

}  // namespace
}  // namespace tessaly
