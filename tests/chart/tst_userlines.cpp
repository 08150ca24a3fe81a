// User-drawn lines: the 544-byte record and the user-line file, placing
// lines with real mouse events, where stored lines land on the chart after
// scrolling, zooming, range and period changes (pixels read at the places
// the window's geometry gives), selecting and moving by body and handles,
// the pictures of every type, the text tool's dialog and the control's
// operations on lines.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "chart/addstrdialog.h"
#include "chart/dialogrunner.h"
#include "chart/tgp.h"
#include "chart/userlinerenderer.h"
#include "chart/xxline.h"
#include "formula/barfeed.h"
#include "market/weekstyle.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Orange is the colour the helpers give test lines. Pixel counts in the price band can then be
// read as the line's own: clearDeleteHide shows none there once lines are hidden or cleared.
// kOrangeQ is the same colour as a QColor for reading the cache.
constexpr TColor kOrange = RGBColor(255, 128, 0);
const QColor kOrangeQ(255, 128, 0);
// Lime is the colour of selection handles and of the ruler's text, both looked for by shade counts
// below.
const QColor kLime(0, 255, 0);

// A shown, focused control with 300 daily bars: the mouse handlers take
// moves only while the control has the focus.
struct Chart {
  // The order matters. The program folder is set before anything loads, the size is set before
  // ApplyFormValues lays out the windows, and the feed comes before show. Activation and focus
  // come last because moves reach the handlers only with focus. The final ReDraw makes FRect,
  // FLeftBar and the value range match the cache the tests read.
  Chart() {
    gp.SetProgramFolder(home.path());
    gp.resize(800, 600);
    gp.ApplyFormValues();
    FeedChart(gp, WaveBars(300));
    gp.show();
    gp.activateWindow();
    // A window that never becomes active only warns here, so a later test fails on mouse events
    // the control ignored rather than at construction.
    if (!QTest::qWaitForWindowActive(&gp)) qWarning("the chart did not become active");
    gp.setFocus();
    gp.ReDraw();
  }
  // Clears any dialog runner a test installed, so a lambda that captured that test's locals is not
  // called by a later test.
  ~Chart() { SetDialogRunner({}); }

  // Declared before gp, so it is destroyed after the control (members are destroyed in reverse
  // order) and the folder outlives it.
  TempDir home;
  TGP gp;
};

// Candle body width for a bar step of s pixels: s = 10 gives 8, s = 5 gives 4, s = 2 gives 2.
// PixelOf puts a bar's centre at half this width from the bar's left column.
double BodyOf(double s) { return s > 8 ? s - 2 : s > 2 ? s - 1 : s; }

// Where a stored anchor lands in the control: the bar's centre and the
// price's row in the window's last paint.
QPoint PixelOf(const TGP& gp, const ChartWindow& w, int bar, double price) {
  const double s = gp.Scale();
  // Column: with s = 5 and bar = FLeftBar + 10, this is Left + trunc(50 + 2) = Left + 52.
  const int x = w.FRect.Left + static_cast<int>(std::trunc(s * (bar - w.FLeftBar) + BodyOf(s) / 2));
  // Rows run from Top to Bottom - 1, so MinValue lands on Bottom - 1 and MAXValue on Top. With
  // range 10..30 over 200 rows, M = 10 rows per unit and price 25 sits 150 rows above Bottom - 1.
  const int plot = w.FRect.Bottom - 1 - w.FRect.Top;
  const double M = plot / (w.MAXValue - w.MinValue);
  const int y = w.FRect.Bottom - 1 - static_cast<int>(std::trunc((price - w.MinValue) * M));
  return QPoint(x, y);
}

// The value a stored line keeps for a control row (placing, step 6).
float PriceOfRow(const ChartWindow& w, int y) {
  // Divides by the full height Bottom - Top, not Bottom - 1 - Top as PixelOf does, so it is not
  // PixelOf's exact inverse. Tests use it only to compare stored prices, with the float rounding
  // the record keeps.
  return static_cast<float>(w.MAXValue - (y - w.FRect.Top) * (w.MAXValue - w.MinValue) /
                                             (w.FRect.Bottom - w.FRect.Top));
}

// A 3×3 neighbourhood absorbs the one-pixel difference between this helper's truncation and the
// painter's own.
bool Near(const QImage& img, QPoint p, const QColor& c) { return Count(img, QRect(p.x() - 1, p.y() - 1, 3, 3), c) > 0; }

// Windows stack from the top, so window i starts below the sum of the heights above it and spans
// the whole control width.
QRect Band(const TGP& gp, int i) {
  int y = 0;
  for (int k = 0; k < i; ++k) y += gp.GSH[static_cast<size_t>(k)];
  return QRect(0, y, gp.width(), gp.GSH[static_cast<size_t>(i)]);
}

// A line in the price window's current period, as a file or a caller would
// leave it.
XXLine& AddLine(TGP& gp, int type, std::array<int32_t, 3> bars, std::array<float, 3> prices) {
  // The line is pushed straight into the price window, bypassing the mouse. Fweek is the current
  // period because lines show only in the period they carry. The returned reference stays valid as
  // FLine grows, since each line lives in its own heap object.
  auto l = std::make_unique<XXLine>();
  l->FType = static_cast<uint8_t>(type);
  l->Fweek = gp.K_Main->ZhouQi;
  l->FPointCount = PointCountOf(type);
  l->FColor = kOrange;
  l->FLineWidth = 1;
  l->FFontSize = 9;
  l->FXX = bars;
  l->FYY = prices;
  gp.K_Main->FLine.push_back(std::move(l));
  return *gp.K_Main->FLine.back();
}

// A plain move before any press lets the control see the pointer and pick its current window
// first.
void Hover(TGP& gp, QPoint p) { QTest::mouseMove(&gp, p); }

// Two moves between press and release, so the handler sees the drag in progress and not only its
// end.
void Drag(TGP& gp, QPoint from, QPoint to) {
  Hover(gp, from);
  QTest::mousePress(&gp, Qt::LeftButton, {}, from);
  QTest::mouseMove(&gp, (from + to) / 2);
  QTest::mouseMove(&gp, to);
  QTest::mouseRelease(&gp, Qt::LeftButton, {}, to);
}

// The bytes of a record with every field set.
XXLine FullRecord() {
  XXLine l;
  l.FType = 9;
  l.Fweek = 10;
  l.fcode = "600000";
  l.fDate = 1.5;
  l.FName = "黄金分割";
  l.FColor = 0x00112233;
  l.FPointCount = 3;
  l.FLineType = 2;
  l.FLineWidth = 3;
  l.FFontSize = 12;
  l.FString = "text";
  l.nleft = 77;
  l.nprice = 12.5f;
  l.oldfxx = {1, 2, 3};
  l.FXX = {4, 5, 6};
  l.oldfyy = {1.25f, 2.5f, 3.75f};
  l.FYY = {10.5f, 11.5f, 12.5f};
  l.Bedit = true;
  l.Bvisual = true;
  for (int j = 0; j < 8; ++j) l.Frec[static_cast<size_t>(j)] = LineRect{10 * j, 10 * j + 1, 10 * j + 2, 10 * j + 3};
  l.Frec[7].Left = -5;
  l.nCtrPt = 5;
  l.FBody = LineRect{-1, -2, 300, 400};
  return l;
}

// Copies in the host's byte order. The hand-written bytes in recordLayout (for example 1.5 as 00 …
// F8 3F) are little-endian, so the comparisons assume a little-endian host.
std::string I32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// A string form of the encoded record, for byte compares and substr checks against file contents.
std::string RecordBytes(const XXLine& l) {
  const auto r = EncodeXXLine(l);
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

// An unopenable file reads as an empty string, since the stream iterator starts at its end.
std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies the rows its namesake
// fetches with QFETCH. The fixture Chart gives each case its own shown, focused control.
class TestUserLines : public QObject {
  Q_OBJECT

 private slots:
  // ---- the record and the file ----
  void recordLayout();
  void recordRoundTrip();
  void shortStringsClamped_data();
  void shortStringsClamped();
  void fileRoundTripByteForByte();
  void loadAppends();
  void badFilesRefused_data();
  void badFilesRefused();
  void controlSavesEveryWindow();

  // ---- placing and mapping ----
  void segmentStaysOnItsBars();
  void placingConfinedToPlot();
  void threeAnchorLine();
  void rulerLeavesNothing();
  void timeShareLineKeepsPoints();
  void textToolDialog_data();
  void textToolDialog();

  // ---- selecting and editing ----
  void bodyDragMovesBothAnchors();
  void handleFiveMovesOnlyBsPrice();
  void markersNeverMove();

  // ---- pictures ----
  void everyTypeDrawsOrNot_data();
  void everyTypeDrawsOrNot();
  void eighthsAtTheirRows();
  void rulerText();

  // ---- operations ----
  void clearDeleteHide();
  void changeStyleOfSelected();
  void leftLineMove();
  void selectAllAndDeleteKeys();
};

// ---- the record and the file ----------------------------------------------------

void TestUserLines::recordLayout() {
  // The expected record, written at the documented offsets onto zeros.
  std::string expected(kXXLineSize, '\0');
  // Writes bytes over zeros at an offset. Bytes no field claims stay zero, so the encoder must
  // write zero padding between fields for the compare to pass.
  auto at = [&expected](size_t offset, const std::string& bytes) { expected.replace(offset, bytes.size(), bytes); };
  auto f32 = [](float v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
  };
  // FType and Fweek take one byte each at offsets 0 and 1.
  at(0, "\x09\x0A");
  // Strings are a count byte followed by the characters in a fixed slot: the code's slot runs from
  // 2 up to 24.
  at(2, std::string("\x06") + "600000");
  at(24, std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8));  // 1.5
  at(32, "\x08\xBB\xC6\xBD\xF0\xB7\xD6\xB8\xEE");            // 黄金分割 in GB18030
  at(56, I32(0x00112233));
  at(60, I32(3));
  // FLineType is a single byte at 64; the three bytes after it stay zero before FLineWidth at 68.
  at(64, "\x02");
  at(68, I32(3));
  at(72, I32(12));
  at(76, std::string("\x04") + "text");
  at(332, I32(77));
  at(336, f32(12.5f));
  at(340, I32(1) + I32(2) + I32(3));
  at(352, I32(4) + I32(5) + I32(6));
  at(364, f32(1.25f) + f32(2.5f) + f32(3.75f));
  at(376, f32(10.5f) + f32(11.5f) + f32(12.5f));
  // Bedit and Bvisual are one byte each at 388 and 389; two zero bytes follow before Frec at 392.
  at(388, "\x01\x01");
  // Eight rectangles of four Int32 each, 16 bytes apiece: 392 + 8 × 16 = 520, where nCtrPt starts.
  for (int j = 0; j < 8; ++j) {
    at(392 + 16 * static_cast<size_t>(j),
       I32(j == 7 ? -5 : 10 * j) + I32(10 * j + 1) + I32(10 * j + 2) + I32(10 * j + 3));
  }
  at(520, I32(5));
  // FBody fills 524..540; the last four bytes of the 544-byte record stay zero.
  at(524, I32(-1) + I32(-2) + I32(300) + I32(400));
  const std::string got = RecordBytes(FullRecord());
  QCOMPARE(got.size(), kXXLineSize);
  // Reports the first differing offset, which names the field at fault more directly than one
  // whole-string mismatch.
  for (size_t i = 0; i < kXXLineSize; ++i) {
    if (got[i] != expected[i]) QFAIL(qPrintable(QString("byte %1 differs").arg(i)));
  }
}

void TestUserLines::recordRoundTrip() {
  const XXLine l = FullRecord();
  const auto bytes = EncodeXXLine(l);
  XXLine back;
  QVERIFY(DecodeXXLine(bytes, &back));
  QVERIFY(back == l);
  // A stored price that is no number is refused, not passed to the chart.
  auto bad = bytes;
  const float nan = std::nanf("");
  std::memcpy(bad.data() + 380, &nan, 4);
  std::string why;
  QVERIFY(!DecodeXXLine(bad, &back, &why));
  QVERIFY(!why.empty());
}

void TestUserLines::shortStringsClamped_data() {
  // The field column picks which string is set; kept is what must come back from an encode and
  // decode.
  QTest::addColumn<int>("field");  // 0 fcode, 1 FName, 2 FString
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("kept");
  // The code keeps 20 characters.
  QTest::addRow("code of 25") << 0 << QString(25, 'c') << QString(20, 'c');
  // Eleven two-byte characters are 22 bytes; ten of them fill the 20 the name keeps.
  QTest::addRow("name of 11 Chinese") << 1 << QString("一二三四五六七八九十百") << QString("一二三四五六七八九十");
  // 21 bytes: the last character would be cut in half, so it goes whole.
  QTest::addRow("name cut between characters") << 1 << QString("a一二三四五六七八九十") << QString("a一二三四五六七八九");
  // The free text keeps 255 characters; newlines in text that fits survive unchanged.
  QTest::addRow("text of 300") << 2 << QString(300, 'x') << QString(255, 'x');
  QTest::addRow("text that fits") << 2 << QString("价格\n突破") << QString("价格\n突破");
}

void TestUserLines::shortStringsClamped() {
  QFETCH(int, field);
  QFETCH(QString, text);
  QFETCH(QString, kept);
  XXLine l;
  // The same index picks the slot to fill here and the slot to read back after the round trip.
  std::string* slot = field == 0 ? &l.fcode : field == 1 ? &l.FName : &l.FString;
  *slot = text.toStdString();
  XXLine back;
  QVERIFY(DecodeXXLine(EncodeXXLine(l), &back));
  const std::string& got = field == 0 ? back.fcode : field == 1 ? back.FName : back.FString;
  QCOMPARE(QString::fromStdString(got), kept);
  // ClampAnsi must agree with the round trip. The code and the name both use kNameChars; only the
  // free text uses kStringChars.
  QCOMPARE(ClampAnsi(text.toStdString(), field == 2 ? kStringChars : kNameChars), kept.toStdString());
}

// The file is a 4-byte line count followed by the records back to back: two lines give 4 + 2 × 544
// bytes under set/<index>.DGS.
void TestUserLines::fileRoundTripByteForByte() {
  TempDir home, other;
  ChartWindow w;
  XXLine a = FullRecord();
  w.FLine.push_back(std::make_unique<XXLine>(a));
  // The first push already copied a, so these changes affect only the second record.
  a.FType = 24;
  a.FString = "第一行\n第二行";
  a.FYY = {-3.5f, 1e6f, 0};
  w.FLine.push_back(std::make_unique<XXLine>(a));
  QVERIFY(w.SaveUserLine(home.path(), 3));
  const auto path = home.path() / "set" / "3.DGS";
  const std::string bytes = FileBytes(path);
  QCOMPARE(bytes.size(), 4 + 2 * kXXLineSize);
  QCOMPARE(bytes.substr(0, 4), I32(2));
  QCOMPARE(bytes.substr(4 + kXXLineSize), RecordBytes(a));

  ChartWindow back;
  QVERIFY(back.LoadUserLine(home.path(), 3));
  QCOMPARE(back.FLine.size(), size_t{2});
  QVERIFY(*back.FLine[1] == a);
  // Saving what was loaded gives the same bytes, so decoding keeps everything the encoder writes.
  QVERIFY(back.SaveUserLine(other.path(), 3));
  QVERIFY(FileBytes(other.path() / "set" / "3.DGS") == bytes);

  // A window without lines writes nothing; a missing file loads nothing.
  ChartWindow empty;
  // A window without lines reports success and writes no file; loading an absent file also
  // succeeds and adds nothing.
  QVERIFY(empty.SaveUserLine(other.path(), 4));
  QVERIFY(!std::filesystem::exists(other.path() / "set" / "4.DGS"));
  QVERIFY(empty.LoadUserLine(other.path(), 4));
  QVERIFY(empty.FLine.empty());
}

// Loading appends after the lines the window already holds rather than replacing them, so own
// stays at index 0.
void TestUserLines::loadAppends() {
  TempDir home;
  ChartWindow w;
  XXLine l = FullRecord();
  w.FLine.push_back(std::make_unique<XXLine>(l));
  QVERIFY(w.SaveUserLine(home.path(), 0));
  XXLine own;
  own.FType = 21;
  w.FLine.clear();
  w.FLine.push_back(std::make_unique<XXLine>(own));
  QVERIFY(w.LoadUserLine(home.path(), 0));
  QCOMPARE(w.FLine.size(), size_t{2});
  QVERIFY(*w.FLine[0] == own);
  QVERIFY(*w.FLine[1] == l);
}

// Each row is a file's bytes and a fragment the refusal reason must contain.
void TestUserLines::badFilesRefused_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  const std::string rec = RecordBytes(FullRecord());
  auto bytes = [](const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); };
  QTest::addRow("negative count") << bytes(I32(-1) + rec) << "negative";
  // The count says 3 but only two whole records follow.
  QTest::addRow("count beyond the file") << bytes(I32(3) + rec + rec) << "claims 3 lines but holds 2";
  // Two whole records' worth is claimed, but the second is cut at 300 bytes, so one remains.
  QTest::addRow("truncated record") << bytes(I32(2) + rec + rec.substr(0, 300)) << "claims 2 lines but holds 1";
  // Two bytes cannot hold the 4-byte count.
  QTest::addRow("no count") << bytes("\x01\x00") << "too short";
  // The reason must quote the claimed count, 2147483647, measured against the file's size.
  QTest::addRow("huge count") << bytes(I32(0x7FFFFFFF) + rec) << "claims 2147483647";
  std::string nan = rec;
  const float inf = INFINITY;
  std::memcpy(nan.data() + 376, &inf, 4);
  QTest::addRow("infinite price") << bytes(I32(2) + rec + nan) << "line 2";
}

// A refused file leaves the window's existing line in place and unchanged: nothing is partly
// loaded.
void TestUserLines::badFilesRefused() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  TempDir home;
  home.write("set/5.DGS", std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  ChartWindow w;
  XXLine own;
  own.FType = 4;
  own.FXX = {7, 8, 0};
  w.FLine.push_back(std::make_unique<XXLine>(own));
  std::string why;
  QVERIFY(!w.LoadUserLine(home.path(), 5, &why));
  QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
  QCOMPARE(w.FLine.size(), size_t{1});
  QVERIFY(*w.FLine[0] == own);
}

// The control saves each window to the file of its own index. GS[1], with no lines, gets no file.
void TestUserLines::controlSavesEveryWindow() {
  TempDir home;
  TGP gp;
  gp.SetProgramFolder(home.path());
  XXLine l = FullRecord();
  gp.GS[0]->FLine.push_back(std::make_unique<XXLine>(l));
  l.FType = 1;
  gp.GS[2]->FLine.push_back(std::make_unique<XXLine>(l));
  QVERIFY(gp.SaveUserLine());
  QVERIFY(std::filesystem::exists(home.path() / "set" / "0.DGS"));
  QVERIFY(!std::filesystem::exists(home.path() / "set" / "1.DGS"));
  QVERIFY(std::filesystem::exists(home.path() / "set" / "2.DGS"));

  // One bad file is reported; the other windows still load theirs.
  home.write("set/1.DGS", I32(-4));
  TGP back;
  back.SetProgramFolder(home.path());
  QVERIFY(!back.LoadUserLine());
  QVERIFY(QString::fromStdString(back.LineFileError()).contains("1.DGS"));
  QCOMPARE(back.GS[0]->FLine.size(), size_t{1});
  QVERIFY(back.GS[1]->FLine.empty());
  QCOMPARE(back.GS[2]->FLine.size(), size_t{1});
  QVERIFY(*back.GS[2]->FLine[0] == l);
}

// ---- placing and mapping ----------------------------------------------------------

void TestUserLines::segmentStaysOnItsBars() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const int first = w.FLeftBar;
  const double s = gp.Scale();
  // Ten and forty bars in from the plot's left edge, plus 2 pixels so the pointer lies inside the
  // bar and not on its first column.
  const QPoint a(w.FRect.Left + static_cast<int>(10 * s) + 2, w.FRect.Top + 40);
  const QPoint b(w.FRect.Left + static_cast<int>(40 * s) + 2, w.FRect.Top + 150);

  // The tool switches the cursor to drawing; the drag's release stores the line and returns the
  // cursor to ctNone.
  gp.BeginLineTool(1, "线段");
  QCOMPARE(gp.FCursorType, TCursorType::ctDrawLine);
  Drag(gp, a, b);
  QCOMPARE(gp.FCursorType, TCursorType::ctNone);
  QCOMPARE(w.FLine.size(), size_t{1});
  XXLine& l = *w.FLine[0];
  QCOMPARE(int(l.FType), 1);
  QCOMPARE(QString::fromStdString(l.FName), QString("线段"));
  // These are what the control fills in for a line drawn with the mouse: code 000001, the day
  // period, colour 0x00FFFF, width 1, font 8.
  QCOMPARE(QString::fromStdString(l.fcode), QString("000001"));
  QCOMPARE(int(l.Fweek), Ord(TWeekStyle::wsDay));
  QCOMPARE(l.FColor, TColor{0x00FFFF});
  QCOMPARE(l.FPointCount, 2);
  QCOMPARE(l.FLineWidth, 1);
  QCOMPARE(l.FFontSize, 8);
  QCOMPARE(l.nleft, 0);
  // Anchors are stored as absolute bar indexes (left bar plus offset), so scrolling or zooming
  // never changes the record.
  QCOMPARE(l.FXX[0], first + 10);
  QCOMPARE(l.FXX[1], first + 40);
  QCOMPARE(l.FYY[0], PriceOfRow(w, a.y()));
  QCOMPARE(l.FYY[1], PriceOfRow(w, b.y()));

  l.FColor = kOrange;
  // Repaints; the middle of the segment where its bars and prices are now,
  // or (-1, -1) when the segment is not there.
  auto onItsBars = [&] {
    gp.ReDraw();
    const QImage& img = gp.Cache();
    const QPoint pa = PixelOf(gp, w, l.FXX[0], l.FYY[0]), pb = PixelOf(gp, w, l.FXX[1], l.FYY[1]);
    const bool there = Near(img, pa, kOrangeQ) && Near(img, pb, kOrangeQ) && Near(img, (pa + pb) / 2, kOrangeQ);
    return there ? (pa + pb) / 2 : QPoint(-1, -1);
  };
  const QPoint drawn = onItsBars();
  QVERIFY(drawn.x() >= 0);
  // Two pixels of slack cover the truncation in the drag points and in PixelOf.
  QVERIFY(std::abs(drawn.x() - (a.x() + b.x()) / 2) <= 2 && std::abs(drawn.y() - (a.y() + b.y()) / 2) <= 2);

  // A higher high among the shown bars widens the range: the line keeps
  // its prices and so moves on the screen.
  const double oldMax = w.MAXValue;
  // A high of 60 on a shown bar lifts MAXValue by more than 10. The same prices then sit lower on
  // screen, so the midpoint's row grows by over 20.
  gp.AddONE("high", false, true, 60);
  QVERIFY(w.MAXValue > oldMax + 10);
  const QPoint ranged = onItsBars();
  QVERIFY(ranged.x() >= 0);
  QVERIFY(ranged.y() > drawn.y() + 20);

  gp.SetLeftBar(first - 20);
  const QPoint scrolled = onItsBars();
  QVERIFY(scrolled.x() >= 0);
  // The column is linear in bar − FLeftBar, so starting 20 bars earlier moves the line exactly 20
  // × s pixels right. Its old midpoint no longer shows orange.
  QCOMPARE(scrolled.x(), ranged.x() + static_cast<int>(20 * s));
  QVERIFY(!Near(gp.Cache(), ranged, kOrangeQ));

  gp.SetScale(6);
  QVERIFY(onItsBars().x() >= 0);

  // Shown only in the period it was drawn in.
  gp.SetZhouQi(TWeekStyle::wsWeek);
  gp.ReDraw();
  QCOMPARE(Count(gp.Cache(), Band(gp, 0), kOrangeQ), 0);
  gp.SetZhouQi(TWeekStyle::wsDay);
  QVERIFY(onItsBars().x() >= 0);
}

void TestUserLines::placingConfinedToPlot() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const QPoint a(w.FRect.Left + 100, w.FRect.Top + 30);
  // Released over the window below and past the right edge: B stays on
  // the plot's last row and column.
  const QPoint out(gp.width() + 30, w.FRect.Bottom + 60);
  gp.BeginLineTool(3, "箭头");
  Drag(gp, a, out);
  QCOMPARE(w.FLine.size(), size_t{1});
  // The line belongs to the window where the press started, even though the release lies over the
  // window below.
  QVERIFY(gp.GS[1]->FLine.empty());
  const XXLine& l = *w.FLine[0];
  const int right = w.FRect.Right - 1;
  // The clamped column becomes a bar by truncated division: 729 pixels in at scale 5 is LeftBar +
  // 145.
  QCOMPARE(l.FXX[1], static_cast<int32_t>(std::trunc((right - w.FRect.Left) / gp.Scale())) + gp.LeftBar());
  QCOMPARE(l.FYY[1], PriceOfRow(w, w.FRect.Bottom - 1));
  // The pointer is no longer held.
  QVERIFY(QWidget::mouseGrabber() != &gp);
}

void TestUserLines::threeAnchorLine() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const QPoint a(w.FRect.Left + 100, w.FRect.Top + 150), b(w.FRect.Left + 300, w.FRect.Top + 60),
      cpt(w.FRect.Left + 200, w.FRect.Top + 180);
  gp.BeginLineTool(6, "平行线");
  Drag(gp, a, b);
  // After the A–B drag the tool stays active with two anchors placed, and nothing is stored in the
  // window yet.
  QCOMPARE(gp.FCursorType, TCursorType::ctDrawLine);
  QCOMPARE(gp.FLineCount, 2);
  QVERIFY(w.FLine.empty());
  // C follows the pointer until the click.
  QTest::mouseMove(&gp, cpt + QPoint(5, 5));
  // While C follows the pointer, the control's own FLine holds it as a control column. It becomes
  // a bar and a price only on the click.
  QCOMPARE(gp.FLine.FXX[2], cpt.x() + 5);
  QTest::mouseMove(&gp, cpt);
  QTest::mouseClick(&gp, Qt::LeftButton, {}, cpt);
  QCOMPARE(gp.FCursorType, TCursorType::ctNone);
  QCOMPARE(w.FLine.size(), size_t{1});
  XXLine& l = *w.FLine[0];
  QCOMPARE(l.FPointCount, 3);
  QCOMPARE(l.FYY[2], PriceOfRow(w, cpt.y()));
  l.FColor = kOrange;
  gp.ReDraw();
  // The parallel runs through C.
  QVERIFY(Near(gp.Cache(), PixelOf(gp, w, l.FXX[2], l.FYY[2]), kOrangeQ));
}

void TestUserLines::rulerLeavesNothing() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const QPoint a(w.FRect.Left + 100, w.FRect.Top + 120), b(w.FRect.Left + 250, w.FRect.Top + 60);
  // The ruler's text, in lime, starts at the middle of A and B on A's row.
  const QRect text((a.x() + b.x()) / 2, a.y(), 200, 16);
  // A copy, not a reference, because the cache is repainted during the drag.
  const QImage before = gp.Cache().copy(text);
  gp.BeginLineTool(32, "测量");
  Hover(gp, a);
  QTest::mousePress(&gp, Qt::LeftButton, {}, a);
  QTest::mouseMove(&gp, b);
  // During the drag, lime shades in the text area must clearly outnumber those present before.
  QVERIFY(CountShades(gp.Cache(), text, kLime) > CountShades(before, before.rect(), kLime) + 20);
  QTest::mouseRelease(&gp, Qt::LeftButton, {}, b);
  QCOMPARE(gp.FCursorType, TCursorType::ctNone);
  QVERIFY(w.FLine.empty());
  // On release the ruler stores nothing, and the area returns to exactly its earlier pixels.
  QVERIFY(gp.Cache().copy(text) == before);
}

// In the time-share mode a line stands on point indexes: fsCount points
// across the plot, whatever the window's width.
void TestUserLines::timeShareLineKeepsPoints() {
  Chart c;
  TGP& gp = c.gp;
  // The point count is set before switching modes, so the first time-share layout uses 240 points.
  gp.SetfsCount(240);
  gp.SetShowFs(true);
  std::vector<double> time, close, vol, amount;
  for (int i = 0; i < 120; ++i) {
    time.push_back(930 + i % 30 + (i / 30) * 100);
    close.push_back(10 + 0.01 * (i % 17));
    vol.push_back(100 + i);
    amount.push_back(close.back() * vol.back());
  }
  gp.Fs_AddALL("time", time.data(), 120, false);
  gp.Fs_AddALL("close", close.data(), 120, false);
  gp.Fs_AddALL("amount", amount.data(), 120, false);
  gp.Fs_AddALL("vol", vol.data(), 120, true);
  ChartWindow& w = *gp.FS_Main;
  const TRect r = w.FRect;
  const QPoint a(r.Left + 50, r.Top + 30), b(r.Left + 300, r.Top + 150);
  gp.BeginLineTool(1, "线段");
  // In time-share mode the tool works in FS_Main.
  QCOMPARE(gp.FCurWindow, gp.FS_Main.get());
  Drag(gp, a, b);
  QCOMPARE(w.FLine.size(), size_t{1});
  XXLine& l = *w.FLine[0];
  // Point index = pixel offset / (plot width / fsCount), truncated. For example, 50 pixels in on a
  // 730-wide plot is 50 / 3.04 = point 16.
  const float step = static_cast<float>(r.Right - r.Left) / 240.0f;
  QCOMPARE(l.FXX[0], static_cast<int32_t>((a.x() - r.Left) / step));
  QCOMPARE(l.FXX[1], static_cast<int32_t>((b.x() - r.Left) / step));
  QCOMPARE(l.FYY[1], PriceOfRow(w, b.y()));
  // Half the points across: the line is twice as wide on the screen.
  l.FColor = kOrange;
  gp.SetfsCount(120);
  // With half the points, each point is twice as wide. B's stored index then maps about twice as
  // far from Left as where it was dropped, within 3 pixels of rounding.
  const double s = static_cast<double>(r.Right - 1 - r.Left) / 120;
  const int x = r.Left + static_cast<int>(std::trunc(s * l.FXX[1] + BodyOf(s) / 2));
  const int y = r.Bottom - 1 - static_cast<int>(std::trunc((l.FYY[1] - w.MinValue) * (r.Bottom - 1 - r.Top) /
                                                               (w.MAXValue - w.MinValue)));
  QVERIFY(std::abs(x - (r.Left + 2 * (b.x() - r.Left))) <= 3);
  QVERIFY(Near(gp.Cache(), QPoint(x, y), kOrangeQ));
}

void TestUserLines::textToolDialog_data() {
  QTest::addColumn<bool>("ok");
  QTest::addRow("cancelled") << false;
  QTest::addRow("typed") << true;
}

void TestUserLines::textToolDialog() {
  QFETCH(bool, ok);
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  QString caption;
  // The runner stands in for the dialog's exec. It records the caption and either rejects, or
  // fills the text and size and picks the colour through a replaced chooser (so no colour dialog
  // opens) and clicks OK.
  SetDialogRunner([&](QDialog& d) {
    caption = d.windowTitle();
    auto& dialog = dynamic_cast<TAddStr&>(d);
    if (!ok) return int(QDialog::Rejected);
    dialog.ChooseColour = [](const QColor&, QWidget*) { return QColor(255, 0, 0); };
    dialog.TextBox()->setPlainText("高点\n回落");
    QTest::mouseClick(dialog.ColourBox(), Qt::LeftButton);
    dialog.SizeBox()->setValue(12);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    return dialog.result();
  });
  const QPoint a(w.FRect.Left + 200, w.FRect.Top + 100);
  gp.BeginLineTool(24, "文字");
  QTest::mouseMove(&gp, a);
  QTest::mouseClick(&gp, Qt::LeftButton, {}, a);
  QCOMPARE(caption, QString("添加文字"));
  QCOMPARE(w.FLine.size(), size_t{1});
  const XXLine& l = *w.FLine[0];
  // A cancelled dialog still leaves the text line stored, with an empty string and the default
  // colour and font size.
  if (!ok) {
    QVERIFY(l.FString.empty());
    QCOMPARE(l.FColor, TColor{0x00FFFF});
    QCOMPARE(l.FFontSize, 8);
    return;
  }
  QCOMPARE(QString::fromStdString(l.FString), QString("高点\n回落"));
  QCOMPARE(l.FColor, RGBColor(255, 0, 0));
  QCOMPARE(l.FFontSize, 12);
  // The text stands in the square of half-size 100 from its top-left.
  const QPoint pa = PixelOf(gp, w, l.FXX[0], l.FYY[0]);
  // The shade count accepts antialiased red glyph pixels, not only exact red.
  QVERIFY(CountShades(gp.Cache(), QRect(pa.x() - 100, pa.y() - 100, 60, 50), QColor(255, 0, 0)) > 20);
}

// ---- selecting and editing ---------------------------------------------------------

void TestUserLines::bodyDragMovesBothAnchors() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const int first = w.FLeftBar;
  XXLine& l = AddLine(gp, 1, {first + 10, first + 60, 0}, {static_cast<float>(w.MinValue + 1),
                                                          static_cast<float>(w.MAXValue - 1), 0});
  gp.ReDraw();
  const QPoint pa = PixelOf(gp, w, l.FXX[0], l.FYY[0]), pb = PixelOf(gp, w, l.FXX[1], l.FYY[1]);
  const QPoint middle = (pa + pb) / 2;
  const auto before = l;
  const double s = gp.Scale();
  const int dy = 20;
  // Twelve bars right and twenty rows down, starting from the segment's midpoint so the press
  // lands on its body.
  Drag(gp, middle, middle + QPoint(static_cast<int>(12 * s), dy));
  QCOMPARE(gp.FCursorType, TCursorType::ctNone);
  QVERIFY(l.Bedit);
  QCOMPARE(l.FXX[0], before.FXX[0] + 12);
  QCOMPARE(l.FXX[1], before.FXX[1] + 12);
  const int plot = w.FRect.Bottom - 1 - w.FRect.Top;
  // For a body drag the price shift is scaled over plot − 12 rows; the handle drag below scales
  // over the full plot. Moving down lowers both prices.
  const double dp = (w.MAXValue - w.MinValue) * -dy / (plot - 12);
  QVERIFY(std::abs(l.FYY[0] - (before.FYY[0] + dp)) < 1e-3);
  QVERIFY(std::abs(l.FYY[1] - (before.FYY[1] + dp)) < 1e-3);
  // At rest where it was dropped: a second drag starts from there.
  QCOMPARE(l.oldfxx, l.FXX);
  QCOMPARE(l.oldfyy, l.FYY);
  // Selected: lime handles at its corners.
  QVERIFY(Near(gp.Cache(), PixelOf(gp, w, l.FXX[0], l.FYY[0]) + QPoint(-5, -5), kLime));
}

void TestUserLines::handleFiveMovesOnlyBsPrice() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const int first = w.FLeftBar;
  XXLine& l = AddLine(gp, 1, {first + 10, first + 60, 0}, {static_cast<float>(w.MinValue + 1),
                                                          static_cast<float>(w.MAXValue - 1), 0});
  gp.ReDraw();
  const QPoint pa = PixelOf(gp, w, l.FXX[0], l.FYY[0]), pb = PixelOf(gp, w, l.FXX[1], l.FYY[1]);
  // Handle 5 sits at the segment's middle column on B's row.
  const QPoint handle5((pa.x() + pb.x()) / 2, pb.y());
  const auto before = l;
  // The 17 pixels sideways move nothing: only B's price follows, 30 rows down, which is a fall of
  // range × 30 / plot.
  Drag(gp, handle5, handle5 + QPoint(17, 30));
  QCOMPARE(l.nCtrPt, 5);
  QCOMPARE(l.FXX, before.FXX);
  QCOMPARE(l.FYY[0], before.FYY[0]);
  const int plot = w.FRect.Bottom - 1 - w.FRect.Top;
  const double dp = (w.MAXValue - w.MinValue) * -30 / plot;
  QVERIFY(std::abs(l.FYY[1] - (before.FYY[1] + dp)) < 1e-3);
  // The handle followed the pointer: B's new row is where it was let go.
  gp.ReDraw();
  // Within one pixel, since PixelOf truncates the new price back to a row.
  QVERIFY(std::abs(PixelOf(gp, w, l.FXX[1], l.FYY[1]).y() - (pb.y() + 30)) <= 1);
}

void TestUserLines::markersNeverMove() {
  Chart c;
  TGP& gp = c.gp;
  ChartWindow& w = *gp.K_Main;
  const int bar = w.FLeftBar + 30;
  const double price = (w.MAXValue + w.MinValue) / 2;
  // Each of these three calls differs from the accepted one in a single argument, and each is
  // refused.
  QVERIFY(!gp.AddMarker(0, 50, bar, std::nan(""), "买", kOrange));
  QVERIFY(!gp.AddMarker(0, 1, bar, price, "买", kOrange));
  QVERIFY(!gp.AddMarker(12, 50, bar, price, "买", kOrange));
  QVERIFY(gp.AddMarker(0, 50, bar, price, "买", kOrange));
  const XXLine& m = *w.FLine.back();
  QCOMPARE(QString::fromStdString(m.FString), QString("买"));
  const QPoint p = PixelOf(gp, w, bar, m.FYY[0]);
  // A horizontal line across the window at its price, a tick above it.
  QVERIFY(Count(gp.Cache(), QRect(0, p.y(), gp.width(), 1), kOrangeQ) > gp.width() / 2);
  QVERIFY(Near(gp.Cache(), QPoint(p.x(), p.y() - 20), kOrangeQ));
  const auto before = m;
  // Dragging from the marker neither selects nor moves it.
  Drag(gp, p, p + QPoint(40, 40));
  QVERIFY(!m.Bedit);
  QCOMPARE(m.FXX, before.FXX);
  QCOMPARE(m.FYY, before.FYY);
}

// ---- pictures ------------------------------------------------------------------------

void TestUserLines::everyTypeDrawsOrNot_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("bLeftOfA");
  QTest::addColumn<bool>("draws");
  // These 26 types must change at least one pixel of the price band.
  for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 29, 30, 50, 51}) {
    QTest::addRow("type %d", t) << t << false << true;
  }
  // These four types draw nothing in the band.
  for (int t : {13, 14, 31, 32}) QTest::addRow("type %d draws nothing", t) << t << false << false;
  // Types 19 and 20 draw nothing when B is left of A; a plain segment still draws.
  QTest::addRow("type 19, B left of A") << 19 << true << false;
  QTest::addRow("type 20, B left of A") << 20 << true << false;
  QTest::addRow("type 1, B left of A") << 1 << true << true;
}

void TestUserLines::everyTypeDrawsOrNot() {
  QFETCH(int, type);
  QFETCH(bool, bLeftOfA);
  QFETCH(bool, draws);
  TGP gp;
  gp.resize(800, 600);
  gp.ApplyFormValues();
  FeedChart(gp, WaveBars(300));
  // A copy of band 0 taken before the line is added; the cache itself is repainted by the ReDraw
  // below.
  const QImage without = gp.Cache().copy(Band(gp, 0));
  ChartWindow& w = *gp.K_Main;
  const int first = w.FLeftBar;
  // A and B sit at 30% and 70% of the range, and C at bar first + 40 on A's price, inside the plot
  // for every type.
  const auto lo = static_cast<float>(w.MinValue + (w.MAXValue - w.MinValue) * 0.3);
  const auto hi = static_cast<float>(w.MinValue + (w.MAXValue - w.MinValue) * 0.7);
  const int a = bLeftOfA ? first + 70 : first + 20, b = bLeftOfA ? first + 20 : first + 70;
  XXLine& l = AddLine(gp, type, {a, b, first + 40}, {lo, hi, lo});
  // Text types need a string to draw.
  l.FString = "标记";
  gp.ReDraw();
  const QImage with = gp.Cache().copy(Band(gp, 0));
  int changed = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) changed += with.pixel(x, y) != without.pixel(x, y);
  }
  if (draws) {
    QVERIFY(changed > 0);
  } else {
    QCOMPARE(changed, 0);
  }
}

void TestUserLines::eighthsAtTheirRows() {
  TGP gp;
  gp.resize(800, 600);
  gp.ApplyFormValues();
  FeedChart(gp, WaveBars(300));
  ChartWindow& w = *gp.K_Main;
  const int first = w.FLeftBar;
  XXLine& l = AddLine(gp, 12, {first + 10, first + 50, 0},
                      {static_cast<float>(w.MinValue + 0.5), static_cast<float>(w.MAXValue - 0.5), 0});
  gp.ReDraw();
  const QImage& img = gp.Cache();
  const int top = w.FRect.Top, plot = w.FRect.Bottom - 1 - top;
  // Price per row as float. The levels are computed from the anchors' drawn rows rather than their
  // stored prices, so they share the painter's rounding.
  const auto u = static_cast<float>((w.MAXValue - w.MinValue) / plot);
  auto price = [&](int y) { return w.MAXValue - (y - top) * static_cast<double>(u); };
  const double pa = price(PixelOf(gp, w, l.FXX[0], l.FYY[0]).y()), pb = price(PixelOf(gp, w, l.FXX[1], l.FYY[1]).y());
  for (int k = 1; k <= 7; ++k) {
    // Level k is k eighths of the way from A's price to B's: k = 4 lies halfway between the two
    // rows.
    const double p = pa + k * 0.125 * (pb - pa);
    const int y = top + static_cast<int>(std::trunc((w.MAXValue - p) / u));
    // A dotted level across the plot.
    QVERIFY2(Count(img, QRect(w.FRect.Left, y, w.FRect.Right - w.FRect.Left, 1), kOrangeQ) > 100,
             qPrintable(QString("level %1 at row %2").arg(k).arg(y)));
  }
}

void TestUserLines::rulerText() {
  // A 200-row plot over the range 10 ... 30: 0.1 per row; 5 pixels a bar.
  const TRect plot{50, 8, 650, 208};
  // Tracing the call: A's row 108 is 100 rows below Top = 8, so its price is 30 − 100 × 0.1 = 20,
  // and B's row 58 gives 25. The 50 pixels between them are 10 bars, and the rise of 5 on 20 is
  // 25%.
  const std::string t = RulerText(100, 108, 150, 58, plot, 30, 10, 5);
  QCOMPARE(QString::fromStdString(t), QString("距离 10,涨跌 5.000000,涨幅25.00％  数值:25.00"));
}

// ---- operations ------------------------------------------------------------------------

void TestUserLines::clearDeleteHide() {
  Chart c;
  TGP& gp = c.gp;
  const int first = gp.K_Main->FLeftBar;
  const auto mid = static_cast<float>((gp.K_Main->MAXValue + gp.K_Main->MinValue) / 2);
  AddLine(gp, 29, {first + 5, 0, 0}, {mid, 0, 0});
  AddLine(gp, 30, {first + 50, 0, 0}, {mid, 0, 0});
  gp.GS[1]->FLine.push_back(std::make_unique<XXLine>());
  gp.FS_VOL->FLine.push_back(std::make_unique<XXLine>());

  // Hiding switches off every window's lines, the time-share ones and GS[9] included. Showing
  // again brings the orange back.
  gp.HideLine(false);
  QCOMPARE(Count(gp.Cache(), Band(gp, 0), kOrangeQ), 0);
  QVERIFY(!gp.FS_Main->FShowLine && !gp.GS[9]->FShowLine);
  gp.HideLine(true);
  QVERIFY(Count(gp.Cache(), Band(gp, 0), kOrangeQ) > 0);

  // The last line of the window of the last press.
  gp.FlastWindow = gp.K_Main;
  // Only the last line of the window named by FlastWindow goes: the type-30 line. The line in
  // GS[1] stays.
  gp.delLastline();
  QCOMPARE(gp.K_Main->FLine.size(), size_t{1});
  QCOMPARE(int(gp.K_Main->FLine[0]->FType), 29);
  QCOMPARE(gp.GS[1]->FLine.size(), size_t{1});

  // Clearing empties every window, FS_VOL included, and the repaint shows no orange.
  gp.ClearLine();
  QVERIFY(gp.K_Main->FLine.empty() && gp.GS[1]->FLine.empty() && gp.FS_VOL->FLine.empty());
  QCOMPARE(Count(gp.Cache(), Band(gp, 0), kOrangeQ), 0);
}

void TestUserLines::changeStyleOfSelected() {
  Chart c;
  TGP& gp = c.gp;
  XXLine& chosen = AddLine(gp, 1, {1, 2, 0}, {1, 2, 0});
  XXLine& other = AddLine(gp, 1, {3, 4, 0}, {1, 2, 0});
  chosen.Bedit = true;
  // Colour and width changes reach only lines with Bedit set in FCurWindow; the other line keeps
  // orange and width 1.
  gp.FCurWindow = gp.K_Main;
  gp.ChangeLineColor(RGBColor(1, 2, 3));
  gp.ChangeLinewide(4);
  QCOMPARE(chosen.FColor, RGBColor(1, 2, 3));
  QCOMPARE(chosen.FLineWidth, 4);
  QCOMPARE(other.FColor, kOrange);
  QCOMPARE(other.FLineWidth, 1);
  // Both at once only while the chart has the focus.
  gp.clearFocus();
  QVERIFY(!gp.hasFocus());
  // Without focus, ChangeLineStyle leaves the width at 4; with focus it sets colour and width
  // together.
  gp.ChangeLineStyle(RGBColor(9, 9, 9), 2);
  QCOMPARE(chosen.FLineWidth, 4);
  gp.setFocus();
  QVERIFY(gp.hasFocus());
  gp.ChangeLineStyle(RGBColor(9, 9, 9), 2);
  QCOMPARE(chosen.FColor, RGBColor(9, 9, 9));
  QCOMPARE(chosen.FLineWidth, 2);
  QCOMPARE(other.FLineWidth, 1);
}

void TestUserLines::leftLineMove() {
  TGP gp;
  XXLine& l = AddLine(gp, 5, {10, 20, 30}, {1, 2, 3});
  // After the first move this anchor is max − 5, so the second move of +10 would pass the Int32
  // limit.
  XXLine& far = AddLine(gp, 1, {std::numeric_limits<int32_t>::max() - 1, 0, 0}, {1, 2, 3});
  gp.GS[1]->FLine.push_back(std::make_unique<XXLine>());
  gp.LeftLineMove(-4);
  // All three anchors shift by the same amount.
  QCOMPARE(l.FXX, (std::array<int32_t, 3>{6, 16, 26}));
  gp.LeftLineMove(10);
  // Held at the end of Int32 rather than wrapped round.
  QCOMPARE(far.FXX[0], std::numeric_limits<int32_t>::max());
  // The line in GS[1] keeps 0 through both moves.
  QCOMPARE(gp.GS[1]->FLine[0]->FXX[0], 0);
}

void TestUserLines::selectAllAndDeleteKeys() {
  Chart c;
  TGP& gp = c.gp;
  const auto mid = static_cast<float>((gp.K_Main->MAXValue + gp.K_Main->MinValue) / 2);
  AddLine(gp, 1, {5, 9, 0}, {mid, mid, 0});
  XXLine& weekly = AddLine(gp, 1, {5, 9, 0}, {mid, mid, 0});
  // A weekly line is not shown in the day view, so select-all must skip it.
  weekly.Fweek = static_cast<uint8_t>(Ord(TWeekStyle::wsWeek));
  AddLine(gp, 21, {6, 8, 0}, {mid, mid + 1, 0});
  QVERIFY(gp.AddMarker(0, 50, 7, mid, "卖", kOrange));
  // Hovering makes the price window current; the key handlers act on FCurWindow.
  Hover(gp, QPoint(300, 100));
  QCOMPARE(gp.FCurWindow, gp.K_Main);
  QTest::keyClick(&gp, Qt::Key_A, Qt::ControlModifier);
  // Only what is shown, and never a trade marker.
  QVERIFY(gp.K_Main->FLine[0]->Bedit && gp.K_Main->FLine[2]->Bedit);
  QVERIFY(!weekly.Bedit);
  // The trade marker, last in FLine, stays unselected.
  QVERIFY(!gp.K_Main->FLine[3]->Bedit);
  QTest::keyClick(&gp, Qt::Key_Delete);
  // Delete removes only the selected lines. The weekly line and the marker (stored with type 50)
  // remain, in their original order.
  QCOMPARE(gp.K_Main->FLine.size(), size_t{2});
  QCOMPARE(gp.K_Main->FLine[0].get(), &weekly);
  QCOMPARE(int(gp.K_Main->FLine[1]->FType), 50);
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because Q_OBJECT
// is declared in this source file.
QTEST_MAIN(TestUserLines)
#include "tst_userlines.moc"
