// The window renderer, read back pixel by pixel: every check looks at the
// places the window's own geometry (x of a bar, y of a value) gives.
#include <QPainter>
#include <QtTest>

#include "base/emptyvalue.h"
#include "chart/chartwindow.h"
#include "chart/gradient.h"
#include "chart/renderpass.h"
#include "chart/windowrenderer.h"
#include "formula/builtins/operand.h"  // beside renderpass.h: one name per type
#include "tests/chart/chartfixture.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

const QColor kBlack(0, 0, 0), kRed(255, 0, 0), kCyan(0, 255, 255), kWhite(255, 255, 255), kGreen(0, 255, 0);

struct Drawn {
  QImage img;
  WindowScale g;
};

// A price window with a left axis only, no title, shading off: the plot
// starts at x = 50.
void PlainWindow(ChartWindow& w) {
  w.Main = true;
  w.ShowTop = false;
  w.ShowLeft = true;
  w.ShowRight = false;
  w.ShowBottom = false;
  w.ShowFs = false;
  w.FBarWidth = 50;
  w.KBar3d = false;
  w.FHighLow = false;
  w.CurGS = false;
}

Drawn Draw(ChartWindow& w, double scale = 8, int first = 0, int width = 450, int height = 300) {
  Drawn d;
  d.img = QImage(width, height, QImage::Format_RGB32);
  d.img.fill(kBlack);
  WindowRenderer r;
  DrawParams params;
  QFont f;
  f.setPixelSize(12);
  params.font = f;
  params.scale = scale;
  params.firstBar = first;
  QPainter p(&d.img);
  r.DrawLine(p, w, params);
  p.end();
  d.g = r.LastScale();
  return d;
}

// A result series of the window, as a formula run would leave it.
void Series(ChartWindow& w, const std::string& name, const std::vector<double>& values) {
  Tbian* b = w.AddBian(name, static_cast<int>(values.size()));
  std::copy(values.begin(), values.end(), b->value.begin());
}

// n bars whose prices are all 10 ... 20 so that a range is fixed by them.
Bars FlatBars(int n) {
  Bars b;
  for (int i = 0; i < n; ++i) {
    b.date.push_back(20230102 + i);
    b.time.push_back(0);
    b.open.push_back(12);
    b.close.push_back(18);
    b.high.push_back(20);
    b.low.push_back(10);
    b.vol.push_back(100);
    b.amount.push_back(1000);
  }
  return b;
}

}  // namespace

class TestRender : public QObject {
  Q_OBJECT

 private slots:
  void drawOperandsResolveAsTheEngine_data();
  void drawOperandsResolveAsTheEngine();
  void drawOperandReadsOutsideASeriesAsEmpty();
  void candlesComeFirst();
  void candleStyles_data();
  void candleStyles();
  void flatRisingCandle_data();
  void flatRisingCandle();
  void emptyValueBreaksLine();
  void constantLines();
  void stickLine();
  void drawTextOnlyWhereCondIsOne();
  void colourWordsOnLines_data();
  void colourWordsOnLines();
  void emptyWindowRange();
  void timeShareRange_data();
  void timeShareRange();
  void volStickNeedsOpenAndClose();
  void antiAliasedSegment();
  void bandColoursFollowTheUpperLine();
  void iconSitsOnItsPrice();
  void highLowLabels();
  void numberFixNeedsUsableArguments_data();
  void numberFixNeedsUsableArguments();
  void rectangleInThousandths();
  void gradients_data();
  void gradients();
  void monthTicksOnTheDateAxis();
};

void TestRender::candlesComeFirst() {
  ChartWindow w;
  PlainWindow(w);
  const Bars b = WaveBars(40);
  Feed(w, b);
  QVERIFY2(w.SetProgText("MA5:MA(C,5),COLORWHITE;", ""), w.FErrorString.c_str());
  QCOMPARE(w.LineName.size(), size_t(1));
  const Drawn d = Draw(w);
  const Tbian* ma = w.check("ma5");
  QVERIFY(ma != nullptr);
  int crossings = 0;
  for (int i = 5; i < 40; ++i) {
    const int x = d.g.X(i);
    const int yo = d.g.Y(b.open[i]), yc = d.g.Y(b.close[i]);
    // The body: hollow red for rising bars, filled cyan for falling ones.
    if (b.close[i] < b.open[i] && std::abs(yo - yc) > 4) {
      const QRgb inside = d.img.pixel(x + 1, (yo + yc) / 2);
      QVERIFY2(Same(inside, kCyan) || Same(inside, kWhite), Hex(inside).c_str());
    }
    if (b.close[i] > b.open[i] && std::abs(yo - yc) > 4) {
      QVERIFY(Same(d.img.pixel(x, (yo + yc) / 2), kRed));
      QVERIFY(Same(d.img.pixel(x + 1, (yo + yc) / 2), kBlack) || Same(d.img.pixel(x + 1, (yo + yc) / 2), kWhite));
    }
    // Where the average runs through the wick the line's vertex is white:
    // the candle was drawn before it.
    if (ma->value[i] > b.low[i] && ma->value[i] < b.high[i]) {
      ++crossings;
      QVERIFY(Same(d.img.pixel(d.g.Xc(i), d.g.Y(ma->value[i])), kWhite));
    }
  }
  QVERIFY(crossings > 5);
}

void TestRender::candleStyles_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<bool>("bodyDrawn");
  QTest::addColumn<QColor>("wick");
  QTest::addRow("ksBar") << int(TKStyple::ksBar) << true << kRed;
  QTest::addRow("ksAmericia ticks") << int(TKStyple::ksAmericia) << true << QColor(255, 50, 50);
  QTest::addRow("ksClose: the high-low line only") << int(TKStyple::ksClose) << false << QColor(255, 50, 50);
}

void TestRender::candleStyles() {
  QFETCH(int, style);
  QFETCH(bool, bodyDrawn);
  QFETCH(QColor, wick);
  ChartWindow w;
  PlainWindow(w);
  w.KStype = static_cast<TKStyple>(style);
  Feed(w, FlatBars(10));  // rising: open 12, close 18
  const Drawn d = Draw(w);
  const int i = 4;
  QVERIFY(Same(d.img.pixel(d.g.Xc(i), d.g.Y(19)), wick));
  // Left edge of the slot at the close (the body's side, the close tick).
  QCOMPARE(Same(d.img.pixel(d.g.X(i), d.g.Y(18)), wick), bodyDrawn);
  // Between open and close, off the centre line: only a body's side has
  // colour there, a tick never.
  const bool side = Same(d.img.pixel(d.g.X(i), d.g.Y(15)), wick);
  QCOMPARE(side, style == int(TKStyple::ksBar));
}

void TestRender::flatRisingCandle_data() {
  QTest::addColumn<bool>("shaded");
  QTest::addRow("shaded: a horizontal line") << true;
  QTest::addRow("plain: a one-pixel-high hollow rectangle") << false;
}

void TestRender::flatRisingCandle() {
  QFETCH(bool, shaded);
  ChartWindow w;
  PlainWindow(w);
  w.KBar3d = shaded;
  Bars b = FlatBars(10);
  b.open[4] = b.close[4] = 15;
  Feed(w, b);
  const Drawn d = Draw(w);
  const int y = d.g.Y(15), x = d.g.X(4), pw = static_cast<int>(d.g.P);
  for (int k = 0; k < pw; ++k) QVERIFY2(Same(d.img.pixel(x + k, y), kRed), Hex(d.img.pixel(x + k, y)).c_str());
  QVERIFY(Same(d.img.pixel(x + 1, y - 1), kBlack));
  QVERIFY(Same(d.img.pixel(x + 1, y + 1), kBlack));
  // A rising body with height: shaded fades from pure red at its left,
  // plain is hollow.
  const int mid = (d.g.Y(12) + d.g.Y(18)) / 2;
  QVERIFY(Same(d.img.pixel(d.g.X(3), mid), kRed));
  QCOMPARE(Same(d.img.pixel(d.g.X(3) + 1, mid), kBlack), !shaded);
  if (shaded) QVERIFY(qRed(d.img.pixel(d.g.X(3) + pw - 1, mid)) < 255);
}

void TestRender::emptyValueBreaksLine() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  std::vector<double> x(20, 15.0);
  x[10] = kEmptyValue;
  Series(w, "x", x);
  w.showk = 0;
  w.LineName = {"syline=x::colorred"};
  const Drawn d = Draw(w);
  const int y = d.g.Y(15);
  QVERIFY(Same(d.img.pixel((d.g.Xc(8) + d.g.Xc(9)) / 2, y), kRed));
  QVERIFY(Same(d.img.pixel((d.g.Xc(11) + d.g.Xc(12)) / 2, y), kRed));
  for (int px = d.g.Xc(9) + 1; px < d.g.Xc(11); ++px) QVERIFY(!Same(d.img.pixel(px, y), kRed));
}

void TestRender::constantLines() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  Series(w, "range", std::vector<double>(20, 0.0));
  Series(w, "top", std::vector<double>(20, 100.0));
  w.showk = 0;
  // Two black lines fix the range 0 ... 100.
  w.LineName = {"syline=range::colorblack", "syline=top::colorblack", "syline=50::colorred",
                "syline=30::linedot,colorgreen"};
  const Drawn d = Draw(w);
  const int y50 = d.g.Y(50), last = d.g.nRight - 1;
  QCOMPARE(last, 19);
  // From the left axis to the centre of the last visible bar.
  QVERIFY(Same(d.img.pixel(d.g.Ls, y50), kRed));
  QVERIFY(Same(d.img.pixel(d.g.Xc(last), y50), kRed));
  QVERIFY(!Same(d.img.pixel(d.g.Xc(last) + 2, y50), kRed));
  // linedot: every second pixel (even x) across the whole plot.
  const int y30 = d.g.Y(30);
  for (int x = d.g.Ls + 1; x < d.g.PlotRight(); ++x) QCOMPARE(Same(d.img.pixel(x, y30), kGreen), x % 2 == 0);
}

void TestRender::stickLine() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  Series(w, "cond", std::vector<double>(20, 1.0));
  w.LineName = {"stickline=cond,10,20,0,0,::colorgreen", "stickline=cond,30,40,6,-1,::colorgreen"};
  Series(w, "top", std::vector<double>(20, 40.0));
  w.LineName.push_back("syline=top::colorblack");
  const Drawn d = Draw(w, 12);
  // WIDTH 0: a one-pixel line at the centre.
  const int i = 5, mid = d.g.Y(15);
  QVERIFY(Same(d.img.pixel(d.g.Xc(i), mid), kGreen));
  QVERIFY(!Same(d.img.pixel(d.g.Xc(i) - 1, mid), kGreen));
  QVERIFY(!Same(d.img.pixel(d.g.Xc(i) + 1, mid), kGreen));
  // WIDTH 6, EMPTY -1: a hollow rectangle P wide with a dotted outline.
  const int half = static_cast<int>(d.g.P);  // trunc(P * 6 / 6)
  const int left = d.g.Xc(i) - half, top = d.g.Y(40) + 2, bottom = d.g.Y(30) - 2;
  int on = 0, off = 0;
  for (int y = top; y <= bottom; ++y) (Same(d.img.pixel(left, y), kGreen) ? on : off)++;
  QVERIFY2(on > 0 && off > 0, "the side is dotted");
  QVERIFY(Same(d.img.pixel(d.g.Xc(i), (top + bottom) / 2), kBlack));
}

void TestRender::drawTextOnlyWhereCondIsOne() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  std::vector<double> cond(20, 0.0);
  cond[4] = 1;
  cond[12] = 2;
  Series(w, "cond", cond);
  w.LineName = {"drawtext=cond,15,'Xg',::colorgreen"};
  const Drawn d = Draw(w, 12);
  const int t2 = d.g.t2;
  // Text is anti-aliased: its pixels are shades of the pen colour.
  auto textAt = [&](int i) { return CountShades(d.img, QRect(d.g.X(i), d.g.Y(15) - t2 / 2, 20, t2), kGreen); };
  QVERIFY(textAt(4) > 5);
  QCOMPARE(textAt(12), 0);
  QCOMPARE(textAt(8), 0);
}

void TestRender::colourWordsOnLines_data() {
  QTest::addColumn<QString>("options");
  QTest::addColumn<QColor>("colour");
  QTest::addRow("COLOR0000FF") << "color0000ff" << kRed;
  QTest::addRow("COLORXYZ") << "colorxyz" << kWhite;
}

void TestRender::colourWordsOnLines() {
  QFETCH(QString, options);
  QFETCH(QColor, colour);
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  Series(w, "x", std::vector<double>(20, 15.0));
  w.LineName = {"syline=x::" + options.toStdString()};
  const Drawn d = Draw(w);
  QVERIFY(Same(d.img.pixel(d.g.Xc(6), d.g.Y(15)), colour));
}

void TestRender::emptyWindowRange() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  Series(w, "x", std::vector<double>(20, kEmptyValue));
  w.LineName = {"syline=x::"};
  Draw(w);
  QCOMPARE(w.MAXValue, 0.001);
  QCOMPARE(w.MinValue, -0.001);
}

void TestRender::timeShareRange_data() {
  QTest::addColumn<bool>("all");
  QTest::addColumn<bool>("pr10");
  QTest::addColumn<QString>("name");
  QTest::addColumn<double>("min");
  QTest::addColumn<double>("max");
  QTest::addRow("prices only") << false << false << "平安银行" << 9.80 << 10.10;
  QTest::addRow("FsAll centres the previous close") << true << false << "平安银行" << 9.80 << 10.20;
  QTest::addRow("PR10: 10 percent") << true << true << "平安银行" << 9.00 << 11.00;
  QTest::addRow("PR10 for an ST name: 5 percent") << true << true << "*ST银行" << 9.50 << 10.50;
}

void TestRender::timeShareRange() {
  QFETCH(bool, all);
  QFETCH(bool, pr10);
  QFETCH(QString, name);
  QFETCH(double, min);
  QFETCH(double, max);
  ChartWindow w;
  PlainWindow(w);
  w.ShowFs = true;
  w.FfsCount = 240;
  w.FsAll = all;
  w.FPercent10 = pr10;
  w.Prevclose = 10.0;
  w.StkName = name.toStdString();
  w.showk = 0;
  std::vector<double> close = {9.95, 9.80, 10.00, 10.10, 10.05}, time = {931, 932, 933, 934, 935};
  w.AddAll("time", time.data(), 5);
  w.AddAll("close", close.data(), 5);
  w.LineName = {"syline=close::colorwhite"};
  Draw(w);
  QCOMPARE(w.MinValue, min);
  QCOMPARE(w.MAXValue, max);
}

void TestRender::volStickNeedsOpenAndClose() {
  ChartWindow w;
  PlainWindow(w);
  std::vector<double> close(10, 5.0), vol(10, 100.0);
  w.AddAll("close", close.data(), 10);
  w.AddAll("vol", vol.data(), 10);
  w.showk = 0;
  w.LineName = {"syline=vol::volstick,colorwhite", "syline=close::colorred"};
  const Drawn d = Draw(w);
  QCOMPARE(QString::fromStdString(w.FErrorString), QString("vol:volstick输出需要开盘,收盘原始数据!"));
  // The next entry is still drawn.
  QVERIFY(Count(d.img, QRect(d.g.Ls, 0, d.g.PlotWidth(), d.g.height), kRed) > 20);
}

void TestRender::antiAliasedSegment() {
  // Along x, y moves half a pixel a step: the two pixels around each point
  // share the colour; points on a pixel take it whole.
  QImage img(8, 4, QImage::Format_RGB32);
  img.fill(kBlack);
  BlendSegment(img, img.rect(), 0, 0, 4, 2, qRgb(255, 255, 255));
  QCOMPARE(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  QCOMPARE(img.pixel(1, 0) & 0xFFFFFF, 0x808080u);  // 255 * 0.5 rounds half up
  QCOMPARE(img.pixel(1, 1) & 0xFFFFFF, 0x808080u);
  QCOMPARE(img.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu);
  QCOMPARE(img.pixel(2, 0) & 0xFFFFFF, 0u);
  QCOMPARE(img.pixel(4, 2) & 0xFFFFFF, 0xFFFFFFu);
  // Over an existing colour: old * 0.5 + new * 0.5 per channel.
  img.fill(QColor(100, 0, 200));
  BlendSegment(img, img.rect(), 0, 0, 4, 2, qRgb(0, 200, 0));
  QCOMPARE(QColor(img.pixel(3, 1)), QColor(50, 100, 100));
  // A far-off end point is clipped, not walked pixel by pixel.
  BlendSegment(img, img.rect(), 0, 0, 2000000000, 3, qRgb(1, 2, 3));
}

void TestRender::bandColoursFollowTheUpperLine() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  std::vector<double> a(20), b(20);
  for (int i = 0; i < 20; ++i) {
    a[i] = 10 + i;  // crosses b = 20 at bar 10
    b[i] = 20;
  }
  Series(w, "a", a);
  Series(w, "b", b);
  w.LineName = {"drawband=a,255,b,65280,::"};  // red where a > b, green elsewhere
  const Drawn d = Draw(w);
  auto between = [&](int i) { return d.img.pixel(d.g.Xc(i), (d.g.Y(a[i]) + d.g.Y(b[i])) / 2); };
  QVERIFY2(Same(between(4), kGreen), Hex(between(4)).c_str());
  QVERIFY2(Same(between(16), kRed), Hex(between(16)).c_str());
  // Outside the band: background.
  QVERIFY(Same(d.img.pixel(d.g.Xc(16), d.g.Y(b[16]) + 5), kBlack));
}

void TestRender::iconSitsOnItsPrice() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  std::vector<double> cond(20, 0.0);
  cond[7] = 1;
  Series(w, "cond", cond);
  Series(w, "top", std::vector<double>(20, 40.0));
  w.LineName = {"drawicon=cond,15,1,::", "syline=top::colorblack"};
  const Drawn d = Draw(w, 12);
  // IC1 is a red arrow: red above y(15), centred on the bar, none below.
  const QRect icon(d.g.Xc(7) - 8, d.g.Y(15) - 16, 16, 16);
  QVERIFY(Count(d.img, icon, QColor(255, 40, 40)) > 20);
  QCOMPARE(Count(d.img, icon.translated(0, 16), QColor(255, 40, 40)), 0);
  QCOMPARE(Count(d.img, icon.translated(-40, 0), QColor(255, 40, 40)), 0);
}

void TestRender::highLowLabels() {
  ChartWindow w;
  PlainWindow(w);
  w.FHighLow = true;
  Bars b = FlatBars(30);
  b.high[12] = 25;  // the one high of the view
  b.low[20] = 5;    // the one low
  Feed(w, b);
  const Drawn d = Draw(w, 10, 0, 450, 400);
  const QColor orange(255, 128, 0), green(0, 128, 0);
  // The high sits above its bar (pushed down to the top margin when it
  // would leave the plot); the low below its own.
  QVERIFY(Count(d.img, QRect(d.g.Ls, 0, d.g.PlotWidth(), d.g.Y(25) + 20), orange) > 10);
  QVERIFY(Count(d.img, QRect(d.g.Xc(20) - 30, d.g.Y(5) - 20, 60, 40), green) > 10);
  QCOMPARE(Count(d.img, QRect(d.g.Xc(5) - 10, d.g.Y(20) - 20, 20, 18), orange), 0);
}

void TestRender::numberFixNeedsUsableArguments_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("error");
  QTest::addRow("COND neither series nor number") << "drawnumber_fix=nothing,0.5,0.5,0,close,::"
                                                  << "DRAWNUMBER_FIX(COND,X,Y,TYPE,NUMBER)中COND错误!";
  QTest::addRow("NUMBER neither series nor number") << "drawnumber_fix=1,0.5,0.5,0,nothing,::"
                                                    << "DRAWNUMBER_FIX(COND,X,Y,TYPE,NUMBER)中NUMBER错误!";
  QTest::addRow("usable") << "drawnumber_fix=1,0.5,0.5,0,close,::" << "";
}

void TestRender::numberFixNeedsUsableArguments() {
  QFETCH(QString, entry);
  QFETCH(QString, error);
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  w.LineName = {entry.toStdString(), "syline=close::colorred"};
  const Drawn d = Draw(w);
  QCOMPARE(QString::fromStdString(w.FErrorString), error);
  QVERIFY(Count(d.img, QRect(d.g.Ls, 0, d.g.PlotWidth(), d.g.height), kRed) > 20);
  if (error.isEmpty()) {
    // "18.000" at the middle of the plot, in the reset pen (white).
    const QRect at(d.g.Ls + d.g.PlotWidth() / 2, d.g.T + d.g.PlotHeight() / 2, 60, d.g.t2);
    QVERIFY(CountShades(d.img, at, kWhite) > 10);
  }
}

void TestRender::rectangleInThousandths() {
  ChartWindow w;
  PlainWindow(w);
  Feed(w, FlatBars(20));
  w.showk = 0;
  // Default colour: 255 = red, filled. Colour 0: a white frame, open.
  w.LineName = {"drawrectrel=100,100,300,400,::", "drawrectrel=600,700,800,500,0,::"};
  const Drawn d = Draw(w);
  auto x = [&](int v) { return d.g.PlotWidth() * v / 1000 + d.g.Ls; };
  auto y = [&](int v) { return d.g.PlotHeight() * v / 1000 + d.g.T + 1; };
  QVERIFY(Same(d.img.pixel((x(100) + x(300)) / 2, (y(100) + y(400)) / 2), kRed));
  QVERIFY(Same(d.img.pixel(x(100) + 1, y(100) + 1), kRed));
  QVERIFY(!Same(d.img.pixel(x(100) - 2, y(100) + 5), kRed));
  // Bottom above top: exchanged.
  QVERIFY(Same(d.img.pixel(x(600), (y(500) + y(700)) / 2), kWhite));
  QVERIFY(Same(d.img.pixel((x(600) + x(800)) / 2, y(500)), kWhite));
  QVERIFY(Same(d.img.pixel((x(600) + x(800)) / 2, (y(500) + y(700)) / 2), kBlack));
}

void TestRender::gradients_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<QPoint>("atA");  // where the colour is A
  QTest::addColumn<QPoint>("atB");  // where it is B
  QTest::addRow("wLeft") << int(BackStyle::wLeft) << QPoint(0, 5) << QPoint(99, 5);
  QTest::addRow("wRight") << int(BackStyle::wRight) << QPoint(99, 5) << QPoint(0, 5);
  QTest::addRow("wTop") << int(BackStyle::wTop) << QPoint(5, 0) << QPoint(5, 49);
  QTest::addRow("wBottom") << int(BackStyle::wBottom) << QPoint(5, 49) << QPoint(5, 0);
  QTest::addRow("wLeftTop") << int(BackStyle::wLeftTop) << QPoint(0, 0) << QPoint(99, 49);
  QTest::addRow("wRightBottom") << int(BackStyle::wRightBottom) << QPoint(99, 49) << QPoint(0, 0);
  QTest::addRow("wCenter") << int(BackStyle::wCenter) << QPoint(50, 25) << QPoint(0, 0);
  QTest::addRow("wNone: the control colour") << int(BackStyle::wNone) << QPoint(-1, -1) << QPoint(50, 25);
}

void TestRender::gradients() {
  QFETCH(int, style);
  QFETCH(QPoint, atA);
  QFETCH(QPoint, atB);
  const QColor a(0, 0, 255), b(200, 100, 0);
  QImage img(100, 50, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  FillGradient(p, img.rect(), a, b, static_cast<BackStyle>(style));
  p.end();
  if (atA.x() >= 0) QCOMPARE(QColor(img.pixel(atA)), a);
  QCOMPARE(QColor(img.pixel(atB)), b);
  // Half way along a side gradient each channel is half way, rounded.
  if (style == int(BackStyle::wLeft)) {
    const QColor mid(img.pixel(50, 5));
    QVERIFY(std::abs(mid.red() - 101) <= 1 && std::abs(mid.green() - 51) <= 1 && std::abs(mid.blue() - 126) <= 1);
  }
}

void TestRender::monthTicksOnTheDateAxis() {
  ChartWindow w;
  PlainWindow(w);
  w.ShowBottom = true;
  w.ZhouQi = 10;  // daily
  w.LineColor = 0x000080;
  Feed(w, WaveBars(60));  // 28 days a month: months change at bars 27 and 55
  const Drawn d = Draw(w, 6);
  const QColor maroon(128, 0, 0);
  const int axis = d.g.BottomLine();
  QCOMPARE(axis, d.g.height - 18);
  QVERIFY(Same(d.img.pixel(d.g.X(27), d.g.height - 3), maroon));
  QVERIFY(Same(d.img.pixel(d.g.X(55), d.g.height - 3), maroon));
  QVERIFY(!Same(d.img.pixel(d.g.X(40), d.g.height - 3), maroon));
  // The year of the first bar, written under the axis at its x, in the
  // text colour (yellow).
  QVERIFY(CountShades(d.img, QRect(d.g.X(0), axis + 1, 40, 16), QColor(255, 255, 0)) > 10);
}

// The painter resolves an entry's argument as the engine resolved it while
// computing: a number, else a series (a named constant reads as its
// series), else a value of the host.
void TestRender::drawOperandsResolveAsTheEngine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("kind");  // series, constant or none
  QTest::addColumn<double>("value");  // the constant
  QTest::addRow("number") << "5" << "constant" << 5.0;
  QTest::addRow("negative fraction") << "-0.5" << "constant" << -0.5;
  QTest::addRow("a fraction is no formula reference") << "0.5" << "constant" << 0.5;
  QTest::addRow("series") << "close" << "series" << 0.0;
  QTest::addRow("alias") << "C" << "series" << 0.0;
  QTest::addRow("result series") << "x" << "series" << 0.0;
  QTest::addRow("named constant, as its series") << "k" << "series" << 0.0;
  QTest::addRow("unknown") << "nosuch" << "none" << 0.0;
  QTest::addRow("empty") << "" << "none" << 0.0;
}

void TestRender::drawOperandsResolveAsTheEngine() {
  QFETCH(QString, text);
  QFETCH(QString, kind);
  QFETCH(double, value);
  ChartWindow w;
  Feed(w, WaveBars(10));
  QVERIFY(w.SetProgText("X:C*2;", ""));
  SetNamedConstant(w, "k", 3);
  const std::string t = text.toStdString();
  const DrawOperand d = ResolveDrawOperand(w, t);
  Operand e;
  const bool resolved = !t.empty() && ResolveOperand(w, t, &e);
  QCOMPARE(d.ok, resolved);
  QCOMPARE(d.ok, kind != "none");
  QCOMPARE(d.IsSeries(), kind == "series");
  if (kind == "series") {
    QCOMPARE(d.series, e.series);
    if (t == "k") QCOMPARE(d.At(4), 3.0);
  }
  if (kind == "constant") {
    QCOMPARE(d.constant, value);
    QCOMPARE(e.constant, value);
  }
  if (kind == "none") QCOMPARE(d.At(0), kEmptyValue);
}

// The painter reads bars by screen position: outside the series it reads the
// empty value, never memory beyond the bars.
void TestRender::drawOperandReadsOutsideASeriesAsEmpty() {
  ChartWindow w;
  Feed(w, WaveBars(10));
  const DrawOperand d = ResolveDrawOperand(w, "close");
  QVERIFY(d.IsSeries());
  QCOMPARE(d.At(9), d.series->value[9]);
  QCOMPARE(d.At(10), kEmptyValue);
  QCOMPARE(d.At(-1), kEmptyValue);
  QCOMPARE(ResolveDrawOperand(w, "7").At(100), 7.0);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
