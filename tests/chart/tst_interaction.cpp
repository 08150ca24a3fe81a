// The chart control under the mouse and the keyboard (offscreen platform,
// real events through QTest): hit areas, drag-scroll, border drags, zoom
// keys, the keyboard cursor, double clicks, the wheel, Enter, Alt+digits,
// Tab's placeholder program, the tab strip, focus loss, and the cross-hair
// read back from the cached picture at the places the geometry computes.
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <iterator>

#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/hintwin.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

Q_DECLARE_METATYPE(tessaly::TWeiStyle)

namespace {

constexpr int kW = 800, kH = 500;
const QColor kWhite(255, 255, 255), kBlue(0, 0, 255), kRed(255, 0, 0);

// The area of K-line window i (0 the price window).
TWeiStyle GSArea(int i) { return static_cast<TWeiStyle>(static_cast<int>(TWeiStyle::wsGS1) + i); }

void FeedTimeShare(TGP& gp, int points) {
  std::vector<double> time, close, vol, amount;
  for (int i = 0; i < points; ++i) {
    const int m = i <= 120 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
    time.push_back((m / 60) * 100 + m % 60);
    close.push_back(10 + 0.1 * std::sin(i / 20.0) + 0.002 * i);
    vol.push_back(1000 + (i * 37) % 500);
    amount.push_back(close.back() * vol.back());
  }
  gp.SetPrevClose(10);
  gp.Fs_AddALL("time", time.data(), points, false);
  gp.Fs_AddALL("close", close.data(), points, false);
  gp.Fs_AddALL("amount", amount.data(), points, false);
  gp.Fs_AddALL("vol", vol.data(), points, true);
}

// The main window's chart, shown, active and focused, with `bars` bars.
std::unique_ptr<TGP> Chart(int bars, int windows = 3) {
  auto gp = std::make_unique<TGP>();
  gp->resize(kW, kH);
  gp->ApplyFormValues();
  gp->SetTechWindows(windows);
  gp->show();
  gp->activateWindow();
  if (!QTest::qWaitForWindowActive(gp.get())) return nullptr;
  gp->setFocus();
  if (bars > 0) FeedChart(*gp, WaveBars(bars));
  return gp;
}

void Drag(TGP& gp, QPoint from, QPoint to, int steps = 3) {
  QTest::mousePress(&gp, Qt::LeftButton, {}, from);
  for (int k = 1; k <= steps; ++k) QTest::mouseMove(&gp, from + (to - from) * k / steps);
  QTest::mouseRelease(&gp, Qt::LeftButton, {}, to);
}

// Window i's top in the control.
int Top(const TGP& gp, int i) {
  int y = 0;
  for (int k = 0; k < i; ++k) y += gp.GSH[static_cast<size_t>(k)];
  return y;
}

// The geometry of a painted window from what the paint left in it: plot
// top and bottom in control rows, value range.
struct Plot {
  int top, bottom, left, right;
  double min, max;
  int Y(double v) const {
    const double M = (bottom - top) / (max - min);
    return bottom - static_cast<int>(std::trunc((v - min) * M));
  }
  double Value(int y) const { return max - (y - top) / ((bottom - top) / (max - min)); }
};
Plot PlotOf(const ChartWindow& w) {
  return {w.FRect.Top, w.FRect.Bottom - 1, w.FRect.Left, w.FRect.Right - 1, w.MinValue, w.MAXValue};
}

int CountRow(const QImage& img, int y, int x1, int x2, const QColor& c) { return Count(img, QRect(x1, y, x2 - x1 + 1, 1), c); }
int CountColumn(const QImage& img, int x, int y1, int y2, const QColor& c) {
  return Count(img, QRect(x, y1, 1, y2 - y1 + 1), c);
}

// A double click as the platform delivers it: press, release, then the
// second press as a double click, release.
void DoubleClick(TGP& gp, QPoint pos) {
  QTest::mouseClick(&gp, Qt::LeftButton, {}, pos);
  QTest::mouseDClick(&gp, Qt::LeftButton, {}, pos);
  QTest::mouseRelease(&gp, Qt::LeftButton, {}, pos);
}

// Every visible window's plot column x is all of colour c.
bool ColumnThroughPlots(const TGP& gp, int x, const QColor& c) {
  for (int i = 0; i < gp.FTechWindows; ++i) {
    const TRect& r = gp.GS[static_cast<size_t>(i)]->FRect;
    if (CountColumn(gp.Cache(), x, r.Top, r.Bottom - 1, c) != r.Bottom - r.Top) return false;
  }
  return true;
}

void SendWheel(TGP& gp, int delta) {
  const QPointF pos(100, 100);
  QWheelEvent e(pos, gp.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(&gp, &e);
}

}  // namespace

class TestInteraction : public QObject {
  Q_OBJECT

 private slots:
  void hitAreas_data();
  void hitAreas();
  void dragScrollsOneBarPerPixel_data();
  void dragScrollsOneBarPerPixel();
  void borderDrag_data();
  void borderDrag();
  void timeShareBorderDrag_data();
  void timeShareBorderDrag();
  void zoomLimits();
  void timeShareZoom();
  void firstLeftKey_data();
  void firstLeftKey();
  void keyboardCursorScrolls();
  void enterRaisesTheDate();
  void doubleClickHalvesAndRestores();
  void doubleClickTogglesThePanel();
  void wheelNotches();
  void altDigits_data();
  void altDigits();
  void tabParksTheFormula();
  void tabKeepsAFormulaItCannotPark();
  void tabStripClicks();
  void focusLossRemovesTheCursor();
  void movesNeedTheFocus();
  void crossHairUnderTheMouse();
  void crossHairFollowsInEveryWindow();
  void crossHairOfTheKeyboard();
  void timeSharePercentBox();
};

// ---- hit test ----------------------------------------------------------------

void TestInteraction::hitAreas_data() {
  QTest::addColumn<int>("windows");
  QTest::addColumn<bool>("timeShare");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<TWeiStyle>("area");
  QTest::addColumn<int>("window");  // GS index, -1 FS_Main, -2 FS_VOL, 99 none
  // 3 windows in 482 rows (tab strip 18): heights 240, 120, 122.
  QTest::addRow("price window") << 3 << false << 300 << 100 << TWeiStyle::wsGS1 << 0;
  QTest::addRow("second window") << 3 << false << 300 << 300 << GSArea(1) << 1;
  QTest::addRow("third window") << 3 << false << 300 << 400 << GSArea(2) << 2;
  QTest::addRow("border row") << 3 << false << 300 << 240 << TWeiStyle::wsKSize << 99;
  QTest::addRow("row above a border belongs to the window") << 3 << false << 300 << 239 << TWeiStyle::wsGS1 << 0;
  QTest::addRow("row below a border belongs to the window") << 3 << false << 300 << 241 << GSArea(1) << 1;
  QTest::addRow("tab strip") << 3 << false << 300 << kH - 1 << TWeiStyle::wsTab << 99;
  QTest::addRow("tab strip top row") << 3 << false << 300 << kH - 18 << TWeiStyle::wsTab << 99;
  QTest::addRow("one window") << 1 << false << 300 << 300 << TWeiStyle::wsGS1 << 0;
  QTest::addRow("one window, tab strip") << 1 << false << 300 << kH - 5 << TWeiStyle::wsTab << 0;
  // Time-share: FSH = 500 * 2 / 3 = 333, right strip 50.
  QTest::addRow("time-share price") << 3 << true << 300 << 100 << TWeiStyle::wsFS << -1;
  QTest::addRow("time-share volume") << 3 << true << 300 << 400 << TWeiStyle::wsVol << -2;
  QTest::addRow("time-share border above") << 3 << true << 300 << 332 << TWeiStyle::wsFSize << -1;
  QTest::addRow("time-share border below") << 3 << true << 300 << 334 << TWeiStyle::wsFSize << -2;
  QTest::addRow("time-share border in the strip") << 3 << true << kW - 5 << 333 << TWeiStyle::wsFSize << 99;
  QTest::addRow("time-share right strip") << 3 << true << kW - 5 << 100 << TWeiStyle::wsNone << 99;
}

void TestInteraction::hitAreas() {
  QFETCH(int, windows);
  QFETCH(bool, timeShare);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(TWeiStyle, area);
  QFETCH(int, window);
  auto gp = Chart(200, windows);
  QVERIFY(gp);
  gp->SetShowFs(timeShare);
  QCOMPARE(gp->GSH[0], windows == 3 ? 240 : 482);
  QCOMPARE(gp->HitTest(x, y), area);
  QCOMPARE(gp->FCurWindow, window == 99 ? nullptr : gp->WindowAt(window));
  // A hover runs the same test and sets the pointer.
  QTest::mouseMove(gp.get(), QPoint(x, y));
  QCOMPARE(gp->WeiStyle(), area);
  const bool split = area == TWeiStyle::wsKSize || area == TWeiStyle::wsFSize;
  QCOMPARE(gp->cursor().shape(), split ? Qt::SplitVCursor : Qt::ArrowCursor);
}

// ---- dragging -------------------------------------------------------------------

void TestInteraction::dragScrollsOneBarPerPixel_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<int>("startLeft");  // -1: as the feed leaves it (newest bars)
  QTest::addColumn<int>("dx");
  QTest::addColumn<int>("expected");  // -1: the start less dx; -2: the start
  QTest::addRow("30 right at 5 px per bar") << 5.0 << -1 << 30 << -1;
  QTest::addRow("30 right at 1.5 px per bar") << 1.5 << -1 << 30 << -1;
  QTest::addRow("30 right at 12 px per bar") << 12.0 << -1 << 30 << -1;
  QTest::addRow("30 right at 0.5 px per bar") << 0.5 << -1 << 30 << -1;
  QTest::addRow("30 left from bar 100") << 5.0 << 100 << -30 << 130;
  QTest::addRow("stops at the first bar") << 5.0 << 10 << 30 << 0;
  QTest::addRow("stops at the newest bars") << 5.0 << -1 << -30 << -2;
}

void TestInteraction::dragScrollsOneBarPerPixel() {
  QFETCH(double, scale);
  QFETCH(int, startLeft);
  QFETCH(int, dx);
  QFETCH(int, expected);
  auto gp = Chart(5000);
  QVERIFY(gp);
  gp->FScale = scale;
  gp->ReDraw();
  if (startLeft >= 0) gp->SetLeftBar(startLeft);
  const int start = gp->LeftBar();
  QVERIFY(start > 0);
  Drag(*gp, QPoint(400, 100), QPoint(400 + dx, 100));
  if (expected == -1) expected = start - dx;
  if (expected == -2) expected = start;  // already showing the newest bars
  QCOMPARE(gp->LeftBar(), expected);
  QCOMPARE(gp->MPress, QPoint(-1, -1));
  QCOMPARE(gp->K_Main->nLeft, expected);
}

void TestInteraction::borderDrag_data() {
  QTest::addColumn<int>("border");  // between window border-1 and border
  QTest::addColumn<int>("dy");
  QTest::addColumn<bool>("moves");
  // Heights 240, 120, 122.
  QTest::addRow("down 10") << 1 << 10 << true;
  QTest::addRow("down to 21 below") << 1 << 99 << true;
  QTest::addRow("down to 20 below") << 1 << 100 << false;
  QTest::addRow("up to 21 above") << 1 << -219 << true;
  QTest::addRow("up to 20 above") << 1 << -220 << false;
  QTest::addRow("lower border up 10") << 2 << -10 << true;
  QTest::addRow("lower border down to 21") << 2 << 101 << true;
  QTest::addRow("lower border down to 20") << 2 << 102 << false;
}

void TestInteraction::borderDrag() {
  QFETCH(int, border);
  QFETCH(int, dy);
  QFETCH(bool, moves);
  auto gp = Chart(300);
  QVERIFY(gp);
  const Heights before = gp->GSH;
  const int y = Top(*gp, border);
  const int left = gp->LeftBar();
  QTest::mousePress(gp.get(), Qt::LeftButton, {}, QPoint(300, y));
  QCOMPARE(gp->WeiStyle(), TWeiStyle::wsKSize);
  QTest::mouseMove(gp.get(), QPoint(300, y + dy));
  QTest::mouseRelease(gp.get(), Qt::LeftButton, {}, QPoint(300, y + dy));
  Heights after = before;
  if (moves) {
    after[static_cast<size_t>(border - 1)] += dy;
    after[static_cast<size_t>(border)] -= dy;
  }
  QCOMPARE(gp->GSH, after);
  QCOMPARE(gp->LeftBar(), left);  // a border drag never scrolls
  // The picture follows: the lower window's frame starts at its new top.
  QVERIFY(Same(gp->Cache().pixel(400, Top(*gp, border)), QColor(128, 0, 0)));
}

void TestInteraction::timeShareBorderDrag_data() {
  QTest::addColumn<int>("height");  // the price window's height asked for
  QTest::addColumn<bool>("moves");
  QTest::addRow("101") << 101 << true;
  QTest::addRow("100") << 100 << false;
  QTest::addRow("399 (below 4/5)") << kH * 4 / 5 - 1 << true;
  QTest::addRow("400 (4/5)") << kH * 4 / 5 << false;
}

void TestInteraction::timeShareBorderDrag() {
  QFETCH(int, height);
  QFETCH(bool, moves);
  auto gp = Chart(0);
  QVERIFY(gp);
  FeedTimeShare(*gp, 241);
  gp->SetShowFs(true);
  const int fsh = gp->FSH;
  QCOMPARE(fsh, kH * 2 / 3);
  QTest::mousePress(gp.get(), Qt::LeftButton, {}, QPoint(300, fsh));
  QCOMPARE(gp->WeiStyle(), TWeiStyle::wsFSize);
  QTest::mouseMove(gp.get(), QPoint(300, height));
  QTest::mouseRelease(gp.get(), Qt::LeftButton, {}, QPoint(300, height));
  QCOMPARE(gp->FSH, moves ? height : fsh);
  QCOMPARE(gp->VOLH, kH - gp->FSH);
}

// ---- keys -----------------------------------------------------------------------

void TestInteraction::zoomLimits() {
  auto gp = Chart(1000);
  QVERIFY(gp);
  for (int k = 0; k < 200; ++k) QTest::keyClick(gp.get(), Qt::Key_Up);
  // Stopped at the first scale that no longer leaves room for 6 bars.
  QVERIFY(gp->Scale() * 6 >= kW);
  QVERIFY(gp->Scale() / 1.05 * 6 < kW);
  const double top = gp->Scale();
  QTest::keyClick(gp.get(), Qt::Key_Up);
  QCOMPARE(gp->Scale(), top);

  QTest::keyClick(gp.get(), Qt::Key_Down);
  QCOMPARE(gp->Scale(), top * 0.95);
  for (int k = 0; k < 400; ++k) QTest::keyClick(gp.get(), Qt::Key_Down);
  QCOMPARE(gp->Scale(), 0.22);
  // 730 plot pixels at 0.22 per bar: every one of the 1000 bars fits.
  QCOMPARE(gp->K_Main->nRight - gp->K_Main->nLeft, 1000);
}

void TestInteraction::timeShareZoom() {
  auto gp = Chart(0);
  QVERIFY(gp);
  FeedTimeShare(*gp, 50);
  gp->SetShowFs(true);
  gp->SetfsCount(100);
  QTest::keyClick(gp.get(), Qt::Key_Up);  // 50 points < 100: fewer slots
  QCOMPARE(gp->fsCount(), 90);
  QTest::keyClick(gp.get(), Qt::Key_Down);
  QCOMPARE(gp->fsCount(), 100);
  gp->SetfsCount(50);
  QTest::keyClick(gp.get(), Qt::Key_Up);  // every point has its slot already
  QCOMPARE(gp->fsCount(), 50);
  gp->SetfsCount(500);
  QTest::keyClick(gp.get(), Qt::Key_Down);  // at most ten slots a point
  QCOMPARE(gp->fsCount(), 500);
}

void TestInteraction::firstLeftKey_data() {
  QTest::addColumn<bool>("timeShare");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::addColumn<int>("last");
  QTest::addRow("K-line: second-to-last bar") << false << 298 << 297 << 299;
  QTest::addRow("time-share: last point") << true << 240 << 239 << 240;
}

void TestInteraction::firstLeftKey() {
  QFETCH(bool, timeShare);
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(int, last);
  auto gp = Chart(300);
  QVERIFY(gp);
  if (timeShare) {
    FeedTimeShare(*gp, 241);
    gp->SetfsCount(250);
    gp->SetShowFs(true);
  }
  QVERIFY(!gp->ShowCursor());
  ChartWindow& price = timeShare ? *gp->FS_Main : *gp->K_Main;
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QVERIFY(gp->ShowCursor());
  QVERIFY(gp->FHint->BZ);
  QCOMPARE(gp->cury, -2);
  QCOMPARE(gp->curx, first);
  QCOMPARE(price.FCurLeft, first);
  QCOMPARE(gp->FCurWindow, &price);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QCOMPARE(price.FCurLeft, second);
  QTest::keyClick(gp.get(), Qt::Key_Right);
  QTest::keyClick(gp.get(), Qt::Key_Right);
  QCOMPARE(price.FCurLeft, last);
  QTest::keyClick(gp.get(), Qt::Key_Right);  // the last bar is as far as it goes
  QCOMPARE(price.FCurLeft, last);

  // Without the hint property the arrows do nothing.
  gp->SetShowCursor(false);
  gp->SetShowHint(false);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QVERIFY(!gp->ShowCursor());
}

void TestInteraction::keyboardCursorScrolls() {
  auto gp = Chart(1000);
  QVERIFY(gp);
  gp->SetLeftBar(500);
  const int shown = gp->K_Main->nRight - gp->K_Main->nLeft;  // 150 at 5 px in 750
  QCOMPARE(shown, 150);
  // Cross-hair off, Right starts at the first visible bar.
  QTest::keyClick(gp.get(), Qt::Key_Right);
  QCOMPARE(gp->K_Main->FCurLeft, 501);
  // Back past the first visible bar: the chart follows one bar at a time.
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QCOMPARE(gp->K_Main->FCurLeft, 499);
  QCOMPARE(gp->LeftBar(), 499);
  // Forward to the last visible bar, then one more: the chart scrolls and
  // the cursor stays on the bar it reached.
  for (int k = 0; k < shown - 1; ++k) QTest::keyClick(gp.get(), Qt::Key_Right);
  QCOMPARE(gp->K_Main->FCurLeft, 499 + shown - 1);
  QCOMPARE(gp->LeftBar(), 499);
  QTest::keyClick(gp.get(), Qt::Key_Right);
  QCOMPARE(gp->LeftBar(), 500);
  QCOMPARE(gp->K_Main->FCurLeft, 499 + shown);
  QCOMPARE(gp->K_Main->nRight - 1, 499 + shown);
  // Left at bar 0 with nothing to scroll stays there.
  gp->SetShowCursor(false);
  FeedChart(*gp, WaveBars(100));
  gp->FScale = 20;
  gp->ReDraw();
  QCOMPARE(gp->LeftBar(), 64);
  gp->FLeftBar = 0;
  QTest::keyClick(gp.get(), Qt::Key_Right);
  QCOMPARE(gp->K_Main->FCurLeft, 1);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QCOMPARE(gp->K_Main->FCurLeft, 0);
  QCOMPARE(gp->LeftBar(), 0);
}

void TestInteraction::enterRaisesTheDate() {
  auto gp = Chart(300);
  QVERIFY(gp);
  const Bars b = WaveBars(300);
  QSignalSpy spy(gp.get(), &TGP::OnGPDate);
  QTest::keyClick(gp.get(), Qt::Key_Return);  // cross-hair off
  QCOMPARE(spy.count(), 0);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QTest::keyClick(gp.get(), Qt::Key_Left);
  QTest::keyClick(gp.get(), Qt::Key_Return);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(1).toInt(), static_cast<int>(b.date[297]));
  QCOMPARE(spy.at(0).at(2).toDouble(), b.close[297]);
  // The first bar is not a date to jump to.
  for (int k = 0; k < 300; ++k) QTest::keyClick(gp.get(), Qt::Key_Left);
  QCOMPARE(gp->K_Main->FCurLeft, 0);
  QCOMPARE(gp->LeftBar(), 0);
  QTest::keyClick(gp.get(), Qt::Key_Enter);
  QCOMPARE(spy.count(), 1);
}

void TestInteraction::altDigits_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("windows");
  QTest::addRow("Alt+1") << int(Qt::Key_1) << 1;
  QTest::addRow("Alt+2") << int(Qt::Key_2) << 2;
  QTest::addRow("Alt+9") << int(Qt::Key_9) << 9;
  QTest::addRow("Alt+0") << int(Qt::Key_0) << 10;
}

void TestInteraction::altDigits() {
  QFETCH(int, key);
  QFETCH(int, windows);
  auto gp = Chart(100);
  QVERIFY(gp);
  QTest::keyClick(gp.get(), static_cast<Qt::Key>(key), Qt::AltModifier);
  QCOMPARE(gp->TechWindows(), windows);
  // A plain digit is not the chart's.
  QTest::keyClick(gp.get(), Qt::Key_3);
  QCOMPARE(gp->TechWindows(), windows);
}

void TestInteraction::tabParksTheFormula() {
  TempDir dir;
  auto gp = Chart(100);
  QVERIFY(gp);
  gp->setObjectName("GP1");
  gp->SetProgramFolder(dir.path());
  const std::string ma = gp->K_Main->pgs;
  QVERIFY(!gp->K_Main->LineName.empty());
  QTest::keyClick(gp.get(), Qt::Key_Tab);
  QCOMPARE(QString::fromStdString(gp->K_Main->pgs), QString("test"));
  QVERIFY(gp->K_Main->LineName.empty());  // candles only
  QVERIFY(gp->hasFocus());                // Tab is the chart's, not the focus chain's
  std::string bytes;
  {
    std::ifstream in(dir.path() / "temp" / "GP1K_Main.ydm", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  QCOMPARE(QString::fromStdString(DecodeAnsiFile(bytes)), QString::fromStdString(ma));
  QTest::keyClick(gp.get(), Qt::Key_Tab);
  QCOMPARE(QString::fromStdString(gp->K_Main->pgs), QString::fromStdString(ma));
  QVERIFY(!gp->K_Main->LineName.empty());
}

void TestInteraction::tabKeepsAFormulaItCannotPark() {
  TempDir dir;
  auto gp = Chart(100);
  QVERIFY(gp);
  RecordingPrompter prompter;
  gp->SetPrompter(&prompter);
  gp->setObjectName("GP1");
  gp->SetProgramFolder(dir.path());
  std::filesystem::create_directories(dir.path() / "temp" / "GP1K_Main.ydm");  // a folder in the way
  const std::string ma = gp->K_Main->pgs;
  QTest::keyClick(gp.get(), Qt::Key_Tab);
  QCOMPARE(QString::fromStdString(gp->K_Main->pgs), QString::fromStdString(ma));
  QCOMPARE(prompter.entries().size(), size_t{1});
  QCOMPARE(QString::fromStdString(prompter.entries()[0].kind), QString("error"));
}

// ---- mouse clicks -------------------------------------------------------------------

void TestInteraction::doubleClickHalvesAndRestores() {
  auto gp = Chart(300);
  QVERIFY(gp);
  QSignalSpy spy(gp.get(), &TGP::ONGPDBClick);
  const int A = kH - 18;
  QCOMPARE(gp->GSH, (Heights{240, 120, 122}));
  DoubleClick(*gp, QPoint(300, 420));
  QCOMPARE(gp->CURGS, 2);
  QCOMPARE(gp->GSH[0], A / 2);
  QCOMPARE(gp->GSH[1], 0);
  QCOMPARE(gp->GSH[2], A - A / 2);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(1).value<TWeiStyle>(), GSArea(2));
  // The hidden window takes no clicks; the current one fills the lower half.
  QCOMPARE(gp->HitTest(300, A / 2 + 5), GSArea(2));
  DoubleClick(*gp, QPoint(300, 420));
  const int s = A / 4;
  QCOMPARE(gp->GSH[0], 2 * s);
  QCOMPARE(gp->GSH[1], s);
  QCOMPARE(gp->GSH[2], s);
  QCOMPARE(spy.count(), 2);
  // On the price window with the hint property off: only the event.
  gp->SetShowHint(false);
  DoubleClick(*gp, QPoint(300, 50));
  QCOMPARE(spy.count(), 3);
  QVERIFY(!gp->ShowCursor());
  QCOMPARE(gp->GSH[0], 2 * s);
}

void TestInteraction::doubleClickTogglesThePanel() {
  auto gp = Chart(300);
  QVERIFY(gp);
  QSignalSpy spy(gp.get(), &TGP::ONGPDBClick);
  DoubleClick(*gp, QPoint(300, 100));
  QVERIFY(gp->ShowCursor());
  QVERIFY(gp->FHint->BZ);
  DoubleClick(*gp, QPoint(300, 100));
  QVERIFY(!gp->ShowCursor());
  QVERIFY(!gp->FHint->BZ);
  QCOMPARE(spy.count(), 0);  // the toggle is all a price-window double click does
  // Only the left button double-clicks.
  QTest::mouseDClick(gp.get(), Qt::RightButton, {}, QPoint(300, 100));
  QTest::mouseRelease(gp.get(), Qt::RightButton, {}, QPoint(300, 100));
  QVERIFY(!gp->ShowCursor());
}

void TestInteraction::wheelNotches() {
  auto gp = Chart(100);
  QVERIFY(gp);
  QSignalSpy up(gp.get(), &TGP::ONMouseWheelUp);
  QSignalSpy down(gp.get(), &TGP::ONMouseWheelDown);
  const int left = gp->LeftBar();
  const double scale = gp->Scale();
  SendWheel(*gp, 120);
  QCOMPARE(up.count(), 1);
  SendWheel(*gp, -120);
  QCOMPARE(down.count(), 1);
  // Fine-grained wheels: one signal per whole notch, nothing before it.
  SendWheel(*gp, 60);
  QCOMPARE(up.count(), 1);
  SendWheel(*gp, 60);
  QCOMPARE(up.count(), 2);
  SendWheel(*gp, 240);
  QCOMPARE(up.count(), 4);
  SendWheel(*gp, 60);
  SendWheel(*gp, -120);  // a turn back forgets the half notch
  QCOMPARE(up.count(), 4);
  QCOMPARE(down.count(), 2);
  QCOMPARE(gp->LeftBar(), left);
  QCOMPARE(gp->Scale(), scale);
}

void TestInteraction::tabStripClicks() {
  auto gp = Chart(100);
  QVERIFY(gp);
  TFuncStr catalogue;
  std::vector<std::string> all, advanced;
  catalogue.GetList(-1, &all);
  catalogue.GetList(2, &advanced);
  const int tabY = kH - 9;
  auto tabX = [&](int k) {
    int x = 0;
    for (int i = 0; i < k; ++i) x += gp->FTABW[static_cast<size_t>(i)];
    return x + gp->FTABW[static_cast<size_t>(k)] / 2;
  };
  QTest::mouseClick(gp.get(), Qt::LeftButton, {}, QPoint(tabX(1), tabY));  // "全部"
  QCOMPARE(gp->FTabType, 1);
  QCOMPARE(gp->FTabList.size(), all.size() + 3);
  QCOMPARE(QString::fromStdString(gp->FTabList[0]), QString("指标"));
  QTest::mouseClick(gp.get(), Qt::LeftButton, {}, QPoint(tabX(2), tabY));  // "高级"
  QCOMPARE(gp->FTabType, 2);
  QCOMPARE(gp->FTabList.size(), advanced.size() + 3);
  // An indicator tab loads into the current window (the second one here).
  gp->SetCurWin(2);
  QCOMPARE(gp->GS[1]->pgs, catalogue.GetStr("VOL"));
  QTest::mouseClick(gp.get(), Qt::LeftButton, {}, QPoint(tabX(3), tabY));
  QCOMPARE(gp->GS[1]->pgs, catalogue.GetStr(gp->FTabList[3]));
  QVERIFY(gp->GS[1]->pgs != catalogue.GetStr("VOL"));
  QCOMPARE(gp->CURGS, 1);
}

void TestInteraction::focusLossRemovesTheCursor() {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* gp = new TGP(&host);
  auto* edit = new QLineEdit(&host);
  layout->addWidget(gp);
  layout->addWidget(edit);
  host.resize(kW, kH + 40);
  gp->ApplyFormValues();
  host.show();
  host.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&host));
  FeedChart(*gp, WaveBars(200));
  gp->setFocus();
  gp->SetShowCursor(true);
  QVERIFY(gp->FHint->BZ);
  // The focus going to the panel (dragged about by the user) keeps the
  // cursor and the panel.
  gp->FHint->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(gp->FHint));
  QTest::mouseMove(gp, QPoint(300, 100));
  QCOMPARE(gp->curx, 300);
  QVERIFY(!gp->hasFocus());
  QVERIFY(gp->FHint->isVisible());
  // Anywhere else: both go.
  host.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&host));
  gp->setFocus();
  QTest::mouseMove(gp, QPoint(300, 110));
  QCOMPARE(gp->cury, 110);
  // A popup menu opened by a right press borrows the focus: the cursor and
  // the panel stay, and the press it swallowed the release of is over.
  QTest::mousePress(gp, Qt::RightButton, {}, QPoint(300, 110));
  QCOMPARE(gp->MPress, QPoint(300, 110));
  {
    QMenu menu;
    menu.addAction("x");
    menu.popup(gp->mapToGlobal(QPoint(300, 110)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(gp->MPress, QPoint(-1, -1));
    QCOMPARE(gp->cury, 110);
    QVERIFY(gp->FHint->isVisible());
    menu.close();
  }
  QTest::mouseRelease(gp, Qt::RightButton, {}, QPoint(300, 110));  // QTest's own button state
  QTRY_VERIFY(gp->hasFocus());
  edit->setFocus();
  QCOMPARE(gp->curx, -1);
  QCOMPARE(gp->cury, -1);
  QCOMPARE(gp->MPress, QPoint(-1, -1));
  QVERIFY(!gp->FHint->isVisible());
  QVERIFY(gp->ShowCursor());  // the cross-hair comes back with the pointer
}

void TestInteraction::movesNeedTheFocus() {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* gp = new TGP(&host);
  auto* edit = new QLineEdit(&host);
  layout->addWidget(gp);
  layout->addWidget(edit);
  host.resize(kW, kH + 40);
  gp->ApplyFormValues();
  host.show();
  host.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&host));
  FeedChart(*gp, WaveBars(200));
  edit->setFocus();
  QTest::mouseMove(gp, QPoint(300, 100));
  QCOMPARE(gp->curx, -1);
  // A press takes the focus, and the moves count again.
  QTest::mouseClick(gp, Qt::LeftButton, {}, QPoint(300, 100));
  QVERIFY(gp->hasFocus());
  QTest::mouseMove(gp, QPoint(310, 100));
  QCOMPARE(gp->curx, 310);
}

// ---- the cross-hair ---------------------------------------------------------------

void TestInteraction::crossHairUnderTheMouse() {
  auto gp = Chart(300);
  QVERIFY(gp);
  gp->SetShowBottom(true);
  const QPoint at(333, 120);
  const Plot p = PlotOf(*gp->K_Main);
  QTest::mouseMove(gp.get(), at);
  QVERIFY(!ColumnThroughPlots(*gp, at.x(), kWhite));  // no cross-hair while it is off
  gp->SetShowCursor(true);
  QTest::mouseMove(gp.get(), at);
  const QImage& img = gp->Cache();
  // The horizontal line crosses the plot on the pointer's row, the vertical
  // one runs from the plot top down through every window.
  QCOMPARE(CountRow(img, at.y(), p.left + 1, at.x() - 1, kWhite), at.x() - 1 - p.left);
  QVERIFY(ColumnThroughPlots(*gp, at.x(), kWhite));
  // Bar and value under the pointer.
  const int bar = (at.x() - 50) / 5 + gp->LeftBar();
  QCOMPARE(gp->K_Main->FCurLeft, bar);
  QVERIFY(std::abs(gp->K_Main->FCurValue - p.Value(at.y())) < 1e-4 * std::abs(p.Value(at.y())));
  // The value box in the left strip: blue inside a red frame, from 7 rows
  // above the line.
  QVERIFY(Same(img.pixel(0, at.y()), kRed));
  QVERIFY(Same(img.pixel(0, at.y() - 7), kRed));
  QVERIFY(Same(img.pixel(2, at.y() - 6), kBlue));
  QVERIFY(!Same(img.pixel(0, at.y() - 8), kRed));
  // The date box on the lowest window's time axis.
  const int axisTop = gp->GS[2]->FRect.Bottom;  // the row under the plot
  QVERIFY(Count(img, QRect(at.x() - 60, axisTop, 120, kH - 18 - axisTop), kBlue) > 100);
  // The panel shows the bar under the pointer.
  QCOMPARE(gp->FHint->Text(), QString::fromStdString(gp->GetCurValueInf(bar)));
}

void TestInteraction::crossHairFollowsInEveryWindow() {
  auto gp = Chart(300);
  QVERIFY(gp);
  gp->SetShowCursor(true);
  const QPoint at(222, Top(*gp, 2) + 60);  // in the lowest window
  QTest::mouseMove(gp.get(), at);
  const QImage& img = gp->Cache();
  const Plot price = PlotOf(*gp->K_Main);
  // The price window knows the bar and draws the vertical line, but no
  // horizontal one and no value.
  QCOMPARE(gp->K_Main->FCurLeft, (at.x() - 50) / 5 + gp->LeftBar());
  QCOMPARE(CountColumn(img, at.x(), price.top, price.bottom, kWhite), price.bottom - price.top + 1);
  QVERIFY(ColumnThroughPlots(*gp, at.x(), kWhite));
  QCOMPARE(gp->K_Main->FCurValue, -10000000.0f);
  QVERIFY(gp->GS[2]->FCurValue != -10000000.0f);
}

void TestInteraction::crossHairOfTheKeyboard() {
  auto gp = Chart(300);
  QVERIFY(gp);
  const Bars b = WaveBars(300);
  for (int k = 0; k < 10; ++k) QTest::keyClick(gp.get(), Qt::Key_Left);
  const int bar = 289;  // the first press goes to 298
  QCOMPARE(gp->K_Main->FCurLeft, bar);
  const Plot p = PlotOf(*gp->K_Main);
  // Through the bar's centre (5 px per bar: slot + 2) and its close.
  const int x = 50 + (bar - gp->LeftBar()) * 5 + 2;
  const int y = p.Y(b.close[bar]);
  const QImage& img = gp->Cache();
  QCOMPARE(CountColumn(img, x, p.top, p.bottom, kWhite), p.bottom - p.top + 1);
  QCOMPARE(CountRow(img, y, p.left + 1, x - 1, kWhite), x - 1 - p.left);
  QVERIFY(std::abs(gp->K_Main->FCurValue - p.Value(y)) < 1e-3);
  // Indicator windows get the vertical line only.
  const Plot vol = PlotOf(*gp->GS[1]);
  QCOMPARE(CountColumn(img, x, vol.top, vol.bottom, kWhite), vol.bottom - vol.top + 1);
  QCOMPARE(gp->GS[1]->FCurValue, -10000000.0f);
}

void TestInteraction::timeSharePercentBox() {
  auto gp = Chart(0);
  QVERIFY(gp);
  FeedTimeShare(*gp, 241);
  gp->SetfsCount(250);
  gp->SetFsAll(true);
  gp->SetShowFs(true);
  gp->SetShowCursor(true);
  const Plot p = PlotOf(*gp->FS_Main);
  const int right = kW - 50;  // the right strip
  // Inside the box's red frame (which spans from 7 rows above the line).
  auto interior = [&](int y) { return QRect(right + 1, y - 6, 48, 12); };
  // Below the previous close (the middle of the range): green text.
  const int low = p.Y(9.95);
  QTest::mouseMove(gp.get(), QPoint(300, low));
  QVERIFY(gp->FS_Main->FCurValue < 10);
  QVERIFY(CountShades(gp->Cache(), interior(low), QColor(0, 255, 0)) > 5);
  QCOMPARE(CountShades(gp->Cache(), interior(low), kRed), 0);
  const int high = p.Y(10.05);
  QTest::mouseMove(gp.get(), QPoint(300, high));
  QVERIFY(CountShades(gp->Cache(), interior(high), kRed) > 5);
  QCOMPARE(CountShades(gp->Cache(), interior(high), QColor(0, 255, 0)), 0);
  QCOMPARE(gp->FS_Main->FCurLeft, static_cast<int>((300 - 50) / ((kW - 100) / 250.0)));
}

QTEST_MAIN(TestInteraction)
#include "tst_interaction.moc"
