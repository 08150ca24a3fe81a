// The chart's exports: the report and the table of a window (whole texts of a
// small window, counts of a 120-bar one), the "@" temporaries in and out,
// the whole picture (JPEG whatever the name, no tab strip, no cross-hair),
// the window picture, the screen image and the clipboard, and the popup
// menu's commands with their file names and messages.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/fileopener.h"
#include "chart/tgp.h"
#include "chart/windowexport.h"
#include "formula/barfeed.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

std::unique_ptr<TGP> FormChart(int width, int height) {
  auto gp = std::make_unique<TGP>();
  gp->resize(width, height);
  gp->ApplyFormValues();
  return gp;
}

std::string Slurp(const std::filesystem::path& p) {
  std::string s;
  ReadWholeFile(p, &s);
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      out.push_back(text.substr(from));  // a line without CR LF: shows as a fault
      break;
    }
    out.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return out;
}

size_t CountOf(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + part.size())) ++n;
  return n;
}

// Four bars with an empty raw value (vol of bar 2) and an empty computed one
// (the first bar of a two-bar average), a temporary, and a plain result.
void SmallWindow(ChartWindow& w) {
  const double date[] = {20240102, 20240103, 20240104, 20240105};
  const double close[] = {10, 11, 12.5, 13};
  const double vol[] = {1000, kEmptyValue, 1200, 1300};
  w.AddAll("date", date, 4);
  w.AddAll("close", close, 4);
  w.AddAll("vol", vol, 4);
  QVERIFY(w.SetProgText("@T:=REF(CLOSE,1);\nA:@T+1;\nB:MA(CLOSE,2);", ""));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return Utf8ToGb18030(s);
}

// A picture decoded from a file's bytes, whatever its name says.
QImage Decode(const std::string& bytes, const char* format) {
  return QImage::fromData(QByteArray::fromStdString(bytes), format).convertToFormat(QImage::Format_RGB32);
}

struct OpenedFiles {
  OpenedFiles() {
    SetFileOpener([this](const QString& path) { paths.push_back(path.toStdString()); });
  }
  ~OpenedFiles() { SetFileOpener({}); }
  std::vector<std::string> paths;
};

}  // namespace

class TestExports : public QObject {
  Q_OBJECT

 private slots:
  void textsOfASmallWindow();
  void textsOfA120BarWindow();
  void windowWithoutData();
  void seriesShorterThanTheData();
  void numbersAsPrintfWritesThem();
  void menuTextCommands_data();
  void menuTextCommands();
  void unwritableTexts();
  void wholePictureIsJpegWithoutTabsOrCrossHair();
  void windowPictureIsTheWindowWithoutCrossHair();
  void timeShareWindowPicture();
  void screenImageAndClipboard();
  void unwritablePicture();
};

void TestExports::textsOfASmallWindow() {
  ChartWindow w;
  SmallWindow(w);
  // The header widths are counted in the file's GB18030 bytes: "序号" fills
  // "%-4s" and the dash line is as long as the header in those bytes.
  const std::string report = Joined({
      "@T:=REF(CLOSE,1)",
      "A:BIAO(@T,+,1)",
      "B:MA(CLOSE,2)",
      std::string(131, '-'),
      "序号|                date|               close|                 vol|                  @t|                   a|"
      "                   b|",
      "1     |     20240102.000000|           10.000000|         1000.000000|           10.000000|           11.000000|"
      "                    |",
      "2     |     20240103.000000|           11.000000|    -10000000.000000|           10.000000|           11.000000|"
      "           10.500000|",
      "3     |     20240104.000000|           12.500000|         1200.000000|           11.000000|           12.000000|"
      "           11.750000|",
      "4     |     20240105.000000|           13.000000|         1300.000000|           12.500000|           13.500000|"
      "           12.750000|",
  });
  QCOMPARE(WindowReportText(w), report);

  const std::string table = Joined({
      "序号    ,date    ,close   ,vol     ,a       ,b       ,",
      "1,20240102.000,10.000,1000.000,11.000  ,        ,",
      "2,20240103.000,11.000,        ,11.000  ,10.500  ,",
      "3,20240104.000,12.500,1200.000,12.000  ,11.750  ,",
      "4,20240105.000,13.000,1300.000,13.500  ,12.750  ,",
  });
  QCOMPARE(WindowTableText(w, false), table);
  const std::string tableAll = Joined({
      "序号    ,date    ,close   ,vol     ,@t      ,a       ,b       ,",
      "1,20240102.000,10.000,1000.000,10.000  ,11.000  ,        ,",
      "2,20240103.000,11.000,        ,10.000  ,11.000  ,10.500  ,",
      "3,20240104.000,12.500,1200.000,11.000  ,12.000  ,11.750  ,",
      "4,20240105.000,13.000,1300.000,12.500  ,13.500  ,12.750  ,",
  });
  QCOMPARE(WindowTableText(w, true), tableAll);

  // The window's operations write exactly these bytes.
  TempDir dir;
  QVERIFY(w.SaveToFile((dir.path() / "r.txt").string()));
  QVERIFY(w.SaveToExcel((dir.path() / "t.csv").string(), true));
  QCOMPARE(Slurp(dir.path() / "r.txt"), report);
  QCOMPARE(Slurp(dir.path() / "t.csv"), tableAll);
}

void TestExports::textsOfA120BarWindow() {
  auto gp = FormChart(640, 480);
  FeedChart(*gp, WaveBars(120));
  QVERIFY(gp->SetWFCString(1, "@D:=CLOSE-REF(CLOSE,1);\nM10:MA(CLOSE,10);\nS:SUM(@D,5);"));
  QVERIFY(gp->SetCurWin(2));
  ChartWindow* w = gp->CurrentWindow();
  const Tbian* m10 = w->NameBian().Find("m10");
  QVERIFY(m10 != nullptr);
  int empty = 0;
  for (int i = 0; i < m10->len; ++i) empty += IsEmptyValue(m10->value[static_cast<size_t>(i)]);
  QCOMPARE(empty, 9);  // the average's warm-up

  const std::vector<std::string> report = Lines(Gb18030ToUtf8(WindowReportText(*w)));
  const size_t program = w->pg1.size();
  QCOMPARE(report.size(), program + 2 + 120);
  QCOMPARE(report[program + 1].substr(0, 7), std::string("序号|"));
  QCOMPARE(report[program + 2].substr(0, 7), std::string("1     |"));
  QCOMPARE(report.back().substr(0, 7), std::string("120   |"));
  // 8 raw series and 4 computed ones in every row (the translator's own
  // temporary of REF among them); the warm-up's blanks.
  QCOMPARE(w->NameBian().size(), size_t{4});
  for (size_t r = program + 2; r < report.size(); ++r) QCOMPARE(CountOf(report[r], "|"), size_t{1 + 8 + 4});
  QCOMPARE(CountOf(Gb18030ToUtf8(WindowReportText(*w)), std::string(20, ' ') + "|"), size_t{9});

  const std::vector<std::string> table = Lines(Gb18030ToUtf8(WindowTableText(*w, false)));
  QCOMPARE(table.size(), size_t{121});
  QVERIFY(table[0].find("@d") == std::string::npos);
  for (const std::string& row : table) QCOMPARE(row.back(), ',');
  QCOMPARE(CountOf(table[1], ","), size_t{1 + 8 + 2});
  size_t blanks = 0;
  for (const std::string& row : table) blanks += CountOf(row, "        ,");
  QCOMPARE(blanks, size_t{9});
  const std::vector<std::string> tableAll = Lines(Gb18030ToUtf8(WindowTableText(*w, true)));
  QVERIFY(tableAll[0].find("@d      ,") != std::string::npos);
  QCOMPARE(CountOf(tableAll[1], ","), size_t{1 + 8 + 4});
}

void TestExports::windowWithoutData() {
  ChartWindow w;
  w.SetProgText("A:CLOSE;", "");
  QVERIFY(!w.pg1.empty());
  QCOMPARE(WindowTableText(w, false), Utf8ToGb18030("序号    ,\r\n"));
  const std::vector<std::string> report = Lines(WindowReportText(w));
  QCOMPARE(report.size(), w.pg1.size() + 2);
}

void TestExports::seriesShorterThanTheData() {
  // A raw series that ends early reads as empty past its end: the slots
  // beyond it belong to no bar and are never shown.
  ChartWindow w;
  const double close[] = {1, 2, 3};
  const double open[] = {5};
  w.AddAll("close", close, 3);
  Tbian* o = w.AddAll("open", open, 1);
  o->value[1] = 99;  // a stale slot
  QCOMPARE(Lines(Gb18030ToUtf8(WindowTableText(w, true)))[2], std::string("2,2.000,        ,"));
  QVERIFY(Lines(WindowReportText(w))[3].find("-10000000.000000|") != std::string::npos);
}

void TestExports::numbersAsPrintfWritesThem() {
  // Signs, rounding of halves and of binary neighbours, widths overflowing,
  // huge and tiny magnitudes: every cell as the documented printf format
  // gives it in the "C" locale.
  const std::vector<double> values = {0,      -0.0,   1.0005, 2.675,   -2.675, 0.0004999, 123456789.125,
                                      -1e-9,  1e20,   -3e15,  1e300,   5e-324, 9.9995,    1234567890123.5};
  ChartWindow w;
  w.AddAll("close", values.data(), static_cast<int>(values.size()));
  Tbian* result = w.AddBian("r", static_cast<int>(values.size()));
  std::copy(values.begin(), values.end(), result->value.begin());
  const std::vector<std::string> table = Lines(WindowTableText(w, true));
  const std::vector<std::string> report = Lines(WindowReportText(w));
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    const int row = static_cast<int>(i) + 1;
    QCOMPARE(table[i + 1], CFormat("%d,%.3f,%-8.3f,", row, v, v));
    QCOMPARE(report[i + 2], CFormat("%-6d|%20.6f|%20.6f|", row, v, v));
  }
}

void TestExports::menuTextCommands_data() {
  QTest::addColumn<int>("command");  // 0 report, 1 table, 2 table with temporaries
  QTest::addColumn<bool>("open");
  QTest::addColumn<QString>("suffix");
  QTest::addRow("report, opened") << 0 << true << ".txt";
  QTest::addRow("report, not opened") << 0 << false << ".txt";
  QTest::addRow("table, opened") << 1 << true << ".csv";
  QTest::addRow("table with temporaries") << 2 << false << ".csv";
}

void TestExports::menuTextCommands() {
  QFETCH(int, command);
  QFETCH(bool, open);
  QFETCH(QString, suffix);
  TempDir dir;
  RecordingPrompter prompter;
  OpenedFiles opened;
  auto gp = FormChart(640, 480);
  gp->SetProgramFolder(dir.path());
  gp->SetPrompter(&prompter);
  gp->SetStkLabel("600000");
  FeedChart(*gp, WaveBars(30));
  QVERIFY(gp->SetWFCString(1, "@D:=CLOSE-OPEN;\nM:MA(CLOSE,5);"));
  QVERIFY(gp->SetCurWin(2));
  prompter.clear();
  prompter.scriptAnswer(open);
  if (command == 0) gp->MenuSaveReport();
  if (command == 1) gp->MenuSaveTable(false);
  if (command == 2) gp->MenuSaveTable(true);

  const std::filesystem::path file =
      dir.path() / ("600000_日线_" + gp->CurrentWindow()->Ftechname + suffix.toStdString());
  QVERIFY2(std::filesystem::exists(file), file.c_str());
  const std::string bytes = Slurp(file);
  if (command == 0) QCOMPARE(bytes, WindowReportText(*gp->CurrentWindow()));
  if (command > 0) QCOMPARE(bytes, WindowTableText(*gp->CurrentWindow(), command == 2));
  QCOMPARE(prompter.entries().size(), size_t{1});
  QCOMPARE(prompter.entries()[0].kind, std::string("ask"));
  QCOMPARE(prompter.entries()[0].text, std::string("导出成功,是否打开此文件?"));
  QCOMPARE(opened.paths, open ? std::vector<std::string>{file.string()} : std::vector<std::string>{});
}

void TestExports::unwritableTexts() {
  TempDir dir;
  RecordingPrompter prompter;
  OpenedFiles opened;
  auto gp = FormChart(640, 480);
  gp->SetPrompter(&prompter);
  gp->SetProgramFolder(dir.path() / "gone");
  FeedChart(*gp, WaveBars(30));
  std::filesystem::remove_all(dir.path() / "gone");
  prompter.clear();
  // The table's failure is its false alone; the report's is a file error.
  gp->MenuSaveTable(false);
  QVERIFY(prompter.entries().empty());
  QVERIFY(!gp->SaveToExcel((dir.path() / "gone" / "t.csv").string()));
  QVERIFY(prompter.entries().empty());
  gp->MenuSaveReport();
  QCOMPARE(prompter.entries().size(), size_t{1});
  QCOMPARE(prompter.entries()[0].kind, std::string("error"));
  QVERIFY(opened.paths.empty());

  // A failed save leaves the existing file as it was (here the place of
  // the temporary beside it is taken by a folder, so nothing can be written).
  const auto kept = dir.write("kept.csv", "old");
  std::filesystem::create_directories(dir.path() / "kept.csv.tmp~");
  QVERIFY(!gp->SaveToExcel(kept.string()));
  QCOMPARE(Slurp(kept), std::string("old"));
  QVERIFY(gp->SaveToExcel((dir.path() / "t.csv").string()));
  QCOMPARE(prompter.texts().back(), (dir.path() / "t.csv").string() + " 保存完成!");
}

void TestExports::wholePictureIsJpegWithoutTabsOrCrossHair() {
  TempDir dir;
  RecordingPrompter prompter;
  const Bars bars = WaveBars(200);
  auto plain = FormChart(640, 480);
  auto cursor = FormChart(640, 480);
  for (TGP* gp : {plain.get(), cursor.get()}) {
    gp->SetProgramFolder(dir.path());
    gp->SetPrompter(&prompter);
    gp->SetStkName("浦发");
    gp->SetStkLabel("600000");
    FeedChart(*gp, bars);
  }
  cursor->SetShowCursor(true);
  cursor->curx = 300;
  cursor->cury = 100;
  cursor->ReDraw();
  QVERIFY(cursor->Cache() != plain->Cache());  // the cross-hair shows on screen
  const int tabColour = 28;                     // the strip's shade of black
  QVERIFY(Same(cursor->Cache().pixel(320, 480 - 9), QColor(tabColour, tabColour, tabColour)));
  const Heights heights = cursor->GSH;

  prompter.clear();
  cursor->MenuSaveWholePicture();
  const std::filesystem::path file = dir.path() / "浦发_600000_ALL.BMP";
  QCOMPARE(prompter.texts(), std::vector<std::string>{"保存到:" + file.string()});
  const std::string bytes = Slurp(file);
  QVERIFY(bytes.size() > 2);
  QCOMPARE(static_cast<uint8_t>(bytes[0]), uint8_t{0xFF});
  QCOMPARE(static_cast<uint8_t>(bytes[1]), uint8_t{0xD8});

  // The same picture as a control that never showed the cross-hair: JPEG
  // encoding is deterministic, so equal pixels give equal bytes.
  const auto reference = dir.path() / "plain.jpg";
  QVERIFY(plain->SaveToBmpAll(reference.string()));
  QCOMPARE(bytes, Slurp(reference));
  const QImage picture = Decode(bytes, "JPEG");
  QCOMPARE(picture.size(), QSize(640, 480));
  // The windows reach the bottom: no tab strip there (quality 100 keeps the
  // colours within a few steps).
  const QColor bottom = picture.pixelColor(320, 480 - 9);
  QVERIFY2(!(std::abs(bottom.red() - tabColour) < 6 && std::abs(bottom.green() - tabColour) < 6), "tab strip shown");

  // The control's screen has its strip and window heights back; the
  // cross-hair is gone.
  QCOMPARE(cursor->GSH, heights);
  QVERIFY(cursor->ShowTab());
  QCOMPARE(cursor->curx, -1);
  QVERIFY(Same(cursor->Cache().pixel(320, 480 - 9), QColor(tabColour, tabColour, tabColour)));
  QCOMPARE(cursor->Cache(), plain->Cache());
}

void TestExports::windowPictureIsTheWindowWithoutCrossHair() {
  TempDir dir;
  RecordingPrompter prompter;
  auto gp = FormChart(640, 480);
  gp->SetProgramFolder(dir.path());
  gp->SetPrompter(&prompter);
  gp->SetStkName("浦发");
  gp->SetStkLabel("600000");
  FeedChart(*gp, WaveBars(200));
  QVERIFY(gp->SetCurWin(2));
  const QImage screen = gp->Cache().copy();  // no cross-hair yet
  const int top = gp->GSH[0], h = gp->GSH[1];
  const TRect plot = gp->GS[1]->FRect;

  gp->SetShowCursor(true);
  gp->curx = 300;
  gp->cury = top + 20;
  gp->ReDraw();
  prompter.clear();
  gp->MenuSaveWindowPicture();
  const std::filesystem::path file = dir.path() / "浦发_600000.BMP";
  QCOMPARE(prompter.texts(), std::vector<std::string>{"保存到:" + file.string()});
  const std::string bytes = Slurp(file);
  QCOMPARE(bytes.substr(0, 2), std::string("BM"));
  const QImage picture = Decode(bytes, "BMP");
  QCOMPARE(picture.size(), QSize(640, h));
  QCOMPARE(picture, screen.copy(0, top, 640, h));
  // The window still knows where it is in the control.
  QCOMPARE(gp->GS[1]->FRect.Top, plot.Top);
  QCOMPARE(gp->GS[1]->FRect.Bottom, plot.Bottom);
}

void TestExports::timeShareWindowPicture() {
  TempDir dir;
  auto gp = FormChart(640, 480);
  std::vector<double> price(60), vol(60);
  for (int i = 0; i < 60; ++i) {
    price[static_cast<size_t>(i)] = 10 + 0.05 * (i % 7);
    vol[static_cast<size_t>(i)] = 100 + i;
  }
  gp->SetPrevClose(10);
  gp->Fs_AddALL("close", price.data(), 60, false);
  gp->Fs_AddALL("vol", vol.data(), 60, true);
  gp->SetShowFs(true);
  const QImage screen = gp->Cache().copy();
  QVERIFY(gp->FSH > 0 && gp->VOLH > 0);
  const auto file = dir.path() / "fs.bmp";
  QVERIFY(gp->SaveToBmp(file.string()));
  QCOMPARE(Decode(Slurp(file), "BMP"), screen.copy(0, 0, 640, gp->FSH));
  gp->FCurWindow = gp->FS_VOL.get();
  QVERIFY(gp->SaveToBmp(file.string()));
  QCOMPARE(Decode(Slurp(file), "BMP").size(), QSize(640, gp->VOLH));
}

void TestExports::screenImageAndClipboard() {
  TempDir dir;
  auto gp = FormChart(320, 240);
  FeedChart(*gp, WaveBars(80));
  const auto file = dir.path() / "screen.bmp";
  QVERIFY(gp->BmpSaveToFile(file.string()));
  const std::string bytes = Slurp(file);
  QCOMPARE(bytes.substr(0, 2), std::string("BM"));
  QCOMPARE(static_cast<uint8_t>(bytes[28]), uint8_t{24});  // bits per pixel
  QCOMPARE(Decode(bytes, "BMP"), gp->Cache().convertToFormat(QImage::Format_RGB32));

  gp->BmpSaveToclipboard();
  const QImage copied = QGuiApplication::clipboard()->image();
  if (copied.isNull()) QSKIP("the platform keeps no clipboard");
  QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), gp->Cache().convertToFormat(QImage::Format_RGB32));
}

void TestExports::unwritablePicture() {
  TempDir dir;
  RecordingPrompter prompter;
  auto gp = FormChart(320, 240);
  gp->SetPrompter(&prompter);
  FeedChart(*gp, WaveBars(80));
  const QImage before = gp->Cache().copy();
  const std::string file = (dir.path() / "no" / "such" / "p.BMP").string();
  QVERIFY(!gp->SaveToBmpAll(file));
  QVERIFY(!gp->SaveToBmp(file));
  QVERIFY(!gp->BmpSaveToFile(file));
  QCOMPARE(prompter.entries().size(), size_t{3});
  for (const auto& e : prompter.entries()) QCOMPARE(e.kind, std::string("error"));
  QCOMPARE(gp->Cache(), before);
}

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
