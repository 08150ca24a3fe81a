// The chart in a real window (X server, run under xvfb-run): what reaches
// the screen is the cached picture, copied in one step. Writes the screen
// pictures it took next to the test program (chart-kline.png,
// chart-timeshare.png) for a person to look at.
#include <QScreen>
#include <QtTest>

#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "market/samplegen.h"
#include "market/tstock.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

QImage Screen(QWidget& w) {
  QScreen* screen = w.screen();
  return screen->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Every pixel on a coarse grid, and every pixel of the given rows, agree.
int Differences(const QImage& a, const QImage& b, const std::vector<int>& rows) {
  int n = 0;
  for (int y = 0; y < a.height(); y += 7) {
    for (int x = 0; x < a.width(); x += 3) n += a.pixel(x, y) != b.pixel(x, y);
  }
  for (int y : rows) {
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  }
  return n;
}

}  // namespace

class TestWindow : public QObject {
  Q_OBJECT

 private slots:
  void screenShowsTheCache();
  void timeShareOnScreen();
  void dragAndCrossHairOnScreen();
  void lineToolKeepsThePointerInThePlot();
};

void TestWindow::screenShowsTheCache() {
  TempDir dir;
  QuoteGenOptions opt;
  opt.days = 600;
  std::string error;
  const auto file = dir.path() / "600000.TXT";
  QVERIFY(WriteQuoteFile(file, opt, &error));
  Tstock stock;
  stock.fileName = file.string();
  stock.FQSMS = 0;
  stock.FQSCount = 500;
  QVERIFY(stock.sjload());

  TGP gp;
  gp.ApplyFormValues();
  gp.SetStkName("600000");
  gp.SetShowBottom(true);
  gp.SetWFCZY(2, "MACD");
  gp.resize(800, 500);
  gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&gp));
  QVERIFY(ShowBars(gp, stock, 1));
  QTRY_VERIFY(!gp.Cache().isNull());
  QCoreApplication::processEvents();
  QTest::qWait(50);
  const QImage shot = Screen(gp);
  QCOMPARE(shot.size(), gp.Cache().size());
  // The rows where the layout puts each window's top edge, and the tab strip.
  std::vector<int> rows{0, gp.GSH[0], gp.GSH[0] + gp.GSH[1], 500 - 9};
  QCOMPARE(Differences(shot, gp.Cache(), rows), 0);
  QVERIFY(Same(shot.pixel(400, gp.GSH[0]), QColor(128, 0, 0)));
  shot.save(QCoreApplication::applicationDirPath() + "/chart-kline.png");

  // A step of the replay reaches the screen too.
  stock.Next();
  QVERIFY(ShowBars(gp, stock, 1));
  QCoreApplication::processEvents();
  QTest::qWait(50);
  QCOMPARE(Differences(Screen(gp), gp.Cache(), rows), 0);
}

void TestWindow::timeShareOnScreen() {
  TGP gp;
  gp.ApplyFormValues();
  gp.SetStkName("训练");
  gp.SetfsCount(241);
  gp.SetFsAll(true);
  gp.SetShowBottom(true);
  gp.SetShowFs(true);
  gp.resize(700, 420);
  gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&gp));
  std::vector<double> time, close, vol, amount;
  for (int i = 0; i < 241; ++i) {
    time.push_back(i < 120 ? 930 + (i / 60) * 100 + i % 60 : 1300 + ((i - 120) / 60) * 100 + (i - 120) % 60);
    close.push_back(10 + 0.1 * std::sin(i / 20.0) + 0.002 * i);
    vol.push_back(1000 + (i * 37) % 500);
    amount.push_back(close.back() * vol.back());
  }
  gp.SetPrevClose(10);
  gp.Fs_AddALL("time", time.data(), 241, false);
  gp.Fs_AddALL("close", close.data(), 241, false);
  gp.Fs_AddALL("amount", amount.data(), 241, false);
  gp.Fs_AddALL("vol", vol.data(), 241, true);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  const QImage shot = Screen(gp);
  QCOMPARE(Differences(shot, gp.Cache(), {0, gp.FSH}), 0);
  // The previous close sits in the middle of the price window's plot.
  const TRect& plot = gp.FS_Main->FRect;
  QVERIFY(std::abs((gp.FS_Main->MAXValue + gp.FS_Main->MinValue) / 2 - 10) < 1e-9);
  QVERIFY(plot.Bottom > plot.Top);
  shot.save(QCoreApplication::applicationDirPath() + "/chart-timeshare.png");
}

// A drag of 30 pixels in a shown window scrolls 30 bars back, and a hover
// with the cross-hair on (the pointer moved on the X server) draws it where
// the pointer is; what the screen shows is the cache. Leaves
// chart-crosshair.png beside the test program.
void TestWindow::dragAndCrossHairOnScreen() {
  TGP gp;
  gp.ApplyFormValues();
  gp.SetStkName("600000");
  gp.SetShowBottom(true);
  gp.resize(800, 500);
  gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&gp));
  gp.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&gp));
  gp.setFocus();
  const Bars b = WaveBars(600);
  gp.BeginUpdate();
  FeedEachSeries(ColumnsOf(b), [&gp](const char* name, const double* values, int count, bool last) {
    return gp.AddALL(name, values, count, last);
  });
  gp.EndUpdate();
  const int left = gp.LeftBar();
  QVERIFY(left > 30);

  QTest::mousePress(&gp, Qt::LeftButton, {}, QPoint(400, 100));
  for (int k = 1; k <= 30; ++k) QTest::mouseMove(&gp, QPoint(400 + k, 100));
  QTest::mouseRelease(&gp, Qt::LeftButton, {}, QPoint(430, 100));
  QCOMPARE(gp.LeftBar(), left - 30);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  const std::vector<int> rows{0, gp.GSH[0], gp.GSH[0] + gp.GSH[1]};
  QCOMPARE(Differences(Screen(gp), gp.Cache(), rows), 0);

  gp.SetShowCursor(true);
  // The panel opens at the left of the price window; the pointer stays
  // right of it.
  const QPoint at(520, 120);
  QCursor::setPos(gp.mapToGlobal(at));
  QTRY_COMPARE(gp.curx, at.x());
  QTRY_COMPARE(gp.cury, at.y());
  QCoreApplication::processEvents();
  QTest::qWait(100);
  const QImage shot = Screen(gp);
  const TRect& plot = gp.K_Main->FRect;
  int white = 0;
  for (int y = plot.Top; y < plot.Bottom; ++y) white += Same(shot.pixel(at.x(), y), QColor(255, 255, 255));
  QCOMPARE(white, plot.Bottom - plot.Top);
  for (int x = plot.Left + 1; x < at.x(); ++x) QVERIFY(Same(shot.pixel(x, at.y()), QColor(255, 255, 255)));
  shot.save(QCoreApplication::applicationDirPath() + "/chart-crosshair.png");
}

// While a line is placed the pointer cannot leave the window's plot: moved
// out, it is put back on the plot's edge, and the line ends there.
void TestWindow::lineToolKeepsThePointerInThePlot() {
  TGP gp;
  gp.ApplyFormValues();
  gp.resize(800, 500);
  gp.show();
  QVERIFY(QTest::qWaitForWindowExposed(&gp));
  gp.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&gp));
  gp.setFocus();
  const Bars b = WaveBars(300);
  gp.BeginUpdate();
  FeedEachSeries(ColumnsOf(b), [&gp](const char* name, const double* values, int count, bool last) {
    return gp.AddALL(name, values, count, last);
  });
  gp.EndUpdate();
  const TRect& plot = gp.K_Main->FRect;
  const QPoint a(plot.Left + 100, plot.Top + 40);
  gp.BeginLineTool(1, "线段");
  QCursor::setPos(gp.mapToGlobal(a));
  QTRY_COMPARE(gp.curx, a.x());
  QTest::mousePress(&gp, Qt::LeftButton, {}, a);
  QCursor::setPos(gp.mapToGlobal(QPoint(plot.Left + 300, plot.Bottom + 120)));
  const QRect inside(gp.mapToGlobal(QPoint(plot.Left, plot.Top)), gp.mapToGlobal(QPoint(plot.Right - 1, plot.Bottom - 1)));
  QTRY_VERIFY(inside.contains(QCursor::pos()));
  QCOMPARE(gp.mapFromGlobal(QCursor::pos()).y(), plot.Bottom - 1);
  QTest::mouseRelease(&gp, Qt::LeftButton, {}, gp.mapFromGlobal(QCursor::pos()));
  QCOMPARE(gp.K_Main->FLine.size(), size_t{1});
  QCOMPARE(gp.FCursorType, TCursorType::ctNone);
  // The line is finished: the pointer goes where it likes again.
  QVERIFY(QWidget::mouseGrabber() == nullptr);
  const QPoint below = gp.mapToGlobal(QPoint(plot.Left + 300, plot.Bottom + 120));
  QCursor::setPos(below);
  QTRY_COMPARE(QCursor::pos(), below);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
