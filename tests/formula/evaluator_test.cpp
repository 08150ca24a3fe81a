// Running translated programs: operator steps, named constants, output
// lines and their colours, parameters, drawing records, formula references,
// failures and the price adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly {
namespace {

using testing::Feed;
using testing::Join;
using testing::SixBars;
using testing::Values;

// The empty value that steps write where a bar has no answer; tests compare it with EXPECT_EQ, so
// it must be bit-for-bit the double the evaluator stores.
constexpr double E = kEmptyValue;

// Each test starts from a fresh TGS fed with the six bars, so no program, constant or parameter
// carries over from an earlier test.
class Evaluator : public ::testing::Test {
 protected:
  void SetUp() override { Feed(gs_, SixBars()); }
  // An empty parameter text leaves every INPUT at its default, as the first row of
  // ParameterTextOverridesInputsByPosition shows.
  bool Load(const std::string& text, const std::string& params = "") { return gs_.SetProgText(text, params); }
  // Names are looked up in lower case because the program's names are stored that way: "GT" in the
  // text is read back as "gt".
  std::vector<double> Series(const char* name) { return Values(gs_.check(name)); }
  std::string Constant(const char* name) {
    const std::string* v = gs_.ls.Find(name);
    // A missing constant yields "(none)" instead of dereferencing null, so the failing comparison
    // prints a readable value.
    return v != nullptr ? *v : "(none)";
  }
  TGS gs_;
};

// The expected rows are traced from a and b: OR at bar 0 is 1|2 = 3 and XOR at bar 5 is 5^1 = 4,
// while AND gives 1 whenever both sides are nonzero; LT and SUM pass the empty value through, but
// EQ and NE compare it as a plain number.
TEST_F(Evaluator, OperatorStepsOnSeriesAndConstants) {
  double a[] = {1, E, 3, 0, 2, 5};
  double b[] = {2, 2, E, 0, 0, 1};
  gs_.AddAll("a", a, 6);
  gs_.AddAll("b", b, 6);
  // The program mixes series steps (over C, O, A, B) with steps on constants only (K, KDIV, K2),
  // so both paths through an operator step are run.
  ASSERT_TRUE(Load(
      "GT:=C>O; K:=3>2; DIV:=C/0; KDIV:=5/0; OR:=A|B; AND:=A&B; XOR:=A^B; EQ:=A=B; NE:=A!=B; SUM:=A+B; "
      "LT:=A<2; K2:=1+2*3;"))
      << gs_.FErrorString;
  const struct {
    int line;
    const char* name;
    std::vector<double> values;
  } series[] = {
      {__LINE__, "gt", {0, 1, 0, 1, 0, 1}},
      {__LINE__, "div", std::vector<double>(6, E)},
      {__LINE__, "or", {3, 0, 0, 0, 2, 5}},  // an empty side gives 0
      {__LINE__, "and", {1, E, E, 0, 0, 1}},
      {__LINE__, "xor", {3, E, E, 0, 2, 4}},
      {__LINE__, "eq", {0, 0, 0, 1, 0, 0}},  // empty values compared as numbers
      {__LINE__, "ne", {1, 1, 1, 0, 1, 1}},
      {__LINE__, "sum", {3, E, E, 0, 2, 6}},
      {__LINE__, "lt", {1, E, 0, 1, 0, 0}},
      // a named constant used as an operand acts as a series of its value
      {__LINE__, "k2", std::vector<double>(6, 7)},
  };
  for (const auto& c : series) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.name);
    EXPECT_EQ(Series(c.name), c.values);
  }
  // A constant is kept as text with six decimals, so 3>2 reads back as "1.000000" and 5/0 as the
  // empty value in that form.
  EXPECT_EQ(Constant("k"), "1.000000");
  EXPECT_EQ(Constant("kdiv"), "-10000000.000000");
  EXPECT_EQ(gs_.NameBian().Find("k"), nullptr);  // a constant has no series until one is asked for
}

TEST_F(Evaluator, ConstantsReadTheirLatestValue) {
  // C1:=C1+1 reads its own earlier value 5, so C1 is 6 and S at bar 0 is 10 + 6 = 16; A is
  // reassigned, so B uses 2 and is 20 on every bar.
  ASSERT_TRUE(Load("A:=1; A:=2; B:=A*10; C1:=5; C1:=C1+1; S:C+C1;")) << gs_.FErrorString;
  EXPECT_EQ(Constant("a"), "2.000000");
  EXPECT_EQ(Series("b"), std::vector<double>(6, 20));
  EXPECT_EQ(Series("s"), (std::vector<double>{16, 17, 16.8, 18, 18.2, 18.5}));
}

// X:=C is an assignment and makes no line; A4 keeps its own COLORRED, the others take the cycle,
// which is back at white for A8. The bare constants 0 and 50 become lines named by their text, and
// 50 continues the cycle with yellow.
TEST_F(Evaluator, OutputLinesTakeTheColourCycle) {
  ASSERT_TRUE(Load("A1:C; A2:C; A3:C,LINETHICK2; X:=C; A4:C,COLORRED; A5:C; A6:C; A7:C; A8:O;\n"
                   "0,LINEDOT,COLORWHITE; 50;"))
      << gs_.FErrorString;
  EXPECT_EQ(Join(gs_.LineName),
            "syline=a1::colorwhite,\n"
            "syline=a2::coloryellow,\n"
            "syline=a3::colormagenta,linethick2\n"
            "syline=a4::colorred\n"
            "syline=a5::colorgreen,\n"
            "syline=a6::colorgray,\n"
            "syline=a7::colorblue,\n"
            "syline=a8::colorwhite,\n"
            "syline=0::linedot,colorwhite\n"
            "syline=50::coloryellow,\n");
}

// A drawing call used as a statement, one assigned to S and a bare function call each get a
// generated name in LineName; the names are matched exactly, so any change to their numbering
// shows here.
TEST_F(Evaluator, DrawingRecordsAndAnonymousCalls) {
  ASSERT_TRUE(Load("STICKLINE(C>O,C,O,0.8,0),COLORRED; S:=STICKLINE(C-O,C,O,0.8,0); REF(C,1);")) << gs_.FErrorString;
  EXPECT_EQ(Join(gs_.LineName),
            "stickline=@t_1_0,c,o,0.8,0,::colorred\n"
            "stickline=@m_2_2,c,o,0.8,0,::\n"
            "syline=@TT_4::\n");
  // S is 1 where C-O is positive: bar 0 has 10 - 10.2 = -0.2 and gives 0, bar 1 has 11 - 10 = 1
  // and gives 1.
  EXPECT_EQ(Series("s"), (std::vector<double>{0, 1, 0, 1, 0, 1}));
  // REF(C,1) repeats close[0] on bar 0 instead of leaving it empty.
  EXPECT_EQ(Series("@tt_4"), (std::vector<double>{10, 10, 11, 10.8, 12, 12.2}));
}

TEST_F(Evaluator, HeaderValues) {
  // TECHNAME is stored lower-cased while TECHTITLE is stored as written; showk is 1 for TRUE, 0
  // for any other DRAWK value such as 1, and -1 when no DRAWK line exists.
  ASSERT_TRUE(Load("TECHNAME:=MyName; TECHTITLE:=标题; DRAWK:=TRUE; X:C;"));
  EXPECT_EQ(gs_.Ftechname, "myname");
  EXPECT_EQ(gs_.Ftechtitle, "标题");
  EXPECT_EQ(gs_.showk, 1);
  ASSERT_TRUE(Load("DRAWK:=1; X:C;"));
  EXPECT_EQ(gs_.showk, 0);
  ASSERT_TRUE(Load("X:C;"));
  EXPECT_EQ(gs_.showk, -1);
}

// Parameter text fills INPUTs by position: "0" keeps the default (n1 stays 3 in "0,30"), "7.9" is
// cut to 7, and "abc" keeps n2 at 5.
TEST_F(Evaluator, ParameterTextOverridesInputsByPosition) {
  const char* text = "N1:=INPUT(1,100,3,3,'快'); N2:=INPUT(1,100,5,5); X:N1*10+N2;";
  const struct {
    int line;
    const char* params;
    int n1, n2;
  } cases[] = {
      {__LINE__, "", 3, 5},
      {__LINE__, "20", 20, 5},
      {__LINE__, "0,30", 3, 30},
      {__LINE__, "7.9,abc", 7, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.params);
    ASSERT_TRUE(Load(text, c.params)) << gs_.FErrorString;
    EXPECT_EQ(gs_.ParamStr[0].Name, "n1");
    EXPECT_EQ(gs_.ParamStr[0].min1, 1);
    EXPECT_EQ(gs_.ParamStr[0].max1, 100);
    EXPECT_EQ(gs_.ParamStr[0].def1, 3);
    EXPECT_EQ(gs_.ParamStr[0].val1, c.n1);
    EXPECT_EQ(gs_.ParamStr[1].val1, c.n2);
    // An empty Name in the slot after the last INPUT marks where the parameter list ends.
    EXPECT_EQ(gs_.ParamStr[2].Name, "");
    EXPECT_EQ(Series("x")[0], c.n1 * 10 + c.n2);
  }
  // A re-run with other parameters uses them, without translating again.
  ASSERT_TRUE(gs_.Run("9,9"));
  EXPECT_EQ(Series("x")[0], 99);
}

TEST_F(Evaluator, ARerunWritesIntoTheSameSeries) {
  ASSERT_TRUE(Load("X:=REF(C,1); Y:X+C; Z:(X-O)*2; N:=INPUT(1,9,2,2); W:MA(C,N);")) << gs_.FErrorString;
  // The addresses of every named series are recorded so the re-run can be checked to reuse the
  // same Tbian objects rather than allocating new ones.
  std::vector<const Tbian*> first;
  for (size_t i = 0; i < gs_.NameBian().size(); ++i) first.push_back(&gs_.NameBian().at(i));
  ASSERT_TRUE(gs_.Run("3"));
  std::vector<const Tbian*> second;
  for (size_t i = 0; i < gs_.NameBian().size(); ++i) second.push_back(&gs_.NameBian().at(i));
  EXPECT_EQ(first, second);
  // With N set to 3 by the re-run, W at bar 2 is the mean of the first three closes.
  EXPECT_EQ(Series("w")[2], (10 + 11 + 10.8) / 3);
}

// Forty-five INPUTs make P44 default to 45; the empty-text re-run must still see that default at
// slot 44.
TEST_F(Evaluator, EveryParameterSurvivesARerun) {
  std::string text;
  for (int i = 0; i < 45; ++i) text += "P" + std::to_string(i) + ":=INPUT(1,99," + std::to_string(i + 1) + "," + std::to_string(i + 1) + ");";
  text += "X:P44*1;";
  ASSERT_TRUE(Load(text)) << gs_.FErrorString;
  ASSERT_TRUE(gs_.Run("")) << gs_.FErrorString;
  EXPECT_EQ(Series("x")[0], 45);
  EXPECT_EQ(gs_.ParamStr[44].Name, "p44");
}

TEST_F(Evaluator, ConstantLookup) {
  auto finance = std::make_shared<TFINANCE>();
  finance->value[7] = 12345;
  finance->value[1] = 500;
  auto index = std::make_shared<TIndex>();
  index->INDEXADV = 812;
  index->INDEXDEC = 300;
  auto mark = std::make_shared<TStockInfoMark>();
  mark->FMARK = 1;
  gs_.ls.Set("short", "12");
  gs_.ZhouQi = 10;
  // Without host records, setcode, capital and advance are not found; SHORT comes from ls
  // regardless of case, PERIOD from ZhouQi, and a numeric text parses as itself.
  const struct {
    int line;
    const char* text;
    bool found;
    double value;
  } before[] = {
      {__LINE__, "", false, 0},         {__LINE__, "setcode", false, 0}, {__LINE__, "capital", false, 0},
      {__LINE__, "advance", false, 0},  {__LINE__, "fromopen", true, 240}, {__LINE__, "PERIOD", true, 10},
      {__LINE__, "SHORT", true, 12},    {__LINE__, "-1.5", true, -1.5},  {__LINE__, "close", false, 0},
  };
  // Once records are set, the finance figures read back divided by 100 (12345 as 123.45, 500 as 5)
  // and advance and decline come straight from the index record.
  const struct {
    int line;
    const char* text;
    bool found;
    double value;
  } after[] = {
      {__LINE__, "setcode", true, 1},       {__LINE__, "capital", true, 123.45},
      {__LINE__, "totalcapital", true, 5},  {__LINE__, "advance", true, 812},
      {__LINE__, "decline", true, 300},
  };
  for (const auto& c : before) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.text);
    double v = 0;
    EXPECT_EQ(gs_.teststr(c.text, &v), c.found);
    if (c.found) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  gs_.SetFinance(finance);
  gs_.SetIndex(index);
  gs_.SetStockInfo(mark);
  for (const auto& c : after) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.text);
    double v = 0;
    EXPECT_EQ(gs_.teststr(c.text, &v), c.found);
    EXPECT_DOUBLE_EQ(v, c.value);
  }
  // A series of that name wins over the snapshot.
  double adv[6] = {1, 2, 3, 4, 5, 6};
  // A series named advance makes teststr report no constant, so the formula uses the series
  // instead of the snapshot.
  gs_.AddAll("advance", adv, 6);
  double v;
  EXPECT_FALSE(gs_.teststr("advance", &v));
}

// The host's records are outside bytes: a figure that is no number reads as
// the empty value wherever a formula meets it.
TEST_F(Evaluator, RecordFiguresThatAreNoNumberAreEmpty) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto finance = std::make_shared<TFINANCE>();
  finance->value[7] = nan;
  finance->value[1] = inf;
  finance->value[3] = -inf;
  auto index = std::make_shared<TIndex>();
  index->INDEXADV = nan;
  index->INDEXDEC = inf;
  gs_.SetFinance(finance);
  gs_.SetIndex(index);
  for (const char* name : {"capital", "totalcapital", "advance", "decline"}) {
    SCOPED_TRACE(name);
    double v = 0;
    EXPECT_TRUE(gs_.teststr(name, &v));
    EXPECT_EQ(v, E);
  }
  // A NaN or minus-infinity FINANCE figure is stored as the empty value with three decimals, and
  // dividing by an empty CAPITAL empties every bar.
  ASSERT_TRUE(Load("A:=FINANCE(7); B:=FINANCE(3); R:C/CAPITAL;")) << gs_.FErrorString;
  EXPECT_EQ(Constant("a"), "-10000000.000");
  EXPECT_EQ(Constant("b"), "-10000000.000");
  EXPECT_EQ(Series("r"), std::vector<double>(6, E));
}

// A failing step's message is followed by a newline, the instrument text, a colon, and the step
// number with the step in its translated form, such as BIAO(NOPE,+,1) for NOPE+1; some messages
// carry no such trailer.
TEST_F(Evaluator, FailuresCarryTheStepThatFailed) {
  const struct {
    int line;
    const char* text;
    const char* error;
  } cases[] = {
      {__LINE__, "X:=C; Y:=NOPE;", "\n训练:\n第2行发现错误:Y:=NOPE"},
      {__LINE__, "X:FOO(5);", "不存在函数:foo !\n训练:\n第1行发现错误:X:FOO(5)"},
      {__LINE__, "X:CLOSE(5);", "不存在函数:close !\n训练:\n第1行发现错误:X:CLOSE(5)"},
      {__LINE__, "X:FOO(C,1);", "foo(c,1)中的变量未定义!"},
      {__LINE__, "A=MA(C,5);", "a=ma(c,5)中的变量未定义!"},
      {__LINE__, "X:BIAO(C,%,O);", "暂时不支持运算符号[%]错误!\n训练:\n第1行发现错误:X:BIAO(C,%,O)"},
      {__LINE__, "X:BIAO(C,,O);", "表达式计算没有运算符!\n训练:\n第1行发现错误:X:BIAO(C,,O)"},
      {__LINE__, "X:NOPE+1;", "表达式计算参数1:nope错误!\n训练:\n第1行发现错误:X:BIAO(NOPE,+,1)"},
      {__LINE__, "X:1-NOPE;", "表达式计算参数2:nope错误!\n训练:\n第1行发现错误:X:BIAO(1,-,NOPE)"},
      {__LINE__, "S:=STICKLINE(NOPE,1,2,3,4);", "stickline参数X 不存在!\n训练:\n第1行发现错误:S:=STICKLINE(NOPE,1,2,3,4)"},
      {__LINE__, "X:MA(5,3);", "MA(X,N)参数X:5不存在!\n训练:\n第1行发现错误:X:MA(5,3)"},
      {__LINE__, "X:IF(NOPE,1,0);", "IF(X,A,B)参数X:nope不存在!\n训练:\n第1行发现错误:X:IF(NOPE,1,0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.text);
    EXPECT_FALSE(Load(c.text));
    gs_.StkName = "训练";  // loading clears the instrument texts
    EXPECT_FALSE(gs_.Run(""));
    EXPECT_EQ(gs_.FErrorString, c.error);
  }
  // Steps before the failing one keep their results and entries.
  EXPECT_FALSE(Load("A:C; B:NOPE;"));
  EXPECT_EQ(Join(gs_.LineName), "syline=a::colorwhite,\nsyline=b::coloryellow,\n");
  EXPECT_EQ(Series("a"), SixBars().close);
  // A=B without "(" does nothing.
  EXPECT_TRUE(Load("A=B; X:C;"));
}

// C plus 39 more arguments makes 40, over the limit named in the message; rfind at position 0
// checks only that the message starts so.
TEST_F(Evaluator, TooManyArgumentsAreRejected) {
  std::string args;
  for (int i = 0; i < 39; ++i) args += ",1";
  EXPECT_FALSE(Load("X:DRAWTEXT(C" + args + ");"));
  EXPECT_EQ(gs_.FErrorString.rfind("函数:drawtext 参数个数超过38个!", 0), 0u);
}

TEST_F(Evaluator, NoProgramOrNoData) {
  // An instance with no bars fails both Run and SetProgText with the same message.
  TGS empty;
  EXPECT_FALSE(empty.Run(""));
  EXPECT_EQ(empty.FErrorString, "公式长度为零或原始数据为零!");
  EXPECT_FALSE(empty.SetProgText("X:C;", ""));
  EXPECT_EQ(empty.FErrorString, "公式长度为零或原始数据为零!");
}

// Independent EMA and MACD lines over close, from the textbook recurrence.
std::vector<double> Ema(const std::vector<double>& x, int n) {
  std::vector<double> y(x.size());
  // The recurrence is seeded with the first value; for n = 12 each new bar weighs 2/13 and the
  // previous result 11/13.
  y[0] = x[0];
  for (size_t i = 1; i < x.size(); ++i) y[i] = (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
  return y;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  // A tolerance of 1e-9 per bar absorbs rounding differences between this recurrence and the
  // evaluator's.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "bar " << i;
}

TEST(EvaluatorReference, FormulaReferencesWithAndWithoutArguments) {
  TGS gs;
  testing::Bars bars = testing::WaveBars(60);
  Feed(gs, bars);
  std::vector<double> dif12, dif5, dea5;
  {
    auto a = Ema(bars.close, 12), b = Ema(bars.close, 26);
    for (size_t i = 0; i < a.size(); ++i) dif12.push_back(a[i] - b[i]);
    auto c = Ema(bars.close, 5), d = Ema(bars.close, 10);
    for (size_t i = 0; i < c.size(); ++i) dif5.push_back(c[i] - d[i]);
    dea5 = Ema(dif5, 3);
  }
  // D1 without arguments must match the 12 and 26 lines, D2 and E2 use the arguments 5, 10 and 3,
  // and GAP subtracts DEA computed as a 9-bar EMA of the default DIF.
  ASSERT_TRUE(gs.SetProgText("D1:\"MACD.DIF\"; D2:\"MACD.DIF\"(5,10,3); E2:\"MACD.DEA\"(5,10,3); "
                             "D0:\"MACD\"(5,10,3); GAP:\"MACD.DIF\"-\"MACD.DEA\";",
                             ""))
      << gs.FErrorString;
  ExpectNear(Values(gs.check("d1")), dif12);
  ExpectNear(Values(gs.check("d2")), dif5);
  ExpectNear(Values(gs.check("e2")), dea5);
  ExpectNear(Values(gs.check("d0")), dif5);  // no line: the first output line
  // Two references in one operator step each keep their own values.
  std::vector<double> gap;
  auto dea12 = Ema(dif12, 9);
  for (size_t i = 0; i < dif12.size(); ++i) gap.push_back(dif12[i] - dea12[i]);
  ExpectNear(Values(gs.check("gap")), gap);

  // References nest at most kMaxReferenceDepth companions deep, so a
  // formula that reaches itself ends with a message instead of the stack.
  std::vector<std::unique_ptr<TGS>> chain;
  // Each copy is made from the previous one, and the test expects the last copy's load to fail
  // with the depth message while the copy before it still loads.
  chain.push_back(std::make_unique<TGS>(gs));
  while (chain.size() < TGS::kMaxReferenceDepth) chain.push_back(std::make_unique<TGS>(*chain.back()));
  EXPECT_FALSE(chain.back()->SetProgText("X:\"MACD.DIF\"(12,26,9);", ""));
  EXPECT_EQ(chain.back()->FErrorString.rfind("公式引用嵌套超过8层:macd !", 0), 0u);
  EXPECT_TRUE(chain[chain.size() - 2]->SetProgText("X:\"MACD.DIF\"(12,26,9);", ""));

  EXPECT_FALSE(gs.SetProgText("X:\"NOSUCH.DIF\";", ""));
  // An unknown referenced formula gives an empty message and an empty instrument text before the
  // step trailer.
  EXPECT_EQ(gs.FErrorString, "\n:\n第1行发现错误:X:\"NOSUCH.DIF\"");
}

TEST(EvaluatorQuan, AdjustmentForDividendsAndSplits) {
  auto quan = std::make_shared<TStockQuanList>();
  // Bonus 10 per 10 shares (a 2:1 split) and 1.0 cash per 10 shares on 2024-01-04.
  quan->push_back(TStockQuan{1, 20240104, 1.0f, 0, 10.0f, 0});
  testing::Bars bars = SixBars();

  TGS before;
  Feed(before, bars);
  before.SetQuan(quan);
  ASSERT_TRUE(before.SetProgText("X:C;", "")) << before.FErrorString;
  ASSERT_TRUE(before.SetQuanStyle(TQuanStyle::qsBefore)) << before.FErrorString;
  std::vector<double> want;
  for (int i = 0; i < 6; ++i) {
    float p = static_cast<float>(bars.close[i]);
    // The adjustment is done in float and then widened, so exact comparison works: close 10
    // becomes (10 - 0.1) / 2 = 4.95, computed in float.
    want.push_back(i < 3 ? static_cast<double>((p + -0.1f) / 2.0f) : bars.close[i]);
  }
  EXPECT_EQ(Values(before.check("x")), want);
  // q_close keeps the unadjusted prices that the adjustment started from.
  EXPECT_EQ(Values(before.check("q_close")), bars.close);
  // Loading another program does not adjust twice.
  ASSERT_TRUE(before.SetProgText("Y:C;", ""));
  EXPECT_EQ(Values(before.check("y")), want);
  // Back to no adjustment restores the prices.
  ASSERT_TRUE(before.SetQuanStyle(TQuanStyle::qsNone));
  EXPECT_EQ(Values(before.check("y")), bars.close);

  TGS back;
  Feed(back, bars);
  back.SetQuan(quan);
  ASSERT_TRUE(back.SetProgText("X:H;", ""));
  ASSERT_TRUE(back.SetQuanStyle(TQuanStyle::qsBack));
  for (int i = 0; i < 6; ++i) {
    float p = static_cast<float>(bars.high[i]);
    // Backward adjustment changes bars from the record date on instead: each high becomes high * 2
    // + 0.1 in float.
    double w = i >= 3 ? static_cast<double>(p * 2.0f - -0.1f) : bars.high[i];
    EXPECT_EQ(back.check("x")->value[i], w) << "bar " << i;
  }

  // A record dated on the first bar changes nothing.
  TGS first;
  Feed(first, bars);
  first.SetQuan(std::make_shared<TStockQuanList>(TStockQuanList{TStockQuan{1, 20240101, 5.0f, 0, 10.0f, 0}}));
  ASSERT_TRUE(first.SetProgText("X:C;", ""));
  // With no bar before the record there is nothing to adjust, so SetQuanStyle reports false and
  // close is unchanged.
  EXPECT_FALSE(first.SetQuanStyle(TQuanStyle::qsBefore));
  EXPECT_EQ(Values(first.check("close")), bars.close);

  // A record far out of scale: (P - 3.4e37) / 0.05 is beyond the range of a
  // single float, so the bars before it have no price, not an infinity.
  TGS huge;
  Feed(huge, bars);
  // The cash figure gives 3.4e37 per share and the bonus -9.5 per 10 gives a divisor of 0.05, so
  // the result overflows float for bars 0 to 2.
  huge.SetQuan(std::make_shared<TStockQuanList>(TStockQuanList{TStockQuan{1, 20240104, 3.4e38f, 0, -9.5f, 0}}));
  ASSERT_TRUE(huge.SetProgText("X:C;", ""));
  ASSERT_TRUE(huge.SetQuanStyle(TQuanStyle::qsBefore));
  EXPECT_EQ(Values(huge.check("close")), (std::vector<double>{E, E, E, 12.0, 12.2, 12.5}));
  EXPECT_EQ(Values(huge.check("x")), (std::vector<double>{E, E, E, 12.0, 12.2, 12.5}));
}

}  // namespace
}  // namespace tessaly
