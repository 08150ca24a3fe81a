// The chart's files: the raw-data file (its layout byte by byte, a round
// trip through a fresh control, files that are refused without touching the
// window), the configuration file shared by several controls, the window
// formula file, and the popup menu's raw-data commands.
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>
#include <limits>

#include "base/binaryio.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/chartconfig.h"
#include "chart/filechooser.h"
#include "chart/rawdatafile.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The object name is the key under "gs" in a shared configuration file. ApplyFormValues is called
// before any test uses the control.
std::unique_ptr<TGP> FormChart(const char* name = "gp") {
  auto gp = std::make_unique<TGP>();
  gp->setObjectName(QString::fromUtf8(name));
  gp->resize(640, 480);
  gp->ApplyFormValues();
  return gp;
}

// ReadWholeFile's result is ignored, so a missing file reads as empty text.
std::string Slurp(const std::filesystem::path& p) {
  std::string s;
  ReadWholeFile(p, &s);
  return s;
}

std::string Bytes(const BinaryWriter& w) { return std::string(w.data().begin(), w.data().end()); }

// Field writers for hand-made files.
void Magic(BinaryWriter& w, const char* letters = "KORVA") {
  for (int i = 0; i < 5; ++i) {
    w.u8(static_cast<uint8_t>(letters[i]));
    if (i < 4) w.u8(0);
  }
}
// The length field counts bytes, two per character, so "close" writes 10 and then five 16-bit
// units. This is only right for ASCII text.
void Ascii16(BinaryWriter& w, const std::string& s) {
  w.i32(static_cast<int32_t>(s.size() * 2));
  for (char c : s) w.u16(static_cast<uint16_t>(c));
}

// What a refused load must leave alone.
struct WindowState {
  int length = 0;
  double firstClose = 0;
  std::string program;
  double prevClose = 0;
  size_t results = 0;
  bool operator==(const WindowState&) const = default;
};
// The first close is read only when a close series exists and is 0 otherwise, so an empty window
// can also be captured.
WindowState StateOf(ChartWindow& w) {
  return {w.getdatalen(), w.check("close") != nullptr ? w.check("close")->value[0] : 0, w.GetProgText(), w.Prevclose,
          w.NameBian().size()};
}

// The configuration writer puts a UTF-8 BOM first, as checked at 727, and this strips it before
// parsing. Text that does not parse yields an empty object.
QJsonObject ReadJson(const std::filesystem::path& p) {
  std::string bytes = Slurp(p);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
}

}  // namespace

class TestChartFiles : public QObject {
  Q_OBJECT

 private slots:
  void rawDataLayout();
  void rawDataRoundTrip();
  void rawDataLettersAndOptionalClose();
  void badRawDataFiles_data();
  void badRawDataFiles();
  void rawDataBeyondCapacityAndNonFinite();
  void configSharedByTwoControls();
  void configPathSteps();
  void damagedConfig();
  void configMembersOfTheWrongKind();
  void missingConfig();
  void windowFormulaFile();
  void menuRawData();
};

// The layout is: the mark, the program text, the series count, then each series' name, value count
// and doubles. When hasPrevClose is set, one more double follows after all series.
void TestChartFiles::rawDataLayout() {
  RawData data;
  data.text = "A";
  data.series.push_back({"close", {1.5, 2.5}});
  data.hasPrevClose = true;
  data.prevClose = 9;
  BinaryWriter w;
  Magic(w);
  Ascii16(w, "A");
  w.i32(1);
  Ascii16(w, "close");
  w.i32(2);
  w.f64(1.5);
  w.f64(2.5);
  w.f64(9);
  const std::string expected = Bytes(w);
  // The first nine bytes pin down the mark's layout.
  QCOMPARE(expected.substr(0, 9), std::string("K\0O\0R\0V\0A", 9));
  // The encoder must produce exactly the hand-built bytes, and decoding them must give the fields
  // back.
  QCOMPARE(EncodeRawData(data), expected);

  RawData back;
  std::string error;
  QVERIFY2(DecodeRawData(expected, &back, &error), error.c_str());
  QCOMPARE(back.text, data.text);
  QCOMPARE(back.series.size(), size_t{1});
  QCOMPARE(back.series[0].name, std::string("close"));
  QCOMPARE(back.series[0].values, (std::vector<double>{1.5, 2.5}));
  QVERIFY(back.hasPrevClose);
  QCOMPARE(back.prevClose, 9.0);
}

// If reloading a file into a fresh control and saving it again gives identical bytes, the load and
// save together lose nothing.
void TestChartFiles::rawDataRoundTrip() {
  TempDir dir;
  auto a = FormChart();
  FeedChart(*a, WaveBars(120));
  // A Chinese comment and name: the texts travel as UTF-16.
  QVERIFY(a->SetWFCString(0, "{均线}MA5:MA(CLOSE,5);\nMA10:MA(CLOSE,10);"));
  a->SetPrevClose(19.75);
  const auto first = dir.path() / "a.bin", second = dir.path() / "b.bin";
  QVERIFY(a->DataToFile(first.string()));

  auto b = FormChart();
  QVERIFY(b->DataFromFile(first.string()));
  QVERIFY(b->DataToFile(second.string()));
  QCOMPARE(Slurp(second), Slurp(first));

  ChartWindow& from = *a->K_Main;
  ChartWindow& to = *b->K_Main;
  QCOMPARE(to.GetProgText(), from.GetProgText());
  QCOMPARE(to.Prevclose, 19.75);
  QCOMPARE(to.MainBian().size(), from.MainBian().size());
  // Only the first len values of each series are compared.
  for (size_t i = 0; i < from.MainBian().size(); ++i) {
    const Tbian& x = from.MainBian().at(i);
    const Tbian& y = to.MainBian().at(i);
    QCOMPARE(y.name, x.name);
    QCOMPARE(y.len, x.len);
    QVERIFY(std::equal(x.value.begin(), x.value.begin() + x.len, y.value.begin()));
  }
  // The formula ran on the loaded bars, and the companions see them too
  // (the volume window re-ran on them).
  QCOMPARE(to.GetLast("ma5"), from.GetLast("ma5"));
  // The companion window GS[1] sees all 120 loaded bars and has results of its own.
  QCOMPARE(b->GS[1]->getdatalen(), 120);
  QVERIFY(!b->GS[1]->NameBian().empty());

  // The loaded window let go of the instrument's records; the next
  // instrument's records reach it again.
  QVERIFY(to.FFINANCE == nullptr);
  TStockinfo info;
  // Quan is given its full kQuanSize length of zero bytes before the call.
  info.Quan.assign(TStockinfo::kQuanSize, '\0');
  b->SetStockInfo(info);
  QVERIFY(to.FFINANCE == b->FINANCE);
  QVERIFY(to.FDYNAINFO == b->DYNAINFO);
  QVERIFY(to.FIndex == b->Index);

  // A window without raw series writes nothing.
  auto empty = FormChart();
  // A control that was never fed has no raw series, so DataToFile fails and creates no file.
  QVERIFY(!empty->DataToFile((dir.path() / "c.bin").string()));
  QVERIFY(!std::filesystem::exists(dir.path() / "c.bin"));
}

// The mark's letters may be in any case and series names are stored in lower case. A file with no
// trailing double leaves Prevclose at 7.
void TestChartFiles::rawDataLettersAndOptionalClose() {
  TempDir dir;
  BinaryWriter w;
  Magic(w, "korva");  // the letters in any case
  Ascii16(w, "C:CLOSE;");
  w.i32(1);
  Ascii16(w, "CLOSE");  // names enter the store in lower case
  w.i32(3);
  for (double v : {1.0, 2.0, 3.0}) w.f64(v);
  const auto file = dir.write("x.bin", Bytes(w));  // no previous close
  ChartWindow win;
  win.Prevclose = 7;
  std::string error;
  QVERIFY2(win.DataFromFile(file.string(), &error), error.c_str());
  QCOMPARE(win.Prevclose, 7.0);
  QCOMPARE(win.getdatalen(), 3);
  // c is the formula's result C:CLOSE, so its last value is the last close, 3.
  QCOMPARE(win.GetLast("c"), 3.0);
}

// Each row holds the bytes of a bad file and a piece of text the error message must contain.
void TestChartFiles::badRawDataFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  auto file = [](const std::function<void(BinaryWriter&)>& body, const char* letters = "KORVA") {
    BinaryWriter w;
    Magic(w, letters);
    body(w);
    return QByteArray::fromStdString(Bytes(w));
  };
  // good is a valid body with one series of two values; the cut file below is built from it.
  auto good = [](BinaryWriter& w) {
    Ascii16(w, "C:CLOSE;");
    w.i32(1);
    Ascii16(w, "close");
    w.i32(2);
    w.f64(1);
    w.f64(2);
  };
  QTest::addRow("another mark") << file(good, "KORVB") << "no KORVA";
  // The second letter is followed by byte 1 instead of 0, so the zero bytes of the mark are
  // checked as well as its letters.
  QTest::addRow("a zero byte of the mark") << QByteArray("K\0O\1R\0V\0A\0\0\0\0", 13) << "no KORVA";
  QTest::addRow("shorter than the mark") << QByteArray("K\0O\0R", 5) << "no KORVA";
  QTest::addRow("negative text length") << file([](BinaryWriter& w) { w.i32(-2); }) << "negative";
  QTest::addRow("text beyond the file") << file([](BinaryWriter& w) {
    // The length 1 << 30 is checked against the two bytes that are left, not read.
    w.i32(1 << 30);
    w.u16('A');
  }) << "exceeds";
  QTest::addRow("odd text length") << file([](BinaryWriter& w) {
    // Three bytes cannot be whole 16-bit units.
    w.i32(3);
    w.u8('A');
    w.u8(0);
    w.u8('B');
    w.i32(0);
  }) << "odd";
  QTest::addRow("no series count") << file([](BinaryWriter& w) { Ascii16(w, "A"); }) << "ends before";
  QTest::addRow("negative series count") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    w.i32(-1);
  }) << "negative";
  QTest::addRow("series count beyond the file") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    // A count of 0x7FFFFFFF with only 8 bytes left is refused against the file's size.
    w.i32(0x7FFFFFFF);
    w.i32(0);
    w.i32(0);
  }) << "exceeds";
  // Every series here is well-formed and empty, so only the count limit can cause the refusal.
  QTest::addRow("more series than a window holds") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    w.i32(kMaxRawDataSeries + 1);
    for (int i = 0; i <= kMaxRawDataSeries; ++i) {
      Ascii16(w, "s" + std::to_string(i));
      w.i32(0);
    }
  }) << "limit";
  QTest::addRow("negative value count") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    w.i32(1);
    Ascii16(w, "close");
    w.i32(-5);
  }) << "negative";
  QTest::addRow("values beyond the file") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    w.i32(1);
    Ascii16(w, "close");
    // 0x20000000 times 8 is 2^32, which wraps to 0 in 32 bits; the size check must still find that
    // the values exceed the 8 bytes that are left.
    w.i32(0x20000000);  // 8 x this overflows 32 bits
    w.f64(1);
  }) << "exceeds";
  // The good file minus its last 3 bytes leaves the final double incomplete.
  QTest::addRow("cut inside the values") << QByteArray::fromStdString(
      file(good).toStdString().substr(0, static_cast<size_t>(file(good).size() - 3))) << "exceeds";
  QTest::addRow("odd name length") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    w.i32(1);
    w.i32(5);
    for (int i = 0; i < 5; ++i) w.u8('x');
    w.i32(0);
  }) << "odd";
  // close and CLOSE are the same name once lowered, so the second is a duplicate.
  QTest::addRow("a name twice") << file([](BinaryWriter& w) {
    Ascii16(w, "A");
    w.i32(2);
    Ascii16(w, "close");
    w.i32(0);
    Ascii16(w, "CLOSE");
    w.i32(0);
  }) << "twice";
}

// The same bytes go first through the window's loader and then through the control's. Each must
// fail and leave the window state and the companion's length unchanged, and the control must
// report an error through the prompter.
void TestChartFiles::badRawDataFiles() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  TempDir dir;
  RecordingPrompter prompter;
  auto gp = FormChart();
  gp->SetPrompter(&prompter);
  FeedChart(*gp, WaveBars(50));
  // A previous close is set so that a load that wrongly overwrote it would show in the state.
  gp->SetPrevClose(3);
  const WindowState before = StateOf(*gp->K_Main);
  const int companion = gp->GS[1]->getdatalen();
  const auto file = dir.write("bad.bin", bytes.toStdString());

  std::string error;
  QVERIFY(!gp->K_Main->DataFromFile(file.string(), &error));
  QVERIFY2(error.find(reason.toStdString()) != std::string::npos, error.c_str());
  QVERIFY(StateOf(*gp->K_Main) == before);
  QCOMPARE(gp->GS[1]->getdatalen(), companion);
  // The control's operation reports the reason.
  QVERIFY(!gp->DataFromFile(file.string()));
  QCOMPARE(prompter.entries().back().kind, std::string("error"));
  QVERIFY(StateOf(*gp->K_Main) == before);
}

void TestChartFiles::rawDataBeyondCapacityAndNonFinite() {
  // A series longer than a window holds is read up to the capacity, the
  // next series still read from its place; a value that is no number
  // enters as the empty value.
  RawData data;
  data.text = "A:CLOSE;";
  // The values are 0, 1, 2 and so on. Only the first kRawDataSeriesCapacity are kept, so the last
  // kept one is capacity minus 1. vol being read correctly afterwards shows the 50 extra values
  // are skipped.
  std::vector<double> longSeries(kRawDataSeriesCapacity + 50);
  for (size_t i = 0; i < longSeries.size(); ++i) longSeries[i] = static_cast<double>(i);
  data.series.push_back({"close", longSeries});
  data.series.push_back({"vol", {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 4}});
  data.hasPrevClose = true;
  // An infinite previous close also enters as kEmptyValue.
  data.prevClose = std::numeric_limits<double>::infinity();
  TempDir dir;
  const auto file = dir.write("long.bin", EncodeRawData(data));
  ChartWindow w;
  std::string error;
  QVERIFY2(w.DataFromFile(file.string(), &error), error.c_str());
  const Tbian* close = w.check("close");
  QCOMPARE(close->len, kRawDataSeriesCapacity);
  QCOMPARE(close->value[static_cast<size_t>(kRawDataSeriesCapacity - 1)], double(kRawDataSeriesCapacity - 1));
  const Tbian* vol = w.check("vol");
  QCOMPARE(vol->len, 3);
  QCOMPARE(vol->value[0], kEmptyValue);
  QCOMPARE(vol->value[1], kEmptyValue);
  QCOMPARE(vol->value[2], 4.0);
  QCOMPARE(w.Prevclose, kEmptyValue);
}

// Both controls save into set/shared.zb under "gs", each under its own object name. A save changes
// only its own entry, so a's third save leaves b's entry in place.
void TestChartFiles::configSharedByTwoControls() {
  TempDir dir;
  auto a = FormChart("gpA");
  auto b = FormChart("gpB");
  a->SetProgramFolder(dir.path());
  b->SetProgramFolder(dir.path());
  FeedChart(*a, WaveBars(40));
  FeedChart(*b, WaveBars(40));
  a->SetZhouQi(TWeekStyle::wsWeek);
  b->SetZhouQi(TWeekStyle::wsMin5);
  QVERIFY(a->SetWFCString(2, "{甲}A7:MA(CLOSE,7);"));
  QVERIFY(b->SetWFCString(9, "B9:MA(CLOSE,9);"));
  QVERIFY(a->saveConFig("shared"));
  QVERIFY(b->saveConFig("shared"));
  QVERIFY(a->saveConFig("shared"));  // saved again: b's entry stays

  const auto file = dir.path() / "set" / "shared.zb";
  const std::string bytes = Slurp(file);
  // The file starts with a UTF-8 BOM and is JSON indented by four spaces.
  QCOMPARE(bytes.substr(0, 3), std::string("\xEF\xBB\xBF"));
  QVERIFY(bytes.find("\n    \"gs\"") != std::string::npos);  // indented
  const QJsonObject gs = ReadJson(file).value("gs").toObject();
  QCOMPARE(gs.keys(), (QStringList{"gpA", "gpB"}));
  // The period is stored as its Ord under "zhouqi". A window's formula is stored under the window
  // number as a string key, such as "9".
  QCOMPARE(gs.value("gpA").toObject().value("zhouqi").toInt(), Ord(TWeekStyle::wsWeek));
  QCOMPARE(gs.value("gpB").toObject().value("9").toString(), QStringLiteral("B9:MA(CLOSE,9);"));

  // Fresh controls with the same names each read back only their own entry, and every one of
  // kWindows programs must match.
  auto c = FormChart("gpA");
  auto d = FormChart("gpB");
  for (TGP* gp : {c.get(), d.get()}) gp->SetProgramFolder(dir.path());
  QVERIFY(c->LoadConfig("shared"));
  QVERIFY(d->LoadConfig("shared"));
  QCOMPARE(c->ZhouQi(), TWeekStyle::wsWeek);
  QCOMPARE(d->ZhouQi(), TWeekStyle::wsMin5);
  for (int i = 0; i < TGP::kWindows; ++i) {
    QCOMPARE(c->GS[static_cast<size_t>(i)]->GetProgText(), a->GS[static_cast<size_t>(i)]->GetProgText());
    QCOMPARE(d->GS[static_cast<size_t>(i)]->GetProgText(), b->GS[static_cast<size_t>(i)]->GetProgText());
  }
}

void TestChartFiles::configPathSteps() {
  // Each '.', '/' or '\' of the path steps one object deeper, the
  // control's name included.
  TempDir dir;
  // The name "main.left" nests as gs, then main, then left.
  auto gp = FormChart("main.left");
  gp->SetProgramFolder(dir.path());
  QVERIFY(gp->saveConFig("dzq"));
  const QJsonObject root = ReadJson(dir.path() / "set" / "dzq.zb");
  QVERIFY(root.value("gs").toObject().value("main").toObject().value("left").toObject().contains("zhouqi"));
  // A name that steps to the parent folder is refused, and nothing is written outside set.
  QVERIFY(!gp->saveConFig("../escape"));
  QVERIFY(!std::filesystem::exists(dir.path() / "escape.zb"));
}

void TestChartFiles::damagedConfig() {
  TempDir dir;
  RecordingPrompter prompter;
  auto gp = FormChart("gp");
  gp->SetProgramFolder(dir.path());
  gp->SetPrompter(&prompter);
  gp->SetZhouQi(TWeekStyle::wsMonth);
  const std::string program = gp->GS[1]->GetProgText();
  // The three texts are truncated JSON, an array at the root, and a file holding only a BOM. Each
  // load fails, keeps the period and the programs, and gives exactly one warning.
  for (const char* text : {"{\"gs\": {\"gp\": {\"zhouqi\": 3, \"1\": \"X:CLOSE;\"", "[1, 2]", "\xEF\xBB\xBF"}) {
    dir.write("set/main.zb", text);
    prompter.clear();
    QVERIFY(!gp->LoadConfig("main"));
    QCOMPARE(gp->ZhouQi(), TWeekStyle::wsMonth);
    QCOMPARE(gp->GS[1]->GetProgText(), program);
    QVERIFY2(prompter.entries().size() == 1 && prompter.entries()[0].kind == "warning", text);
  }

  // Saving over a damaged file keeps it aside and writes a fresh one.
  const std::string damaged = "{\"gs\": {\"other\": ";
  dir.write("set/main.zb", damaged);
  prompter.clear();
  QVERIFY(gp->saveConFig("main"));
  // The damaged bytes are kept unchanged in main.zb.bad, and the fresh file carries the current
  // period.
  QCOMPARE(Slurp(dir.path() / "set" / "main.zb.bad"), damaged);
  QCOMPARE(prompter.entries().size(), size_t{1});
  QCOMPARE(prompter.entries()[0].kind, std::string("warning"));
  QCOMPARE(ReadJson(dir.path() / "set" / "main.zb").value("gs").toObject().value("gp").toObject().value("zhouqi").toInt(),
           Ord(TWeekStyle::wsMonth));
}

void TestChartFiles::configMembersOfTheWrongKind() {
  TempDir dir;
  auto gp = FormChart("gp");
  gp->SetProgramFolder(dir.path());
  gp->SetZhouQi(TWeekStyle::wsMonth);
  const std::string program1 = gp->GS[1]->GetProgText();
  // A period that names no period keeps the control's; a text that is no
  // string (or missing) leaves the window's program.
  dir.write("set/a.zb", R"({"gs": {"gp": {"zhouqi": 99, "0": "M1:MA(CLOSE,3);", "1": 5}}})");
  QVERIFY(gp->LoadConfig("a"));
  QCOMPARE(gp->ZhouQi(), TWeekStyle::wsMonth);
  QCOMPARE(gp->GS[0]->GetProgText(), std::string("M1:MA(CLOSE,3);"));
  QCOMPARE(gp->GS[1]->GetProgText(), program1);
  // A missing or non-numeric period reads as 0, the one-minute period.
  dir.write("set/b.zb", R"({"gs": {"gp": {"zhouqi": "week"}}})");
  QVERIFY(gp->LoadConfig("b"));
  QCOMPARE(gp->ZhouQi(), TWeekStyle::wsmin1);
  // Qt's parser drops a U+FEFF inside a member name; the member is found
  // by the name that is left, as it is after the next save.
  dir.write("set/c.zb", "{\"gs\": {\"\xEF\xBB\xBFgp\": {\"zhouqi\": 11}}}");
  QVERIFY(gp->LoadConfig("c"));
  // The period number 11 is read back here as wsWeek.
  QCOMPARE(gp->ZhouQi(), TWeekStyle::wsWeek);
}

// A missing file fails and keeps the period, yet the control still repaints. The cache is filled
// red first, so a pixel that is no longer red shows the repaint.
void TestChartFiles::missingConfig() {
  TempDir dir;
  auto gp = FormChart("gp");
  gp->SetProgramFolder(dir.path());
  gp->SetZhouQi(TWeekStyle::wsWeek);
  FeedChart(*gp, WaveBars(40));
  gp->FCache.fill(Qt::red);
  QVERIFY(!gp->LoadConfig("none"));
  QCOMPARE(gp->ZhouQi(), TWeekStyle::wsWeek);
  QVERIFY(gp->Cache().pixel(5, 5) != QColor(Qt::red).rgb());  // repainted all the same
}

// SaveWfcFile writes one window's formula to a file, and SetWFCFile loads it into another window,
// from 2 to 3. The formula then runs there, so its result d exists.
void TestChartFiles::windowFormulaFile() {
  TempDir dir;
  auto a = FormChart();
  FeedChart(*a, WaveBars(40));
  QVERIFY(a->SetWFCString(2, "{说明}\nK:MA(CLOSE,4);\nD:MA(K,3);"));
  const auto file = dir.path() / "3.zb";
  QVERIFY(a->SaveWfcFile(2, file.string()));
  auto b = FormChart();
  FeedChart(*b, WaveBars(40));
  QVERIFY(b->SetWFCFile(3, file.string()));
  QCOMPARE(b->GS[3]->GetProgText(), a->GS[2]->GetProgText());
  QVERIFY(b->GS[3]->NameBian().Find("d") != nullptr);
  // No window 12: nothing is written.
  QVERIFY(!a->SaveWfcFile(12, (dir.path() / "x.zb").string()));
  QVERIFY(!std::filesystem::exists(dir.path() / "x.zb"));
  // The time-share windows have numbers too.
  QVERIFY(a->SaveWfcFile(-2, (dir.path() / "vol.zb").string()));
  QVERIFY(std::filesystem::exists(dir.path() / "vol.zb"));
}

void TestChartFiles::menuRawData() {
  TempDir dir;
  RecordingPrompter prompter;
  auto gp = FormChart();
  gp->SetProgramFolder(dir.path());
  gp->SetPrompter(&prompter);
  gp->SetStkLabel("600000");
  FeedChart(*gp, WaveBars(60));
  QVERIFY(gp->SetWFCString(0, "M5:MA(CLOSE,5);"));
  // The current window is a companion, so the load below goes into it while still changing the raw
  // series the windows share.
  QVERIFY(gp->SetCurWin(2));
  prompter.clear();
  gp->MenuSaveRawData();
  // The saved file is named after the label and the period and is placed in the program folder;
  // its full path appears in the message.
  const auto saved = dir.path() / "600000_日线.bin";
  QCOMPARE(prompter.texts(), std::vector<std::string>{saved.string() + " 保存完成!"});
  QVERIFY(std::filesystem::exists(saved));

  // Another file, loaded through the open dialog into the current window (a
  // companion): the shared raw series change and every window runs again.
  auto other = FormChart();
  FeedChart(*other, WaveBars(80, 50));
  const auto otherFile = dir.path() / "other.bin";
  QVERIFY(other->GS[2]->DataToFile(otherFile.string()));
  FileRequest asked;
  QString answer = QString::fromStdString(otherFile.string());
  // The lambda stands in for the open dialog: it records the request and returns answer. It is
  // removed at the end so it does not outlive this test.
  SetFileChooser([&](QWidget*, const FileRequest& r) {
    asked = r;
    return answer;
  });
  prompter.clear();
  gp->MenuLoadRawData();
  QCOMPARE(asked.title, QStringLiteral("加载原始数据"));
  QCOMPARE(asked.filter, QStringLiteral("Data File (*.BIN)"));
  QCOMPARE(asked.defaultSuffix, QStringLiteral("bin"));
  QCOMPARE(asked.folder, QString::fromStdString(dir.path().string()));
  QVERIFY(prompter.entries().empty());
  QCOMPARE(gp->GetDataLength(), 80);
  QCOMPARE(gp->K_Main->GetLast("close"), other->K_Main->GetLast("close"));
  // K_Main's own formula ran on the new bars.
  const Tbian* close = other->K_Main->check("close");
  // The mean of closes 75 to 79 must equal m5's last value, which shows K_Main's formula ran again
  // on the loaded bars.
  double mean = 0;
  for (int i = 75; i < 80; ++i) mean += close->value[static_cast<size_t>(i)] / 5;
  QCOMPARE(gp->K_Main->GetLast("m5"), mean);

  // A file that is not one: the message, and the data stay.
  const auto bad = dir.write("bad.bin", "not raw data");
  answer = QString::fromStdString(bad.string());
  gp->MenuLoadRawData();
  // A file that is not raw data gives one failure message, and the 80 loaded bars stay.
  QCOMPARE(prompter.texts(), std::vector<std::string>{"加载:" + bad.string() + " 失败!"});
  QCOMPARE(gp->GetDataLength(), 80);

  // Cancelled: nothing happens.
  answer.clear();
  prompter.clear();
  gp->MenuLoadRawData();
  QVERIFY(prompter.entries().empty());
  SetFileChooser({});
}

QTEST_MAIN(TestChartFiles)
#include "tst_chartfiles.moc"
