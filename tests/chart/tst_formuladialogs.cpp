// The chart's small formula dialogs worked as a user works them: the
// parameter window re-running the chart on each arrow click and restoring
// the defaults, the usage notes shown and saved into a formula file, the
// formula file chosen for the current window, and the flat dialog button.
#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>
#include <algorithm>
#include <numeric>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/dialogrunner.h"
#include "chart/filechooser.h"
#include "chart/flatbutton.h"
#include "chart/notesdialog.h"
#include "chart/paramdialog.h"
#include "chart/tgp.h"
#include "formula/formulafile.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// The four INPUT arguments are minimum, maximum, default and current value: the current one seeds
// each spin box and is rewritten on each click, and the default is restored by the defaults
// button.
constexpr const char* kTwoParams =
    "N:=INPUT(1,100,20,20);\n"
    "M:=INPUT(2,50,5,5);\n"
    "MA1:MA(CLOSE,N);\n"
    "MA2:MA(CLOSE,M);\n";

// The main window's chart over 300 bars, the second window current.
struct ChartFixture {
  // The folder and prompter are set before any data goes in; the series are fed between
  // BeginUpdate and EndUpdate, and window 2 is made current last, so tests act on the window below
  // the price window.
  ChartFixture() {
    gp.SetProgramFolder(home.path());
    gp.SetPrompter(&prompter);
    gp.resize(800, 600);
    gp.ApplyFormValues();
    gp.BeginUpdate();
    gp.K_Main->ClearSeries();
    // Each column goes to AddALL with a flag marking the last series, passed on unchanged.
    FeedEachSeries(ColumnsOf(bars), [this](const char* name, const double* values, int count, bool last) {
      return gp.AddALL(name, values, count, last);
    });
    gp.EndUpdate();
    gp.SetCurWin(2);
  }
  // The dialog and file hooks are global; resetting them here keeps later tests from calling
  // lambdas that captured this fixture's locals.
  ~ChartFixture() {
    SetDialogRunner({});
    SetFileChooser({});
  }
  ChartWindow& window() { return *gp.CurrentWindow(); }

  // The mean of the last n closes: what MA(CLOSE,n) is on the newest bar.
  double MeanOfLast(int n) const {
    // Needs 0 < n <= bars.close.size(), or the range and the division go wrong.
    const auto& c = bars.close;
    return std::accumulate(c.end() - n, c.end(), 0.0) / n;
  }

  // Members are destroyed in reverse order, so gp goes before the prompter and folder it points
  // at.
  TempDir home;
  RecordingPrompter prompter;
  Bars bars = WaveBars(300);
  TGP gp;
};

// Typed as a user types, a character at a time (QTest::keyClicks takes
// Latin-1 only).
void TypeText(QWidget* w, const QString& text) {
  // One key press and one key release carrying the character are sent straight to the widget for
  // each QChar.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// Wrapping both strings in newlines makes only a whole line match, including the first and last
// lines of text.
bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

std::string ReadFormula(const std::filesystem::path& p) {
  std::string text;
  // A marker string, so a failed read shows up as a mismatch instead of an empty text.
  if (!ReadFormulaFile(p.string(), &text)) return "<unreadable>";
  return text;
}

}  // namespace

// Drives each dialog through a runner hook that stands in for the modal loop: the hook acts on the
// dialog as a user would and returns its result.
class TestFormulaDialogs : public QObject {
  Q_OBJECT

 private slots:
  void parameterWindowRows();
  void parameterClicksReRunTheChart();
  void parameterWindowWithoutParameters();
  void notesShownWithoutStars();
  void notesSavedAtTheEnd();
  void notesClosedOrClearedWriteNothing();
  void notesOfAWindowWithoutFile();
  void notesUnwritableFileKeepsTheWindow();
  void formulaFileChosenForTheCurrentWindow();
  void flatButtonFace_data();
  void flatButtonFace();
  void flatButtonModalResult();
};

void TestFormulaDialogs::parameterWindowRows() {
  ChartFixture f;
  QVERIFY(f.gp.SetWFCCurString(kTwoParams));
  int shown = 0;
  // The hook gets the dialog the chart would run modally; what it returns is taken as the dialog's
  // result.
  SetDialogRunner([&](QDialog& d) {
    auto& tiao = dynamic_cast<TTTiao&>(d);
    ++shown;
    tiao.show();
    // The checks sit in an immediately called lambda, so a failing QCOMPARE returns only from that
    // lambda and the close click below still runs.
    [&] {
      QCOMPARE(tiao.windowTitle(), QStringLiteral("指标参数调整"));
      QCOMPARE(tiao.Num(), 2);
      QCOMPARE(tiao.NameLabel(0)->text(), QStringLiteral("N:"));
      QCOMPARE(tiao.NameLabel(1)->text(), QStringLiteral("M:"));
      QCOMPARE(tiao.RangeLabel(0)->text(), QStringLiteral("1--100"));
      QCOMPARE(tiao.RangeLabel(1)->text(), QStringLiteral("2--50"));
      // Rows are 25 pixels apart: row 1 is row 0's position plus 25.
      QCOMPARE(tiao.NameLabel(1)->pos(), QPoint(24, 23 + 25));
      QCOMPARE(tiao.SpinBox(1)->geometry(), QRect(56, 20 + 25, 64, 21));
      QCOMPARE(tiao.RangeLabel(1)->pos(), QPoint(125, 23 + 25));
      QCOMPARE(tiao.SpinBox(0)->value(), 20);
      QCOMPARE(tiao.SpinBox(0)->minimum(), 1);
      QCOMPARE(tiao.SpinBox(0)->maximum(), 100);
      QCOMPARE(tiao.SpinBox(1)->value(), 5);
      const auto labels = tiao.findChildren<QLabel*>();
      QVERIFY(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* l) { return l->text() == QStringLiteral("请设置计算参数:"); }));
    }();
    // Closing without changing anything should leave the program text byte for byte the same.
    QTest::mouseClick(tiao.CloseButton(), Qt::LeftButton);
    return tiao.result();
  });
  f.gp.Tiao();
  QCOMPARE(shown, 1);
  // Opening and closing changes nothing.
  QCOMPARE(f.window().GetProgText(), std::string(kTwoParams));
}

void TestFormulaDialogs::parameterClicksReRunTheChart() {
  ChartFixture f;
  QVERIFY(f.gp.SetWFCCurString(kTwoParams));
  ChartWindow& w = f.window();
  // The chart has already run with N = 20 before the dialog opens.
  QCOMPARE(w.GetLast("ma1"), f.MeanOfLast(20));
  // A copy of the picture, to compare against after the parameters return to their defaults.
  const QImage before = f.gp.Cache().copy();

  SetDialogRunner([&](QDialog& d) {
    auto& tiao = dynamic_cast<TTTiao&>(d);
    tiao.show();
    [&] {
      // One click on N's up arrow: the chart runs with 21 at once.
      QTest::keyClick(tiao.SpinBox(0), Qt::Key_Up);
      // A single arrow step rewrites only the current value in N's INPUT line and reruns the chart
      // at once.
      QVERIFY(HasLine(w.GetProgText(), "N:=INPUT(1,100,20,21);"));
      QVERIFY(HasLine(w.GetProgText(), "M:=INPUT(2,50,5,5);"));
      QCOMPARE(w.GetLast("ma1"), f.MeanOfLast(21));
      // The current values of all parameters in order, each followed by a comma.
      QCOMPARE(w.ParamText(), std::string("21,5,"));
      QVERIFY(f.gp.Cache() != before);

      // Two clicks down on M: each one applied on top of the last.
      QTest::keyClick(tiao.SpinBox(1), Qt::Key_Down);
      QTest::keyClick(tiao.SpinBox(1), Qt::Key_Down);
      QVERIFY(HasLine(w.GetProgText(), "N:=INPUT(1,100,20,21);"));
      QVERIFY(HasLine(w.GetProgText(), "M:=INPUT(2,50,5,3);"));
      QCOMPARE(w.GetLast("ma2"), f.MeanOfLast(3));

      // The arrows stop at the range's ends.
      for (int i = 0; i < 3; ++i) QTest::keyClick(tiao.SpinBox(1), Qt::Key_Down);
      // M's minimum is 2: after 3, a further three steps down leave 2.
      QVERIFY(HasLine(w.GetProgText(), "M:=INPUT(2,50,5,2);"));

      // Defaults put back each INPUT's default value, rerun the chart, and leave the other program
      // lines alone.
      QTest::mouseClick(tiao.DefaultsButton(), Qt::LeftButton);
      QCOMPARE(tiao.SpinBox(0)->value(), 20);
      QCOMPARE(tiao.SpinBox(1)->value(), 5);
      QVERIFY(HasLine(w.GetProgText(), "N:=INPUT(1,100,20,20);"));
      QVERIFY(HasLine(w.GetProgText(), "M:=INPUT(2,50,5,5);"));
      QCOMPARE(w.GetLast("ma1"), f.MeanOfLast(20));
      QCOMPARE(w.GetLast("ma2"), f.MeanOfLast(5));
      QVERIFY(HasLine(w.GetProgText(), "MA1:MA(CLOSE,N);"));
      // Same parameters as at the start give the same picture, pixel for pixel.
      QCOMPARE(f.gp.Cache(), before);
    }();
    QTest::mouseClick(tiao.CloseButton(), Qt::LeftButton);
    return tiao.result();
  });
  f.gp.Tiao();
  // None of the clicks should have raised a message.
  QCOMPARE(f.prompter.entries().size(), size_t{0});
}

void TestFormulaDialogs::parameterWindowWithoutParameters() {
  ChartFixture f;
  QVERIFY(f.gp.SetWFCCurString("MA1:MA(CLOSE,5);"));
  int rows = -1;
  SetDialogRunner([&](QDialog& d) {
    rows = dynamic_cast<TTTiao&>(d).Num();
    // The defaults button must do nothing when there are no INPUT rows.
    QTest::mouseClick(dynamic_cast<TTTiao&>(d).DefaultsButton(), Qt::LeftButton);
    return 0;
  });
  f.gp.Tiao();
  QCOMPARE(rows, 0);
  QCOMPARE(f.window().GetProgText(), std::string("MA1:MA(CLOSE,5);"));
}

void TestFormulaDialogs::notesShownWithoutStars() {
  ChartFixture f;
  // The notes are the lines starting with "*": a line is trimmed, then its "*" dropped, so "  *
  // 第二条 " gives "  第二条"; a lone "*" is left out.
  QVERIFY(f.gp.SetWFCCurString("*第一条\nMA1:MA(CLOSE,5);\n  *  第二条 \n*\nMA2:MA(CLOSE,10);"));
  f.window().FFileName = "/x/set/MYF.wfc";
  QString caption, shown;
  SetDialogRunner([&](QDialog& d) {
    auto& notes = dynamic_cast<TNotes&>(d);
    caption = notes.windowTitle();
    shown = notes.Memo()->toPlainText();
    return 0;
  });
  QVERIFY(f.gp.ShowNote());
  // The caption is the formula's file name followed directly by the notes suffix.
  QCOMPARE(caption, QStringLiteral("/x/set/MYF.wfc指标用法"));
  // Trimmed, without the "*"; a lone "*" is no note.
  QCOMPARE(shown, QStringLiteral("第一条\n  第二条"));

  // In the time-share mode: the price window, which is current.
  f.gp.FS_Main->pgs = "PRICE:CLOSE;\n*分时注释";
  // In time-share mode the notes come from the time-share price window's program text.
  f.gp.SetShowFs(true);
  QVERIFY(f.gp.ShowNote());
  QCOMPARE(shown, QStringLiteral("分时注释"));
}

void TestFormulaDialogs::notesSavedAtTheEnd() {
  ChartFixture f;
  const std::string text = "N:=INPUT(1,100,20,20);\n*旧注释\nMA1:MA(CLOSE,N);\nMA2:MA(CLOSE,N*2);";
  QVERIFY(f.gp.SetWFCCurString(text));
  f.window().FFileName = (f.home.path() / "set" / "MYF.wfc").string();
  SetDialogRunner([&](QDialog& d) {
    auto& notes = dynamic_cast<TNotes&>(d);
    notes.show();
    notes.Memo()->clear();
    TypeText(notes.Memo(), QStringLiteral("金叉买入"));
    QTest::keyClick(notes.Memo(), Qt::Key_Return);
    QTest::keyClick(notes.Memo(), Qt::Key_Return);
    TypeText(notes.Memo(), QStringLiteral("  死叉卖出  "));
    QTest::mouseClick(notes.SaveButton(), Qt::LeftButton);
    return notes.result();
  });
  QVERIFY(f.gp.ShowNote());

  // Written in the program folder under the file's own name, then loaded.
  const auto file = f.home.path() / "MYF.wfc";
  // Notes are taken out of the middle of the program and appended at the end, one "*" line each;
  // the empty line between them is dropped and outer spaces are trimmed.
  const std::string expected = "N:=INPUT(1,100,20,20);\nMA1:MA(CLOSE,N);\nMA2:MA(CLOSE,N*2);\n*金叉买入\n*死叉卖出";
  QCOMPARE(ReadFormula(file), expected);
  // The window now points at the file written in the program folder, not the "set" path it had.
  QCOMPARE(f.window().FFileName, file.string());
  QCOMPARE(f.window().GetProgText(), expected);
  // Two output lines, MA1 and MA2, after the saved text is loaded back.
  QCOMPARE(f.window().LineName.size(), size_t{2});
  QCOMPARE(f.window().GetLast("ma1"), f.MeanOfLast(20));
  // Nothing is written under the old "set" path.
  QVERIFY(!std::filesystem::exists(f.home.path() / "set" / "MYF.wfc"));
  QCOMPARE(f.prompter.entries().size(), size_t{0});

  // Shown again: the notes just saved.
  QString shown;
  SetDialogRunner([&](QDialog& d) {
    shown = dynamic_cast<TNotes&>(d).Notes();
    return 0;
  });
  f.gp.ShowNote();
  QCOMPARE(shown, QStringLiteral("金叉买入\n死叉卖出"));
}

void TestFormulaDialogs::notesClosedOrClearedWriteNothing() {
  ChartFixture f;
  const std::string text = "*注释\nMA1:MA(CLOSE,5);";
  QVERIFY(f.gp.SetWFCCurString(text));
  f.window().FFileName = (f.home.path() / "MYF.wfc").string();
  SetDialogRunner([&](QDialog& d) {
    auto& notes = dynamic_cast<TNotes&>(d);
    QTest::mouseClick(notes.ClearButton(), Qt::LeftButton);
    [&] {
      QCOMPARE(notes.Notes(), QString());
      // Clearing only empties the memo; it must not accept the dialog.
      QVERIFY(notes.isVisible() || notes.result() == 0);
    }();
    QTest::mouseClick(notes.CloseButton(), Qt::LeftButton);
    return notes.result();
  });
  f.gp.ShowNote();
  // Closing after clearing writes no file.
  QVERIFY(!std::filesystem::exists(f.home.path() / "MYF.wfc"));
  QCOMPARE(f.window().GetProgText(), text);

  // "清除" then "保存": the notes are gone from the formula.
  SetDialogRunner([&](QDialog& d) {
    auto& notes = dynamic_cast<TNotes&>(d);
    QTest::mouseClick(notes.ClearButton(), Qt::LeftButton);
    QTest::mouseClick(notes.SaveButton(), Qt::LeftButton);
    return notes.result();
  });
  f.gp.ShowNote();
  // Clear then save writes the formula with its note line removed.
  QCOMPARE(ReadFormula(f.home.path() / "MYF.wfc"), std::string("MA1:MA(CLOSE,5);"));
}

void TestFormulaDialogs::notesOfAWindowWithoutFile() {
  ChartFixture f;
  QVERIFY(f.gp.SetWFCCurString("MA1:MA(CLOSE,5);"));
  f.window().FFileName.clear();
  SetDialogRunner([&](QDialog& d) {
    auto& notes = dynamic_cast<TNotes&>(d);
    notes.Memo()->setPlainText(QStringLiteral("说明"));
    QTest::mouseClick(notes.SaveButton(), Qt::LeftButton);
    return notes.result();
  });
  f.gp.ShowNote();
  // A window with no file name saves to temp.wfc in the program folder.
  const auto file = f.home.path() / "temp.wfc";
  QCOMPARE(ReadFormula(file), std::string("MA1:MA(CLOSE,5);\n*说明"));
  QCOMPARE(f.window().FFileName, file.string());
}

void TestFormulaDialogs::notesUnwritableFileKeepsTheWindow() {
  ChartFixture f;
  const std::string text = "MA1:MA(CLOSE,5);";
  QVERIFY(f.gp.SetWFCCurString(text));
  // A folder where the file would go: the rename over it fails.
  std::filesystem::create_directories(f.home.path() / "MYF.wfc" / "inside");
  // A relative name; the save goes to the program folder under its last part, which the folder
  // made above blocks.
  f.window().FFileName = "set/MYF.wfc";
  SetDialogRunner([&](QDialog& d) {
    auto& notes = dynamic_cast<TNotes&>(d);
    notes.Memo()->setPlainText(QStringLiteral("说明"));
    QTest::mouseClick(notes.SaveButton(), Qt::LeftButton);
    return notes.result();
  });
  f.gp.ShowNote();
  QCOMPARE(f.prompter.entries().size(), size_t{1});
  QCOMPARE(f.prompter.entries()[0].kind, std::string("error"));
  QVERIFY(f.prompter.entries()[0].text.find("MYF.wfc") != std::string::npos);
  QCOMPARE(f.window().GetProgText(), text);
  // On the failed write the window keeps both its text and its file name.
  QCOMPARE(f.window().FFileName, std::string("set/MYF.wfc"));
  QVERIFY(std::filesystem::exists(f.home.path() / "MYF.wfc" / "inside"));
}

void TestFormulaDialogs::formulaFileChosenForTheCurrentWindow() {
  ChartFixture f;
  // The file is written in the formula-file encoding so the loader can read it.
  const auto file = f.home.write("my/KD.WFC", EncodeFormulaFile("K1:MA(CLOSE,3);\nK2:MA(CLOSE,6);"));
  FileRequest asked;
  QString answer;
  SetFileChooser([&](QWidget*, const FileRequest& r) {
    asked = r;
    return answer;
  });

  // Cancelled: the window keeps its formula.
  const std::string before = f.window().GetProgText();
  // The empty answer acts as a cancel: false, and the window is left as it was.
  QVERIFY(!f.gp.LoadFormulaFileDialog());
  QCOMPARE(asked.title, QStringLiteral("加载指标公式"));
  QCOMPARE(asked.filter, QStringLiteral("WFC File (*.WFC)"));
  QCOMPARE(asked.defaultSuffix, QStringLiteral("wfc"));
  QCOMPARE(f.window().GetProgText(), before);

  answer = QString::fromStdString(file.string());
  // A chosen file replaces the window's program text, records its path and reruns the chart.
  QVERIFY(f.gp.LoadFormulaFileDialog());
  QCOMPARE(f.window().GetProgText(), std::string("K1:MA(CLOSE,3);\nK2:MA(CLOSE,6);"));
  QCOMPARE(f.window().FFileName, file.string());
  QCOMPARE(f.window().GetLast("k1"), f.MeanOfLast(3));

  // A file that is gone: the chart reports it and the window is unchanged.
  QSignalSpy errors(&f.gp, &TGP::OnError);
  answer = QString::fromStdString((f.home.path() / "gone.wfc").string());
  QVERIFY(!f.gp.LoadFormulaFileDialog());
  QCOMPARE(errors.count(), 1);
  // The signal's second argument carries the message, which names the missing file.
  QVERIFY(errors[0][1].toString().contains(QStringLiteral("gone.wfc")));
  QCOMPARE(f.window().GetProgText(), std::string("K1:MA(CLOSE,3);\nK2:MA(CLOSE,6);"));
}

void TestFormulaDialogs::flatButtonFace_data() {
  QTest::addColumn<int>("edges");
  QTest::addColumn<bool>("hovered");
  QTest::addRow("all sides, resting") << int(TFlatGP::EdgeAll) << false;
  QTest::addRow("all sides, hovered") << int(TFlatGP::EdgeAll) << true;
  QTest::addRow("left and bottom") << (TFlatGP::EdgeLeft | TFlatGP::EdgeBottom) << false;
  QTest::addRow("top and right, hovered") << (TFlatGP::EdgeTop | TFlatGP::EdgeRight) << true;
  QTest::addRow("none") << 0 << false;
}

void TestFormulaDialogs::flatButtonFace() {
  QFETCH(int, edges);
  QFETCH(bool, hovered);
  TFlatGP b(QStringLiteral("保存"));
  b.resize(75, 25);
  b.SetColor(QColor(0, 0, 128));
  b.SetEdgeBorders(edges);
  if (hovered) {
    // An enter event is what puts the button into its hovered state.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&b, &enter);
  }
  QCOMPARE(b.Hovered(), hovered);
  const QImage img = b.grab().toImage();
  // Hovered, the face has a fixed colour in place of the one set by SetColor.
  const QColor face = hovered ? QColor(160, 149, 131) : QColor(0, 0, 128);
  QVERIFY2(Same(img.pixel(4, 4), face), Hex(img.pixel(4, 4)).c_str());
  const QColor green(Qt::green);
  // Edge pixels on a 75x25 button: left (0,12), top (37,0), right (74,12), bottom (37,24); each is
  // green only when its edge flag is set.
  QCOMPARE(Same(img.pixel(0, 12), green), (edges & TFlatGP::EdgeLeft) != 0);
  QCOMPARE(Same(img.pixel(37, 0), green), (edges & TFlatGP::EdgeTop) != 0);
  QCOMPARE(Same(img.pixel(74, 12), green), (edges & TFlatGP::EdgeRight) != 0);
  QCOMPARE(Same(img.pixel(37, 24), green), (edges & TFlatGP::EdgeBottom) != 0);
  if (hovered) {
    // Leaving brings back the colour set by SetColor.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    QVERIFY(Same(b.grab().toImage().pixel(4, 4), QColor(0, 0, 128)));
  }
}

void TestFormulaDialogs::flatButtonModalResult() {
  QDialog dialog;
  auto* save = new TFlatGP(QStringLiteral("保存"), &dialog);
  // A button with a modal result closes its dialog with that result when clicked.
  save->SetModalResult(mrYes);
  auto* clear = new TFlatGP(QStringLiteral("清除"), &dialog);
  int cleared = 0;
  QObject::connect(clear, &QAbstractButton::clicked, [&] { ++cleared; });
  dialog.show();
  // Waits for the dialog to be on screen so the clicks reach the buttons.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));

  // No ModalResult: the click is the button's own and the dialog stays.
  QTest::mouseClick(clear, Qt::LeftButton);
  QCOMPARE(cleared, 1);
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), 0);

  QTest::mouseClick(save, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), int(mrYes));

  // Disabled: no click, no result.
  dialog.setResult(0);
  dialog.show();
  save->setEnabled(false);
  QTest::mouseClick(save, Qt::LeftButton);
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), 0);
}

// A full application object is needed here, since the tests show and grab widgets.
QTEST_MAIN(TestFormulaDialogs)
#include "tst_formuladialogs.moc"
