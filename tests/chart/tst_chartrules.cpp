// The plain rules of the chart: window heights, the visible range, the
// value-axis label format, colour words and output entries.
#include <QtTest>

#include "chart/chartlayout.h"
#include "chart/lineentry.h"
#include "chart/wincolour.h"
#include "chart/windowscale.h"
#include "formula/serieslist.h"

using namespace tessaly;

// Test slots for the chart's pure rules, each `_data` slot feeding rows to the slot of the same
// name; the only shared state is what each slot builds itself.
class TestChartRules : public QObject {
  Q_OBJECT

 private slots:
  void defaultLayout_data();
  void defaultLayout();
  void scaleLayout();
  void visibleRange_data();
  void visibleRange();
  void axisFormat_data();
  void axisFormat();
  void colourWords_data();
  void colourWords();
  void lineEntry();
  void pens_data();
  void pens();
  void windowScale();
};

// Registers std::vector<int> with Qt's meta-type system so it can be a data-table column; without
// it the `addColumn` and `QFETCH` of the heights would not compile.
Q_DECLARE_METATYPE(std::vector<int>)

void TestChartRules::defaultLayout_data() {
  QTest::addColumn<int>("available");
  QTest::addColumn<int>("windows");
  QTest::addColumn<std::vector<int>>("heights");
  // 481 pixels less the 18-pixel tab strip: A = 463, share 115.
  QTest::addRow("three windows take 2s, s and the rest") << 463 << 3 << std::vector<int>{230, 115, 118};
  // With one window the whole height goes to it, so no share is split off.
  QTest::addRow("one window takes all") << 463 << 1 << std::vector<int>{463};
  // Share s = 1000 div 11 = 90 (the same rule as 463 div 4 = 115 above): the first window takes 2s
  // = 180, the eight middle ones 90 each, and the last takes the rest, 1000 - 180 - 720 = 100.
  QTest::addRow("ten windows") << 1000 << 10 << std::vector<int>{180, 90, 90, 90, 90, 90, 90, 90, 90, 100};
}

void TestChartRules::defaultLayout() {
  QFETCH(int, available);
  QFETCH(int, windows);
  QFETCH(std::vector<int>, heights);
  Heights gsh{};
  DefaultLayout(available, windows, &gsh);
  // Only the first heights.size() slots are compared; slots past the window count are not checked.
  for (size_t i = 0; i < heights.size(); ++i) QCOMPARE(gsh[i], heights[i]);
}

void TestChartRules::scaleLayout() {
  Heights gsh{};
  DefaultLayout(463, 3, &gsh);
  // Growing by half keeps the proportions; the lowest takes the rounding.
  QVERIFY(ScaleLayout(695, 463, 3, &gsh));
  // The three heights must add up to the new room exactly, so nothing is lost to rounding.
  QCOMPARE(gsh[0] + gsh[1] + gsh[2], 695);
  // Scaling truncates: 230 * 695 / 463 is 345.2, giving 345.
  QCOMPARE(gsh[0], 345);
  // 115 * 695 / 463 is 172.6, truncated to 172; the lowest window then gets 695 - 345 - 172 = 178.
  QCOMPARE(gsh[1], 172);
  // Heights that no longer fit (a window hand-resized to more than the
  // room) are not kept: the caller lays out afresh.
  Heights odd{};
  odd[0] = 600;
  odd[1] = 300;
  odd[2] = 300;
  // The heights sum to 1200 against 463 pixels of room, so scaling is refused and returns false.
  QVERIFY(!ScaleLayout(463, 463, 3, &odd));
}

void TestChartRules::visibleRange_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<double>("scale");
  QTest::addColumn<int>("leftBar");
  QTest::addColumn<int>("oldWidth");
  QTest::addColumn<int>("bars");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("firstBar");
  QTest::addColumn<double>("scaleAfter");
  // Margins L = 50, R = 70 (right axis and 20) as for a price window with
  // both strips: the plot is width - 120.
  QTest::addRow("1000 bars, scale 5, plot 400: the newest 80") << 520 << 5.0 << 1001 << 520 << 1000 << 80 << 920 << 5.0;
  // Plot 400 at scale 5 holds 80 bars; with only 50 bars the first visible bar is 0, yet the
  // returned count is still the 80 that fit.
  QTest::addRow("fewer bars than room start at 0") << 520 << 5.0 << 51 << 520 << 50 << 80 << 0 << 5.0;
  // Plot 135 - 120 = 15 holds only 3 bars at scale 5; the expected result is scale 2 with 15 div 2
  // = 7 bars.
  QTest::addRow("fewer than 4 bars fit: the scale halves") << 135 << 5.0 << 0 << 135 << 100 << 7 << 0 << 2.0;
  // Plot 2 at scale 1.5 would fit 1 bar; the scale goes no lower than 1, giving 2 bars.
  QTest::addRow("halving stops at 1") << 122 << 1.5 << 0 << 122 << 100 << 2 << 0 << 1.0;
  // Widening from 520 to 620 keeps bar 1000 (920 + 80) at the right edge.
  QTest::addRow("widening keeps the right edge") << 620 << 5.0 << 920 << 520 << 1000 << 100 << 900 << 5.0;
  // Narrowing to 420 leaves plot 300, so 60 bars; keeping bar 1000 at the right edge moves the
  // first bar from 920 to 940.
  QTest::addRow("narrowing keeps the right edge") << 420 << 5.0 << 920 << 520 << 1000 << 60 << 940 << 5.0;
  // OLDWD of 0 marks a first paint: there is no earlier width to keep an edge against, and a left
  // bar past the end (1001) becomes 1000 - 80 = 920.
  QTest::addRow("first paint only records the width") << 520 << 5.0 << 1001 << 0 << 1000 << 80 << 920 << 5.0;
}

void TestChartRules::visibleRange() {
  QFETCH(int, width);
  QFETCH(double, scale);
  QFETCH(int, leftBar);
  QFETCH(int, oldWidth);
  QFETCH(int, bars);
  QFETCH(int, count);
  QFETCH(int, firstBar);
  QFETCH(double, scaleAfter);
  RangeState s;
  // The old scale starts equal to the current one, so any change comes from the range rule itself.
  s.FScale = s.OldFScale = scale;
  s.FLeftBar = leftBar;
  s.OldLeftBar = leftBar;
  s.OLDWD = oldWidth;
  // 50 and 70 are the left and right margins, so the plot width is width - 120.
  QCOMPARE(ApplyVisibleRange(&s, width, 50, 70, bars), count);
  QCOMPARE(s.FLeftBar, firstBar);
  QCOMPARE(s.FScale, scaleAfter);
  // After each call the width just used becomes the old width for the next call.
  QCOMPARE(s.OLDWD, width);
}

void TestChartRules::axisFormat_data() {
  QTest::addColumn<int>("barWidth");
  QTest::addColumn<int>("charWidth");
  QTest::addColumn<double>("max");
  QTest::addColumn<QString>("format");
  QTest::addColumn<double>("divisor");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("label");
  // BarWidth 50 with 8-pixel digits: w = 5 characters.
  QTest::addRow("two digits get three decimals") << 50 << 8 << 12.34 << "%2.3f" << 1.0 << -12.34 << "12.340";
  // 1234567 does not fit in 5 characters, so it is divided by 100: 12345.67 printed as "%5.0f"
  // rounds to "12346".
  QTest::addRow("seven digits are shown in hundreds") << 50 << 8 << 1234567.0 << "%5.0f" << 100.0 << 1234567.0
                                                       << "12346";
  // Four digits fit the 5-character strip with no room for decimals; "%5.0f" pads 1234 on the
  // left.
  QTest::addRow("four digits fill the strip") << 50 << 8 << 1234.0 << "%5.0f" << 1.0 << 1234.0 << " 1234";
  QTest::addRow("three digits get two decimals") << 50 << 8 << 123.4 << "%3.2f" << 1.0 << 99.5 << "99.50";
  // "-123456789012" is 13 characters; the format widens to "%8.2f", so 1.0 prints as "    1.00".
  QTest::addRow("thirteen characters") << 50 << 8 << -123456789012.0 << "%8.2f" << 1.0 << 1.0 << "    1.00";
  // A 5-pixel strip holds no 8-pixel digit; the expected result is a one-character format with
  // divisor 10, so 12 prints as "1".
  QTest::addRow("a strip narrower than a digit") << 5 << 8 << 12.0 << "%1.0f" << 10.0 << 12.0 << "1";
}

void TestChartRules::axisFormat() {
  QFETCH(int, barWidth);
  QFETCH(int, charWidth);
  QFETCH(double, max);
  QFETCH(QString, format);
  QFETCH(double, divisor);
  QFETCH(double, value);
  QFETCH(QString, label);
  const AxisFormat f = MakeAxisFormat(barWidth, charWidth, max);
  QCOMPARE(QString::fromStdString(f.fmt), format);
  QCOMPARE(f.divisor, divisor);
  QCOMPARE(QString::fromStdString(AxisLabel(f, value)), label);
}

void TestChartRules::colourWords_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<QColor>("colour");
  // The six hex digits after COLOR are blue, green, red in that order, so FF in the last pair is
  // red.
  QTest::addRow("COLOR0000FF is BBGGRR: red") << "COLOR0000FF" << QColor(255, 0, 0);
  // Hex is read without regard to case: ff8000 is blue ff, green 80, red 00.
  QTest::addRow("lower case hex") << "colorff8000" << QColor(0, 128, 255);
  QTest::addRow("COLORXYZ is white") << "COLORXYZ" << QColor(255, 255, 255);
  // The right length is not enough; the non-hex digits make this fall back to white.
  QTest::addRow("11 characters, not hex") << "COLOR00GG00" << QColor(255, 255, 255);
  QTest::addRow("named colour") << "colorlired" << QColor(255, 128, 128);
  QTest::addRow("brown") << "COLORBROWN" << QColor(128, 128, 0);
  // A word that is not a colour is looked up among the constants, and the constant's value
  // "colorgreen" is what gets resolved.
  QTest::addRow("a named constant holding a colour word") << "up" << QColor(0, 255, 0);
  // A word that is neither a colour nor a known constant gives white.
  QTest::addRow("unknown word") << "purple" << QColor(255, 255, 255);
}

void TestChartRules::colourWords() {
  QFETCH(QString, word);
  QFETCH(QColor, colour);
  ConstantList ls;
  // Defines the constant that the "up" row resolves through.
  ls.Set("up", "colorgreen");
  QCOMPARE(ColourOfName(word.toStdString(), &ls), colour);
}

void TestChartRules::lineEntry() {
  LineEntry e;
  // Kind before "=", comma-separated arguments, then options after "::"; the quoted argument keeps
  // its comma and "::", and the piece left empty before "::" counts as the fourth argument.
  QVERIFY(ParseLineEntry("drawtext=@t_3_3,l,'a,b::c',::colorred,linethick2", &e));
  QCOMPARE(QString::fromStdString(e.kind), QString("drawtext"));
  QCOMPARE(e.args.size(), size_t(4));
  QCOMPARE(QString::fromStdString(e.args[2]), QString("'a,b::c'"));
  QCOMPARE(QString::fromStdString(e.options), QString("colorred,linethick2"));
  QVERIFY(ParseLineEntry("syline=ma5::colorwhite,nodraw", &e));
  QVERIFY(e.HasOption("nodraw"));
  QCOMPARE(QString::fromStdString(e.Arg(0)), QString("ma5"));
  // An index past the last argument gives an empty string rather than failing.
  QCOMPARE(QString::fromStdString(e.Arg(7)), QString());
  // Text with no "=" has no kind and is rejected.
  QVERIFY(!ParseLineEntry("no kind here", &e));
  // At most 40 pieces are kept.
  std::string many = "stickbar=";
  // Fifty numbered pieces plus a trailing comma, well past the cap on pieces.
  for (int i = 0; i < 50; ++i) many += std::to_string(i) + ",";
  QVERIFY(ParseLineEntry(many, &e));
  QCOMPARE(e.args.size(), LineEntry::kMaxPieces);
}

void TestChartRules::pens_data() {
  QTest::addColumn<QString>("options");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<int>("style");
  QTest::addColumn<int>("width");
  // No options give the reset pen: solid, white and 1 pixel wide.
  QTest::addRow("reset: solid white 1") << "" << QColor(Qt::white) << int(Qt::SolidLine) << 1;
  QTest::addRow("colour and thickness") << "colorred,linethick3" << QColor(255, 0, 0) << int(Qt::SolidLine) << 3;
  // "linedashdot" also contains the text "linedash"; the dash-dot style is expected, not plain
  // dashes.
  QTest::addRow("linedashdot: the longer word wins") << "linedashdot" << QColor(Qt::white) << int(Qt::DashDotLine) << 1;
  QTest::addRow("linedot is dotted") << "linedot,colorwhite" << QColor(Qt::white) << int(Qt::DotLine) << 1;
  QTest::addRow("colorstick is a style, not a colour") << "coloryellow,colorstick" << QColor(255, 255, 0)
                                                       << int(Qt::SolidLine) << 1;
  // "linethick0" has a digit out of range and "linethick12" has two digits; both are ignored, so
  // the width stays 1.
  QTest::addRow("linethick needs one digit 1-9") << "linethick0,linethick12" << QColor(Qt::white)
                                                 << int(Qt::SolidLine) << 1;
}

void TestChartRules::pens() {
  QFETCH(QString, options);
  QFETCH(QColor, colour);
  QFETCH(int, style);
  QFETCH(int, width);
  // nullptr means no constant list, so only literal colour words can apply.
  const EntryPen pen = PenOfOptions(options.toStdString(), nullptr);
  QCOMPARE(pen.colour, colour);
  QCOMPARE(int(pen.style), style);
  QCOMPARE(pen.width, width);
}

void TestChartRules::windowScale() {
  ScaleInput in;
  in.width = 600;
  in.height = 300;
  in.t = 16;
  in.barWidth = 50;
  in.scale = 10;
  in.firstBar = 5;
  in.bars = 30;
  WindowScale g = MakeWindowScale(in);
  // Title shown: T = 18 div 3 + 18; no bottom axis: B = 18 div 2.
  QCOMPARE(g.T, 24);
  QCOMPARE(g.B, 9);
  QCOMPARE(g.Ls, 50);
  QCOMPARE(g.nLeft, 5);
  QCOMPARE(g.nRight, 30);  // 55 fit, 25 are left
  QCOMPARE(g.P, 8.0);      // s > 8: s - 2
  // X(7) = Ls + (7 - firstBar) * scale = 50 + 2 * 10 = 70.
  QCOMPARE(g.X(7), 70);
  // Xc adds half the bar body P: 70 + 8 / 2 = 74.
  QCOMPARE(g.Xc(7), 74);
  SetValueRange(&g, 10, 20);
  // The top of the value range maps to the plot's top edge T.
  QCOMPARE(g.Y(20), g.T);
  // The bottom of the range maps to height - B = 291.
  QCOMPARE(g.Y(10), 300 - 9);
  // Values far outside the range stay far outside the plot, without
  // overflowing.
  QVERIFY(g.Y(1e300) < -1000000);
  QVERIFY(g.Y(-1e300) > 1000000);
  // Time-share: the scale is the plot over the point count, from bar 0.
  in.timeShare = true;
  in.showTop = false;
  in.fsCount = 100;
  g = MakeWindowScale(in);
  // Without the top strip T is 0; B drops to 2 in this mode.
  QCOMPARE(g.T, 0);
  QCOMPARE(g.B, 2);
  // 5.5 pixels per point over 100 points spans a 550-pixel plot.
  QCOMPARE(g.s, 5.5);
  QCOMPARE(g.nLeft, 0);
}

// Runs the tests under a core application, with no widgets shown.
QTEST_GUILESS_MAIN(TestChartRules)
#include "tst_chartrules.moc"
