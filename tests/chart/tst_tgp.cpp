// The chart control: construction, the window stack and its layout, the
// data feed and formula re-runs, single candles, records, the replay
// hand-over, and what the cached picture shows where the layout says.
#include <QSignalSpy>
#include <QtTest>

#include "base/binaryio.h"
#include "base/emptyvalue.h"
#include "base/prompter.h"
#include "chart/replayfeed.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "formula/formulafile.h"
#include "market/samplegen.h"
#include "market/tstock.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The main window's chart: form values, a size whose K-line plot is
// width - 70 wide (left axis 50, right margin 20).
std::unique_ptr<TGP> FormChart(int width, int height) {
  auto gp = std::make_unique<TGP>();
  gp->resize(width, height);
  gp->ApplyFormValues();
  return gp;
}

double Last(TGP& gp, const char* name) { return gp.K_Main->GetLast(name); }

// A market-index file of `records` days whose closes are base, base + 1, ...
std::string IndexFile(int records, int base) {
  BinaryWriter w;
  for (int j = 0; j < records; ++j) {
    w.i32(20240101 + j);
    for (int k = 0; k < 4; ++k) w.i32((base + j) * 100);
    w.f32(1);
    w.i32(100);
    w.u16(0);
    w.u16(0);
  }
  return std::string(w.data().begin(), w.data().end());
}

// The working directory for one scope.
struct WorkingDirectory {
  explicit WorkingDirectory(const std::filesystem::path& dir) : saved(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved); }
  std::filesystem::path saved;
};

}  // namespace

class TestTGP : public QObject {
  Q_OBJECT

 private slots:
  void construction();
  void layoutOfThreeWindows();
  void resizeScalesHeights();
  void techWindowsOutOfRange_data();
  void techWindowsOutOfRange();
  void deleteCurrentWindow();
  void feedShowsNewestBars();
  void scaleHalvesWhenFewBarsFit();
  void failingFormulaReportsError();
  void formulaFiles();
  void hiddenCodeInTitles();
  void smartAddCandle_data();
  void smartAddCandle();
  void addAndReaddCandle();
  void clearDataKeepsFormulas();
  void stockInfoRecords();
  void adjustmentSurvivesAFeed();
  void replayHandOver();
  void redrawWithoutData();
  void cacheShowsTheStack();
  void timeSharePaint();
  void marketIndexFromTheProgramFolder();
};

void TestTGP::construction() {
  TGP gp;
  QCOMPARE(gp.TechWindows(), 3);
  QCOMPARE(gp.Scale(), 5.0);
  QVERIFY(gp.FTabList.size() > 10);
  QCOMPARE(QString::fromStdString(gp.FTabList[0]), QString("指标"));
  QCOMPARE(QString::fromStdString(gp.FTabList[2]), QString("高级"));
  // Default formulas: MA in the price window, VOL below it, then the
  // catalogue's indicators from its first one on.
  QCOMPARE(gp.K_Main->pgs, gp.FGsList.GetStr("MA"));
  QVERIFY(QString::fromStdString(gp.K_Main->FFileName).endsWith("main.zb"));
  QCOMPARE(gp.GS[1]->pgs, gp.FGsList.GetStr("VOL"));
  QCOMPARE(gp.GS[2]->pgs, gp.FGsList.GetStr(gp.FTabList[3]));
  QCOMPARE(gp.GS[9]->pgs, gp.FGsList.GetStr(gp.FTabList[10]));
  QCOMPARE(gp.FS_Main->pgs, gp.FGsList.GetStr("FS"));
  QCOMPARE(gp.FS_VOL->pgs, gp.FGsList.GetStr("FSVOL"));
  // Companions read the price window's bars.
  QCOMPARE(gp.GS[5]->mainbian.get(), gp.K_Main->mainbian.get());
  QCOMPARE(gp.FS_VOL->mainbian.get(), gp.FS_Main->mainbian.get());
  QVERIFY(gp.K_Main->CurGS);
  QVERIFY(gp.GS[2]->ShowBottom);
  QVERIFY(!gp.GS[1]->ShowBottom);
}

void TestTGP::layoutOfThreeWindows() {
  auto gp = FormChart(400, 481);
  gp->ReDraw();
  QCOMPARE(gp->GSH[0], 230);
  QCOMPARE(gp->GSH[1], 115);
  QCOMPARE(gp->GSH[2], 118);
  gp->SetTechWindows(1);
  QCOMPARE(gp->GSH[0], 463);
  gp->SetShowTab(false);
  QCOMPARE(gp->GSH[0], 481);
}

void TestTGP::resizeScalesHeights() {
  auto gp = FormChart(400, 481);
  gp->ReDraw();
  gp->resize(400, 719);  // A: 463 -> 701
  gp->ReDraw();
  QCOMPARE(gp->GSH[0], 348);
  QCOMPARE(gp->GSH[1], 174);
  QCOMPARE(gp->GSH[0] + gp->GSH[1] + gp->GSH[2], 701);
}

void TestTGP::techWindowsOutOfRange_data() {
  QTest::addColumn<int>("n");
  QTest::addRow("11") << 11;
  QTest::addRow("0") << 0;
  QTest::addRow("-1") << -1;
}

void TestTGP::techWindowsOutOfRange() {
  QFETCH(int, n);
  auto gp = FormChart(400, 481);
  gp->ReDraw();
  const Heights before = gp->GSH;
  gp->SetTechWindows(n);
  QCOMPARE(gp->TechWindows(), 3);
  QVERIFY(gp->GSH == before);
}

void TestTGP::deleteCurrentWindow() {
  auto gp = FormChart(400, 481);
  ChartWindow* w1 = gp->GS[1].get();
  ChartWindow* w2 = gp->GS[2].get();
  // The price window is never deleted.
  gp->DelCurWin();
  QCOMPARE(gp->TechWindows(), 3);
  QVERIFY(gp->SetCurWin(2));
  QVERIFY(!gp->SetCurWin(4));
  QCOMPARE(gp->CURGS, 1);
  gp->DelCurWin();
  QCOMPARE(gp->TechWindows(), 2);
  QCOMPARE(gp->GS[1].get(), w2);
  QCOMPARE(gp->GS[2].get(), w1);  // kept, with its formula, below the visible ones
  QCOMPARE(w1->pgs, gp->FGsList.GetStr("VOL"));
  QVERIFY(gp->GS[1]->CurGS);
  QVERIFY(!w1->CurGS);
  gp->ReDraw();
  QCOMPARE(gp->GSH[0] + gp->GSH[1], 463);
}

void TestTGP::feedShowsNewestBars() {
  auto gp = FormChart(470, 300);  // plot 400
  gp->ReDraw();
  FeedChart(*gp, WaveBars(1000));
  QCOMPARE(gp->LeftBar(), 920);
  QCOMPARE(gp->GetShowCount(), 80);
  QCOMPARE(gp->GetDataLength(), 1000);
  // The windows ran on the new bars.
  QCOMPARE(gp->K_Main->check("ma1")->len, 1000);
  QCOMPARE(gp->GS[1]->check("mavol1")->len, 1000);
  // Widening keeps the newest bar at the right edge.
  gp->resize(570, 300);
  gp->ReDraw();
  QCOMPARE(gp->LeftBar(), 900);
  QCOMPARE(gp->LeftBar() + gp->GetShowCount(), 1000);
}

void TestTGP::scaleHalvesWhenFewBarsFit() {
  auto gp = FormChart(85, 300);  // plot 15: 3 bars at scale 5
  gp->ReDraw();
  FeedChart(*gp, WaveBars(50));
  QCOMPARE(gp->Scale(), 2.0);
  QCOMPARE(gp->GetShowCount(), 7);
}

void TestTGP::failingFormulaReportsError() {
  auto gp = FormChart(470, 300);
  gp->SetWFCString(2, "X:MA(C,3);");
  QSignalSpy errors(gp.get(), &TGP::OnError);
  FeedChart(*gp, WaveBars(30));
  QCOMPARE(errors.count(), 0);
  QVERIFY(!gp->SetWFCString(1, "X:MA(C,YY);"));
  QCOMPARE(errors.count(), 1);
  FeedChart(*gp, WaveBars(31));
  QCOMPARE(errors.count(), 2);
  QVERIFY(errors.last().at(1).toString().contains("YY", Qt::CaseInsensitive));
  // The others still ran and the paint went on.
  QCOMPARE(gp->K_Main->check("ma1")->len, 31);
  QVERIFY(!gp->Cache().isNull());
  // Unknown catalogue names change nothing.
  const std::string before = gp->GS[2]->pgs;
  QVERIFY(!gp->SetWFCZY(2, "NO_SUCH_FORMULA"));
  QCOMPARE(gp->GS[2]->pgs, before);
  QVERIFY(!gp->SetWFCString(10, "X:C;"));
  QVERIFY(!gp->SetWFCCurString(""));
}

void TestTGP::formulaFiles() {
  TempDir dir;
  auto gp = FormChart(470, 300);
  FeedChart(*gp, WaveBars(40));
  RecordingPrompter prompter;
  gp->SetPrompter(&prompter);
  QSignalSpy errors(gp.get(), &TGP::OnError);
  const auto good = dir.write("good.wfc", EncodeFormulaFile("TECHNAME:=MINE;M:MA(C,4);"));
  QVERIFY(gp->SetWFCFile(1, good.string()));
  QCOMPARE(QString::fromStdString(gp->GS[1]->TechNameUpper()), QString("MINE"));
  QCOMPARE(gp->GS[1]->check("m")->len, 40);
  // A file that does not translate: the message box, the error event, and
  // the window keeps what it ran before.
  const auto bad = dir.write("bad.wfc", EncodeFormulaFile("M:MA(C,4;"));
  QVERIFY(!gp->SetWFCFile(1, bad.string()));
  QCOMPARE(prompter.entries().size(), size_t(1));
  QCOMPARE(QString::fromStdString(prompter.entries()[0].kind), QString("error"));
  QCOMPARE(errors.count(), 1);
  QCOMPARE(QString::fromStdString(gp->GS[1]->TechNameUpper()), QString("MINE"));
  QVERIFY(!gp->SetWFCFile(-3, good.string()));
  // The current window of the time-share mode is FS_Main (without bars its
  // run fails, but the formula is in place).
  gp->SetShowFs(true);
  gp->SetWFCCurFile(good.string());
  QCOMPARE(gp->FS_Main->pgs, std::string("TECHNAME:=MINE;M:MA(C,4);"));
  QCOMPARE(gp->FS_Main->FFileName, good.string());
}

void TestTGP::hiddenCodeInTitles() {
  auto gp = FormChart(470, 300);
  gp->SetStkName("平安银行");
  gp->ReDraw();
  QCOMPARE(QString::fromStdString(gp->K_Main->StkName), QString("平安银行"));
  gp->SetShowCode(false);
  QCOMPARE(QString::fromStdString(gp->K_Main->StkName), QString("已隐藏"));
  QCOMPARE(QString::fromStdString(gp->K_Main->StkLabel), QString("已隐藏"));
  QCOMPARE(QString::fromStdString(gp->FS_Main->StkName), QString("已隐藏"));
}

void TestTGP::smartAddCandle_data() {
  QTest::addColumn<int>("period");
  QTest::addColumn<QList<double>>("stamps");  // date, time per base bar
  QTest::addColumn<QList<double>>("expect");  // bars, last date, last time, last open, high, low, vol
  // Base bars: open 10 + k, high 12 + k, low 9 - k, close 11 + k, vol 100 (k + 1).
  QTest::addRow("five minutes: 09:31 opens the 09:35 bar")
      << int(TWeekStyle::wsMin5) << QList<double>{20231117, 931} << QList<double>{1, 20231117, 935, 10, 12, 9, 100};
  QTest::addRow("09:32 joins it with its own stamp")
      << int(TWeekStyle::wsMin5) << QList<double>{20231117, 931, 20231117, 932}
      << QList<double>{1, 20231117, 932, 10, 13, 8, 200};
  QTest::addRow("09:36 opens the next bar")
      << int(TWeekStyle::wsMin5) << QList<double>{20231117, 931, 20231117, 936}
      << QList<double>{2, 20231117, 940, 11, 13, 8, 200};
  QTest::addRow("a week: Monday to Sunday share Friday's key")
      << int(TWeekStyle::wsWeek) << QList<double>{20231113, 0, 20231119, 0}
      << QList<double>{1, 20231119, 0, 10, 13, 8, 200};
  QTest::addRow("a damaged stamp is a bar of its own")
      << int(TWeekStyle::wsMin5) << QList<double>{20231117, 931, 20231117, 2599, 20231117, 2599}
      << QList<double>{3, 20231117, 2599, 12, 14, 7, 300};
}

void TestTGP::smartAddCandle() {
  QFETCH(int, period);
  QFETCH(QList<double>, stamps);
  QFETCH(QList<double>, expect);
  auto gp = FormChart(470, 300);
  gp->SetZhouQi(static_cast<TWeekStyle>(period));
  for (int k = 0; k * 2 < stamps.size(); ++k) {
    gp->SMartAddCandle(stamps[2 * k], stamps[2 * k + 1], 10 + k, 12 + k, 9 - k, 11 + k, 100 * (k + 1), 1000, 0, 0);
  }
  QCOMPARE(gp->GetDataLength(), static_cast<int>(expect[0]));
  QCOMPARE(Last(*gp, "date"), expect[1]);
  QCOMPARE(Last(*gp, "time"), expect[2]);
  QCOMPARE(Last(*gp, "open"), expect[3]);
  QCOMPARE(Last(*gp, "high"), expect[4]);
  QCOMPARE(Last(*gp, "low"), expect[5]);
  QCOMPARE(Last(*gp, "vol"), expect[6]);
  QCOMPARE(gp->K_Main->check("date")->len, gp->GetDataLength());
}

void TestTGP::addAndReaddCandle() {
  auto gp = FormChart(470, 300);
  gp->AddCandle(20240102, 0, 10, 11, 9, 10.5, 100, 1000, 3, 4);
  gp->AddCandle(20240103, 0, 10.5, 12, 10, 11.5, 200, 2000, 5, 6);
  QCOMPARE(gp->GetDataLength(), 2);
  QCOMPARE(Last(*gp, "advance"), 5.0);
  QCOMPARE(Last(*gp, "amount"), 2000.0);
  gp->AddTick(11.5, 2000, 200, 931);
  gp->ReaddCandle(20240103, 0, 10.5, 12.5, 10, 12.2, 250, 2500, 5, 6);
  QCOMPARE(gp->GetDataLength(), 2);
  QCOMPARE(Last(*gp, "close"), 12.2);
  QCOMPARE(Last(*gp, "high"), 12.5);
  QCOMPARE(gp->FS_GetLast("close"), 12.2);
  QCOMPARE(gp->FS_GetLast("vol"), 250.0);
  QCOMPARE(gp->FS_Main->check("close")->len, 1);
  QCOMPARE(QString::fromStdString(gp->GetLastDate()), QString("20240103-0"));
  // The formulas ran on each candle.
  QCOMPARE(gp->K_Main->check("ma1")->len, 2);
}

void TestTGP::clearDataKeepsFormulas() {
  auto gp = FormChart(470, 300);
  FeedChart(*gp, WaveBars(50));
  gp->SetPrevClose(20);
  gp->DYNAINFO->value[7] = 5;
  gp->ClearData();
  QCOMPARE(gp->GetDataLength(), 0);
  QCOMPARE(gp->PrevClose(), kEmptyValue);
  QCOMPARE(gp->DYNAINFO->value[7], 0.0f);
  QCOMPARE(gp->CURGS, 1);
  QVERIFY(gp->GS[1]->CurGS && !gp->K_Main->CurGS);
  QVERIFY(gp->K_Main->LineName.empty());
  QVERIFY(!gp->K_Main->pg1.empty());
  // Fed again, the same formulas draw again.
  FeedChart(*gp, WaveBars(40));
  QCOMPARE(gp->K_Main->check("ma1")->len, 40);
  QVERIFY(!gp->K_Main->LineName.empty());
}

void TestTGP::stockInfoRecords() {
  auto gp = FormChart(470, 300);
  TStockinfo info;
  info.GP.code = "600000";
  info.GP.Name = std::string("\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", 8);  // 浦发银行 in GB18030
  info.FMARK = 1;
  info.INFO.last = 10;
  info.INFO.prize = 11;
  info.INFO.highest = 11.5;
  info.INFO.lowest = 10;
  info.Zu.Day2 = 20231231;
  info.Zu.LTG = 2;
  info.Zu.Zl[0] = 4;
  info.Zu.Zl[15] = 8;
  info.Quan.assign(TStockinfo::kQuanSize, '\0');
  // One dividend record: Mode 1 on 2023-07-10, 5.0 cash per 10 shares.
  const unsigned char record[21] = {1, 0x36, 0xB2, 0x34, 0x01, 0, 0, 0xA0, 0x40};
  info.Quan.replace(0, 21, reinterpret_cast<const char*>(record), 21);
  gp->SetStockInfo(info);
  QCOMPARE(QString::fromStdString(gp->StkName()), QString("浦发银行"));
  QCOMPARE(QString::fromStdString(gp->StkLabel()), QString("600000"));
  const auto& dyna = gp->K_Main->FDYNAINFO->value;
  QCOMPARE(dyna[3], 10.0f);
  QCOMPARE(dyna[7], 11.0f);
  QCOMPARE(dyna[12], 1.0f);
  QCOMPARE(dyna[13], 0.15f);
  QCOMPARE(dyna[14], 10.0f);
  const auto& fin = gp->GS[3]->FFINANCE->value;
  QCOMPARE(fin[0], 40000.0f);
  QCOMPARE(fin[7], 20000.0f);
  QCOMPARE(fin[33], 0.0f);  // no months in Zl[29]: no division by zero
  QCOMPARE(fin[40], 11.0f * 20000.0f);
  QCOMPARE(gp->GS[4]->FStockInfo->FMARK, 1);
  QVERIFY(gp->K_Main->FQuan != nullptr);
  QCOMPARE(gp->K_Main->FQuan->front().date, 20230710);
  QCOMPARE(gp->K_Main->FQuan->front().money, 5.0f);
  QCOMPARE(gp->K_Main->FQuan->size(), size_t(41));
  // A quote without a price changes nothing.
  TTDX_PKBASE none;
  none.last = 99;
  gp->SetDynainfo(none);
  QCOMPARE(dyna[3], 10.0f);
}

void TestTGP::adjustmentSurvivesAFeed() {
  auto gp = FormChart(470, 300);
  Bars b = WaveBars(30);
  TStockQuan split;
  split.Mode = 1;
  split.date = static_cast<int32_t>(b.date[20]);
  split.Number = 10;  // 10 bonus shares per 10: prices before halve
  gp->SetQuan({split});
  FeedChart(*gp, b);
  gp->SetWFCString(0, "M1:=INPUT(2,100,5,7);MA1:MA(CLOSE,M1);");
  QVERIFY(gp->K_Main->Run("9,"));  // the user's parameter, not the formula's 7
  const std::string params = gp->K_Main->ParamText();
  QCOMPARE(params, std::string("9,"));
  gp->SetQuanStyle(TQuanStyle::qsBefore);
  const double adjusted = gp->K_Main->check("close")->value[0];
  QCOMPARE(adjusted, static_cast<double>(static_cast<float>(b.close[0]) / 2.0f));
  QCOMPARE(gp->K_Main->ParamText(), params);
  // A bar fed while the adjustment is in force joins the raw prices; the
  // old bars are adjusted once, not twice.
  gp->AddONE("close", false, true, 22.0);
  QCOMPARE(gp->K_Main->check("close")->value[0], adjusted);
  QCOMPARE(gp->K_Main->check("close")->value[29], 22.0);
  gp->SetQuanStyle(TQuanStyle::qsNone);
  QCOMPARE(gp->K_Main->check("close")->value[0], b.close[0]);
}

void TestTGP::replayHandOver() {
  TempDir dir;
  QuoteGenOptions opt;
  opt.days = 400;
  std::string error;
  const auto file = dir.path() / "600000.TXT";
  QVERIFY(WriteQuoteFile(file, opt, &error));
  Tstock stock;
  stock.fileName = file.string();
  stock.FQSMS = 0;
  stock.FQSCount = 300;
  QVERIFY(stock.sjload());
  auto gp = FormChart(470, 300);
  gp->ReDraw();
  double real = 0;
  QVERIFY(ShowBars(*gp, stock, 0, &real));
  QCOMPARE(gp->GetDataLength(), 301);
  Price cur;
  QVERIFY(stock.GetCurValue(&cur));
  QCOMPARE(real, cur.Sps);
  // Reveal phase 0: the newest bar is its open only.
  QCOMPARE(Last(*gp, "close"), cur.Spk);
  QCOMPARE(Last(*gp, "high"), cur.Spk);
  QCOMPARE(Last(*gp, "vol"), cur.Scjl);
  QVERIFY(!gp->ShowBar3d());
  QCOMPARE(gp->LeftBar(), 301 - 80);
  QCOMPARE(gp->K_Main->check("ma1")->len, 301);
  stock.Next();
  QVERIFY(ShowBars(*gp, stock, 1, &real));
  QCOMPARE(gp->GetDataLength(), 302);
  QCOMPARE(Last(*gp, "close"), real);
  // Weekly bars of the same history.
  gp->SetZhouQi(TWeekStyle::wsWeek);
  QVERIFY(ShowBars(*gp, stock, 1));
  QVERIFY(gp->GetDataLength() < 100);
  // No table for quarters: the chart is left as it is.
  const int weeks = gp->GetDataLength();
  gp->SetZhouQi(TWeekStyle::wsJi);
  QVERIFY(!ShowBars(*gp, stock, 1));
  QCOMPARE(gp->GetDataLength(), weeks);
}

void TestTGP::redrawWithoutData() {
  auto gp = FormChart(470, 300);
  Tstock stock;
  RecordingPrompter prompter;
  bool alongside = false;
  QVERIFY(!RedrawChart(*gp, stock, 1, &prompter, [&] { alongside = true; }));
  QCOMPARE(prompter.texts(), std::vector<std::string>{"尚未载入！"});
  QVERIFY(!alongside);
  QVERIFY(!gp->FLock);
}

void TestTGP::cacheShowsTheStack() {
  auto gp = FormChart(600, 481);
  FeedChart(*gp, WaveBars(200));
  const QImage& img = gp->Cache();
  QCOMPARE(img.size(), QSize(600, 481));
  const QColor maroon(128, 0, 0);
  // Each window's top edge where the layout puts it.
  int y = 0;
  for (int i = 0; i < 3; ++i) {
    QVERIFY2(Same(img.pixel(300, y), maroon), Hex(img.pixel(300, y)).c_str());
    y += gp->GSH[static_cast<size_t>(i)];
  }
  // The tab strip: the selected category tab, and the green rest of a strip
  // too narrow for all tabs.
  const int top = 481 - 18;
  QVERIFY(Same(img.pixel(2, top + 2), QColor(80, 80, 80)));
  QVERIFY(Same(img.pixel(600 - 4, top + 9), QColor(0, 128, 0)));
  // Candles in the price window, in its plot.
  const QRect plot(gp->K_Main->FRect.Left, gp->K_Main->FRect.Top, gp->K_Main->FRect.Right - gp->K_Main->FRect.Left,
                   gp->K_Main->FRect.Bottom - gp->K_Main->FRect.Top);
  QVERIFY(Count(img, plot, QColor(0, 255, 255)) > 50);
  QVERIFY(Count(img, plot, QColor(255, 0, 0)) > 50);
  // The current window's marker fills its left strip (labels and the last
  // close's box sit on it).
  QVERIFY(Count(img, QRect(2, 0, 1, gp->GSH[0]), QColor(24, 24, 24)) > gp->GSH[0] / 2);
  QCOMPARE(Count(img, QRect(2, gp->GSH[0], 1, gp->GSH[1]), QColor(24, 24, 24)), 0);
}

void TestTGP::timeSharePaint() {
  auto gp = FormChart(600, 450);
  gp->SetWFCString(-1, "收盘价:CLOSE,COLORWHITE;");
  gp->SetWFCString(-2, "VOLUME:VOL,VOLSTICK;");
  gp->SetShowFs(true);
  gp->SetPrevClose(10);
  gp->SetFsAll(true);
  std::vector<double> time, close, vol, amount;
  for (int i = 0; i < 120; ++i) {
    time.push_back(930 + i % 30 + (i / 30) * 100);
    close.push_back(10 + 0.01 * (i % 17));
    vol.push_back(100 + i);
    amount.push_back(close.back() * vol.back());
  }
  gp->Fs_AddALL("time", time.data(), 120, false);
  gp->Fs_AddALL("close", close.data(), 120, false);
  gp->Fs_AddALL("amount", amount.data(), 120, false);
  gp->Fs_AddALL("vol", vol.data(), 120, true);
  QCOMPARE(gp->FSH, 300);
  QCOMPARE(gp->VOLH, 150);
  QCOMPARE(gp->FS_Main->MinValue, 10 - 0.16);
  QCOMPARE(gp->FS_Main->MAXValue, 10.16);
  QCOMPARE(gp->FS_VOL->FRect.Top, 300);  // no title in the volume window
  QCOMPARE(gp->GetLast("close"), close.back());
  QVERIFY(Same(gp->Cache().pixel(300, 300), QColor(128, 0, 0)));
}

// The market-index series come from the program folder the chart was
// given, in every window, and in the companions a window makes later; the
// working directory holds another file that must not be read.
void TestTGP::marketIndexFromTheProgramFolder() {
  TempDir home, elsewhere;
  constexpr int n = 40;
  home.write("399001.bin", IndexFile(n, 3000));
  elsewhere.write("399001.bin", IndexFile(n, 9000));
  WorkingDirectory cwd(elsewhere.path());
  auto gp = FormChart(470, 300);
  gp->SetProgramFolder(home.path());
  const Bars bars = WaveBars(n);
  FeedChart(*gp, bars);
  gp->Fs_AddALL("close", bars.close.data(), n, true);
  auto lastIndexClose = [](ChartWindow& w) {
    const Tbian* c = w.check("indexc");
    return c != nullptr && c->len > 0 ? c->value[c->len - 1] : kEmptyValue;
  };
  for (int i = -2; i < TGP::kWindows; ++i) {
    QVERIFY2(lastIndexClose(*gp->WindowAt(i)) == 3000 + n - 1, qPrintable(QString("window %1").arg(i)));
  }
  ChartWindow later(*gp->GS[2]);
  QCOMPARE(lastIndexClose(later), double(3000 + n - 1));
  // A window's formula reads the same series.
  QVERIFY(gp->SetWFCString(1, "X:INDEXC;"));
  QCOMPARE(gp->GS[1]->check("x")->value[n - 1], double(3000 + n - 1));
}

QTEST_MAIN(TestTGP)
#include "tst_tgp.moc"
