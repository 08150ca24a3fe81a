// The formula editor worked as a user works it: the header boxes and the
// text kept in step, the test over the sample bars, the apply to the chart,
// the colour and parameter inserts with the parameter helper, the function
// list's help, reading a file, the caret panel, the chart's EditFunc with
// the file it writes, and the highlighter's styles.
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/dialogrunner.h"
#include "chart/finput.h"
#include "chart/formulaeditor.h"
#include "chart/formulalexer.h"
#include "chart/tgp.h"
#include "chart/wincolour.h"
#include "formula/formulafile.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Builds a QString from a UTF-8 literal. Every Chinese caption, message and formula the tests
// compare against goes through it.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A chart over 60 wave bars whose current window (GS[0]) runs "MA5:MA(C,5);".
struct Chart {
  Chart() {
    // Chart setup: the program folder is the temporary directory, so every file the chart writes
    // lands under home and goes away with it. The prompter records messages so tests can count
    // them. K_Main is cleared and the series are fed between BeginUpdate and EndUpdate, and only
    // then is the window program set. If the chart refuses the program, the QVERIFY ends the
    // constructor early.
    gp.resize(640, 480);
    gp.ApplyFormValues();
    gp.SetProgramFolder(home.path());
    gp.SetPrompter(&prompter);
    const Bars b = WaveBars(60);
    gp.BeginUpdate();
    gp.K_Main->ClearSeries();
    FeedEachSeries(ColumnsOf(b), [this](const char* name, const double* values, int count, bool last) {
      return gp.AddALL(name, values, count, last);
    });
    gp.EndUpdate();
    QVERIFY(gp.SetWFCCurString("MA5:MA(C,5);"));
  }
  ChartWindow& current() { return *gp.CurrentWindow(); }

  // gp is given home's path and prompter's address, so both are declared before it. Members are
  // built in declaration order and destroyed in reverse, which keeps them alive for gp's whole
  // life.
  TempDir home;
  RecordingPrompter prompter;
  TGP gp;
};

// Runs every modal dialog of the scope through runner.
struct Runner {
  // Installs runner for the scope's lifetime. The destructor puts back an empty runner so a later
  // test's dialogs are not answered by this lambda. Each lambda returns the dialog's result, and 0
  // for any dialog it does not recognise.
  explicit Runner(DialogRunner runner) { SetDialogRunner(std::move(runner)); }
  ~Runner() { SetDialogRunner({}); }
};

// Ctrl+A selects the box's whole contents so the typed text replaces them. Keys go one at a time,
// so each intermediate value ("3", then "30", then "300") reaches the widget as a user would type
// it.
void Retype(QWidget* box, const QString& text) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

// SkipEmptyParts drops blank lines and the empty piece after a trailing newline, so a text ending
// in a newline gives one entry per written line.
QStringList Lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

// Scintilla positions are byte offsets into the UTF-8 document, so pos must be a byte index, not a
// QString index.
int StyleAt(QsciScintilla& area, int pos) {
  return static_cast<int>(area.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

// Styles the whole document at once (an end of -1 means the document's end), so styles can be read
// without waiting for the editor to paint.
void ColouriseAll(QsciScintilla& area) { area.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L); }

}  // namespace

class TestFormulaEditor : public QObject {
  Q_OBJECT

 private slots:
  void typedNameWritesHeaderLine_data();
  void typedNameWritesHeaderLine();
  void headerLinesFillTheBoxes();
  void drawkClickWritesItsLine();
  void headerSyncKeepsCaret();
  void clearEmptiesEverything();
  void upperCase();
  void testReportsOutputLines();
  void testFailureMarksLine();
  void applyChangesCurrentWindow();
  void applyFailureKeepsProgram();
  void insertParameter();
  void parameterHelperRefusals();
  void parameterHelperBounds();
  void insertColour_data();
  void insertColour();
  void convertOutput();
  void funcListShowsHelp();
  void readFromFile();
  void popupMenu();
  void caretPanel();
  void editFuncWritesFile_data();
  void editFuncWritesFile();
  void editFuncCancelWritesNothing();
  void lexerStyles_data();
  void lexerStyles();
  void lexerRestylesFromEditedLine();
};

// In both rows the header line ends up once, in upper case, and the formula line is kept. The
// first row gains a line and the second replaces OLD in place, so both hold 2 lines.
void TestFormulaEditor::typedNameWritesHeaderLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("lineCount");
  QTest::addRow("appended") << "MA5:MA(C,5);" << "abc" << "TECHNAME:=ABC;" << 2;
  QTest::addRow("replaced in place") << "TECHNAME:=OLD;\nMA5:MA(C,5);" << "new" << "TECHNAME:=NEW;" << 2;
}

void TestFormulaEditor::typedNameWritesHeaderLine() {
  QFETCH(QString, text);
  QFETCH(QString, typed);
  QFETCH(QString, line);
  QFETCH(int, lineCount);
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText(text);
  Retype(editor.NameBox, typed);
  const QStringList lines = Lines(editor.Text());
  QCOMPARE(lines.size(), lineCount);
  // The case-insensitive filter also catches a lower-case or duplicate TECHNAME line, so exactly
  // one upper-case line must remain.
  QCOMPARE(lines.filter("TECHNAME:", Qt::CaseInsensitive), QStringList{line});
  QVERIFY(lines.contains("MA5:MA(C,5);"));
  // The box keeps what was typed, lower case included; only the written line is upper-cased.
  QCOMPARE(editor.Name(), typed);
}

void TestFormulaEditor::headerLinesFillTheBoxes() {
  TEditFunc1 editor(nullptr, nullptr);
  const QString text = "techname:=boll;\nTECHTITLE:=XYZ;\nDRAWK:=FALSE;\nMID:MA(C,20);";
  editor.SetText(text);
  // Header keys match regardless of case: the lower-case techname line still fills the name box,
  // shown as BOLL, and FALSE leaves the drawk box unchecked.
  QCOMPARE(editor.Title(), Q("XYZ"));
  QCOMPARE(editor.Name(), Q("BOLL"));
  QVERIFY(!editor.drawk->isChecked());
  // Filling the boxes writes nothing back.
  QCOMPARE(editor.Text(), text);
}

void TestFormulaEditor::drawkClickWritesItsLine() {
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("DRAWK:=TRUE;\nX:C;");
  QVERIFY(editor.drawk->isChecked());
  // Each click rewrites the existing DRAWK line in place rather than adding one, so the text stays
  // at two lines.
  QTest::mouseClick(editor.drawk, Qt::LeftButton);
  QCOMPARE(Lines(editor.Text()), (QStringList{"DRAWK:=FALSE;", "X:C;"}));
  QTest::mouseClick(editor.drawk, Qt::LeftButton);
  QCOMPARE(Lines(editor.Text()), (QStringList{"DRAWK:=TRUE;", "X:C;"}));
}

void TestFormulaEditor::headerSyncKeepsCaret() {
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("TECHNAME:=A;\nX:C;\nY:O;");
  // Zero-based, this is the third line at index 2. The text has no title line yet, so typing into
  // the title box must add one.
  editor.Memo1->setCursorPosition(2, 2);
  QTest::keyClicks(editor.TitleBox, "t");
  int line = -1, index = -1;
  editor.Memo1->getCursorPosition(&line, &index);
  // The title line was appended after the caret's line; the caret stays.
  QCOMPARE(line, 2);
  QCOMPARE(index, 2);
  QVERIFY(editor.Text().contains("TECHTITLE:=T;"));
}

void TestFormulaEditor::clearEmptiesEverything() {
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("TECHNAME:=A;\nTECHTITLE:=B;\nDRAWK:=TRUE;\nX:C;");
  // Clear resets the three header boxes as well as the text.
  QTest::mouseClick(editor.ClearButton, Qt::LeftButton);
  QCOMPARE(editor.Text(), QString());
  QCOMPARE(editor.Name(), QString());
  QCOMPARE(editor.Title(), QString());
  QVERIFY(!editor.drawk->isChecked());
}

void TestFormulaEditor::upperCase() {
  TEditFunc1 editor(nullptr, nullptr);
  // Only Latin letters change case; the Chinese output name passes through unchanged.
  editor.SetText(Q("上轨:ma(c,5);"));
  QTest::mouseClick(editor.UpperButton, Qt::LeftButton);
  QCOMPARE(editor.Text(), Q("上轨:MA(C,5);"));
}

void TestFormulaEditor::testReportsOutputLines() {
  Chart chart;
  // The test runs against the chart but must leave its program and output lines as they were; the
  // copies taken here check that.
  const std::string before = chart.current().GetProgText();
  const auto linesBefore = chart.current().LineName;
  TEditFunc1 editor(&chart.gp, &chart.prompter);
  const QString text = "A:C;\nB:MA(C,3);";
  editor.SetText(text);
  QTest::mouseClick(editor.TestButton, Qt::LeftButton);
  const QString out = editor.Output();
  // The length is counted in characters of the text, 15 here (4, a newline, then 10). The output
  // count is 2, for A and B.
  QVERIFY2(out.startsWith(Q("测试通过! 代码长度:") + QString::number(text.size()) + Q(",输出线个数:2")),
           qPrintable(out));
  // Index 1 is the separator line; value() gives an empty string rather than asserting if the
  // output is shorter.
  QCOMPARE(Lines(out).value(1), Q("==============="));
  QVERIFY(Lines(out).size() > 2);  // the translated steps follow
  QVERIFY(chart.prompter.entries().empty());
  QCOMPARE(chart.current().GetProgText(), before);
  QCOMPARE(chart.current().LineName, linesBefore);
  QCOMPARE(editor.ErrorMarkLine(), -1);
}

void TestFormulaEditor::testFailureMarksLine() {
  Chart chart;
  TEditFunc1 editor(&chart.gp, &chart.prompter);
  editor.SetText("A:C;\nB:MA(C,3;\nD:O;");
  QTest::mouseClick(editor.TestButton, Qt::LeftButton);
  // Exactly one error reaches the prompter, and its text is copied into the output ahead of the
  // closing 测试错误 line.
  QCOMPARE(chart.prompter.entries().size(), size_t{1});
  QCOMPARE(chart.prompter.entries()[0].kind, std::string("error"));
  QVERIFY(!chart.prompter.entries()[0].text.empty());
  const QStringList out = Lines(editor.Output());
  QCOMPARE(out.last(), Q("测试错误"));
  QVERIFY(out.contains(QString::fromStdString(chart.prompter.entries()[0].text)));
  QCOMPARE(editor.ErrorMarkLine(), 1);
  int line = -1, index = -1;
  // The caret is moved onto the marked line, so the user lands on the error.
  editor.Memo1->getCursorPosition(&line, &index);
  QCOMPARE(line, 1);

  // A passing test takes the mark away.
  editor.SetText("A:C;\nB:MA(C,3);");
  QTest::mouseClick(editor.TestButton, Qt::LeftButton);
  QCOMPARE(editor.ErrorMarkLine(), -1);
}

void TestFormulaEditor::applyChangesCurrentWindow() {
  Chart chart;
  TEditFunc1 editor(&chart.gp, &chart.prompter);
  editor.SetText("X:C*2;\nY:O;");
  // Apply runs the text as the current window's program. X is twice the close, so the last values
  // must match exactly.
  QTest::mouseClick(editor.ApplyButton, Qt::LeftButton);
  QVERIFY(chart.prompter.entries().empty());
  QCOMPARE(chart.current().GetProgText(), std::string("X:C*2;\nY:O;"));
  QCOMPARE(chart.current().LineName.size(), size_t{2});
  QCOMPARE(chart.current().GetLast("x"), 2 * chart.current().GetLast("close"));
  QCOMPARE(editor.result(), 0);  // "应用于图" leaves the editor open
}

void TestFormulaEditor::applyFailureKeepsProgram() {
  Chart chart;
  const auto linesBefore = chart.current().LineName;
  TEditFunc1 editor(&chart.gp, &chart.prompter);
  const QString text = "X:C;\nY:MA(C,5;";
  editor.SetText(text);
  QTest::mouseClick(editor.ApplyButton, Qt::LeftButton);
  QCOMPARE(chart.prompter.entries().size(), size_t{1});
  const QString error = QString::fromStdString(chart.prompter.entries()[0].text);
  // On failure the output is exactly the text, a separator, the prompter's error, another
  // separator and 测试错误, with nothing else.
  QCOMPARE(editor.Output(), text + "\n===============\n" + error + "\n===============\n" + Q("测试错误"));
  QCOMPARE(editor.ErrorMarkLine(), 1);
  // The failed apply leaves the window's earlier output lines untouched.
  QCOMPARE(chart.current().LineName, linesBefore);
}

void TestFormulaEditor::insertParameter() {
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("MA1:MA(C,N);");
  // Answers only the parameter helper; any other dialog gets 0. The lower-case n comes out as N,
  // and FValue's 20 appears twice in the INPUT call.
  Runner runner([](QDialog& d) {
    auto* input = qobject_cast<TFInput*>(&d);
    if (input == nullptr) return 0;
    QTest::keyClicks(input->Name, "n");
    Retype(input->Fmin, "1");
    Retype(input->Fmax, "100");
    Retype(input->FValue, "20");
    QTest::mouseClick(input->OkButton, Qt::LeftButton);
    return d.result();
  });
  QTest::mouseClick(editor.ParamButton, Qt::LeftButton);
  // The INPUT line goes first, before the formula it serves.
  QCOMPARE(Lines(editor.Text()), (QStringList{"N:=INPUT(1,100,20,20);", "MA1:MA(C,N);"}));
}

void TestFormulaEditor::parameterHelperRefusals() {
  RecordingPrompter prompter;
  TFInput input(&prompter);
  // The helper has no frame, and its title is shown as a button caption.
  QVERIFY(input.windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(input.TitleButton->text(), Q("可调变量辅助输入"));

  // No name (blanks are none either): refused with the message.
  QTest::keyClicks(input.Name, "  ");
  QTest::mouseClick(input.OkButton, Qt::LeftButton);
  QCOMPARE(input.result(), 0);
  QCOMPARE(prompter.texts(), std::vector<std::string>{"请输入参数名！"});
  // After the refusal, focus returns to the name box.
  QCOMPARE(input.focusWidget(), input.Name);

  // A maximum below the minimum: refused without a message.
  Retype(input.Name, "n");
  Retype(input.Fmin, "50");
  Retype(input.Fmax, "10");
  // Focus is put on the name first, so that finding it on Fmax afterwards shows the refusal moved
  // it there.
  input.Name->setFocus();
  QTest::mouseClick(input.OkButton, Qt::LeftButton);
  QCOMPARE(input.result(), 0);
  // Still one message: the bound check adds none of its own.
  QCOMPARE(prompter.texts().size(), size_t{1});
  QCOMPARE(input.focusWidget(), input.Fmax);

  Retype(input.Fmax, "60");
  QTest::mouseClick(input.OkButton, Qt::LeftButton);
  QCOMPARE(input.result(), int(QDialog::Accepted));
  // ParamName keeps the name as typed, in lower case.
  QCOMPARE(input.ParamName(), Q("n"));
}

void TestFormulaEditor::parameterHelperBounds() {
  TFInput input(nullptr);
  // Shown and made active so focus changes and the Tab key behave as they would for a user.
  input.show();
  QVERIFY(QTest::qWaitForWindowActive(&input));
  QCOMPARE(input.Fmin->value(), 1);
  QCOMPARE(input.Fmax->value(), 100);
  QCOMPARE(input.FValue->value(), 1);
  QCOMPARE(input.Fcur->value(), 1);
  // Fcur cannot be edited; it follows FValue, as the 40 shows next.
  QVERIFY(!input.Fcur->isEnabled());
  Retype(input.FValue, "40");
  QCOMPARE(input.Fcur->value(), 40);
  // A maximum takes effect once typed: on the way to 300 the "3" must not
  // pull the default down.
  input.Fmax->setFocus();
  Retype(input.Fmax, "300");
  // Tab ends editing, and only then is the new maximum of 300 applied.
  QTest::keyClick(input.Fmax, Qt::Key_Tab);
  QCOMPARE(input.FValue->maximum(), 300);
  QCOMPARE(input.FValue->value(), 40);
  // Lowering the maximum pulls the default (and the current value) down.
  input.Fmax->setFocus();
  Retype(input.Fmax, "30");
  QTest::keyClick(input.Fmax, Qt::Key_Tab);
  QCOMPARE(input.FValue->maximum(), 30);
  // FValue is clamped from 40 down to 30, and Fcur follows it.
  QCOMPARE(input.FValue->value(), 30);
  QCOMPARE(input.Fcur->value(), 30);
}

void TestFormulaEditor::insertColour_data() {
  QTest::addColumn<QColor>("colour");
  QTest::addRow("pure red") << QColor(255, 0, 0);
  QTest::addRow("mixed") << QColor(0x12, 0x34, 0x56);
  // An invalid colour is what the chooser returns when the user cancels.
  QTest::addRow("cancelled") << QColor();
}

void TestFormulaEditor::insertColour() {
  QFETCH(QColor, colour);
  TEditFunc1 editor(nullptr, nullptr);
  // Replaces the colour dialog with a function that returns the row's colour.
  editor.ChooseColour = [colour](const QColor&, QWidget*) { return colour; };
  editor.SetText("X:C,RED;");
  editor.Memo1->setSelection(0, 3, 0, 7);  // ",RED"
  QTest::mouseClick(editor.ColourButton, Qt::LeftButton);
  const QString text = editor.Text();
  if (!colour.isValid()) {
    QCOMPARE(text, Q("X:C,RED;"));
    return;
  }
  // The selection became the colour word, which the chart reads back as
  // the colour that was chosen.
  QVERIFY2(text.startsWith("X:C,COLOR") && text.endsWith(";") && text.size() == 16, qPrintable(text));
  QCOMPARE(ColourOfName(text.mid(4, 11).toStdString(), nullptr), colour);
}

void TestFormulaEditor::convertOutput() {
  TEditFunc1 editor(nullptr, nullptr);
  // Each line gets a closing ;, | becomes or and & becomes and, while BIAO(, the comma and ) are
  // dropped. So BIAO(A,B|C&D)X turns into AB or C and DX;.
  editor.Memo2->setText("BIAO(A,B|C&D)X\nY");
  QTest::mouseClick(editor.ConvertButton, Qt::LeftButton);
  QCOMPARE(Lines(editor.Output()), (QStringList{"AB or C and DX;", "Y;"}));
}

void TestFormulaEditor::funcListShowsHelp() {
  TEditFunc1 editor(nullptr, nullptr);
  QListWidget& list = *editor.FuncList;
  QStringList names;
  // The list must be sorted and entirely upper case, with MA, CLOSE and INPUT among its names.
  for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
  QStringList sorted = names;
  sorted.sort();
  QCOMPARE(names, sorted);
  QVERIFY(names.contains("MA") && names.contains("CLOSE") && names.contains("INPUT"));
  for (const QString& n : names) QCOMPARE(n, n.toUpper());

  // Scrolls the item into view and clicks its centre. Item rectangles only hold real geometry once
  // the editor is shown, hence show() before the first click.
  auto click = [&list](const QString& name) {
    QListWidgetItem* item = list.findItems(name, Qt::MatchExactly).value(0);
    QVERIFY(item != nullptr);
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
  };
  editor.show();
  click("MA");
  // Help for MA starts with the name and a space, and includes 用法.
  QVERIFY2(editor.Output().startsWith("MA "), qPrintable(editor.Output()));
  QVERIFY(editor.Output().contains(Q("用法")));
  // A registered name without a topic leaves the area empty.
  QVERIFY(names.contains("STRCAT"));
  click("STRCAT");
  QCOMPARE(editor.Output(), QString());
}

void TestFormulaEditor::readFromFile() {
  TempDir dir;
  // A file in the system code page, with the header lines read at once.
  const auto file = dir.write("f.txt", Utf8ToGb18030("TECHNAME:=FILE;\r\n上轨:C;\r\n"));
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("X:C;");
  editor.ReadFile(QString::fromStdString(file.string()));
  QCOMPARE(editor.Text(), Q("TECHNAME:=FILE;\n上轨:C;\n"));
  QCOMPARE(editor.Name(), Q("FILE"));
  // A file that is gone changes nothing.
  editor.ReadFile(QString::fromStdString((dir.path() / "gone.txt").string()));
  QCOMPARE(editor.Text(), Q("TECHNAME:=FILE;\n上轨:C;\n"));
}

void TestFormulaEditor::popupMenu() {
  TempDir dir;
  const auto file = dir.write("g.txt", "Y:O;");
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("X:C;");
  editor.Memo2->setText("output");
  QString asked;
  // Replaces the file dialog; asked records that it was consulted.
  editor.ChooseFile = [&](QWidget*) {
    asked = "yes";
    return QString::fromStdString(file.string());
  };
  // The menu is built for Memo2, the output area.
  std::unique_ptr<QMenu> menu = editor.MakePopupMenu(editor.Memo2);
  QStringList captions;
  for (QAction* a : menu->actions()) captions << (a->isSeparator() ? "-" : a->text());
  // The separator counts as an action, so 清空内容 is index 6 and 从文件中读取 is index 5.
  QCOMPARE(captions, (QStringList{Q("剪切"), Q("复制"), Q("粘贴"), "-", Q("全选"), Q("从文件中读取"), Q("清空内容")}));
  // Commands act on the area the menu was opened on; reading a file always
  // fills the formula text.
  menu->actions().at(6)->trigger();
  QCOMPARE(editor.Output(), QString());
  QCOMPARE(editor.Text(), Q("X:C;"));
  menu->actions().at(5)->trigger();
  QCOMPARE(asked, Q("yes"));
  QCOMPARE(editor.Text(), Q("Y:O;"));
}

void TestFormulaEditor::caretPanel() {
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText(Q("A:C;\nB:O;\n上轨:H;"));
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // Columns count characters, not bytes.
  editor.Memo1->setCursorPosition(2, 3);
  // QTRY_COMPARE processes events and retries until the label matches or it times out.
  QTRY_COMPARE(editor.sb1[0]->text(), Q("3行,4列"));
  // A click in the output area shows the formula's caret as well.
  editor.sb1[0]->clear();
  // The label was cleared first, so this text can only come from the click.
  QTest::mouseClick(editor.Memo2->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
  QCOMPARE(editor.sb1[0]->text(), Q("3行,4列"));
}

void TestFormulaEditor::editFuncWritesFile_data() {
  QTest::addColumn<QString>("fileName");  // the window's FFileName, "~/" = the program folder
  QTest::addColumn<QString>("written");   // where the file lands, under the program folder
  QTest::addColumn<bool>("formulaFile");  // Base64 formula file, else plain text
  QTest::addRow("no file yet") << "" << "temp/temp.zb" << false;
  QTest::addRow("absolute") << "~/set/MY.wfc" << "set/MY.wfc" << true;
  QTest::addRow("relative, case-insensitive") << "SET\\Other.Wfc" << "set/Other.Wfc" << true;
}

void TestFormulaEditor::editFuncWritesFile() {
  QFETCH(QString, fileName);
  QFETCH(QString, written);
  QFETCH(bool, formulaFile);
  Chart chart;
  // The set folder must exist for the two set/ rows, so the test creates it.
  std::filesystem::create_directories(chart.home.path() / "set");
  std::string name = fileName.toStdString();
  // A ~/ prefix stands for the program folder and is swapped for its real path.
  if (name.rfind("~/", 0) == 0) name = (chart.home.path() / name.substr(2)).string();
  chart.current().FFileName = name;
  // pgs holds the program in lower case; the editor is expected to show it upper-cased.
  chart.current().pgs = "ma5:ma(c,5);";
  QString caption, shownText;
  // Records what the editor showed, replaces the text and accepts with OK.
  Runner runner([&](QDialog& d) {
    auto* editor = qobject_cast<TEditFunc1*>(&d);
    if (editor == nullptr) return 0;
    caption = editor->windowTitle();
    shownText = editor->Text();
    editor->SetText("X:C+1;");
    QTest::mouseClick(editor->OkButton, Qt::LeftButton);
    return d.result();
  });
  QVERIFY(chart.gp.EditFunc());
  // The caption carries FFileName as the window held it, before any resolving.
  QCOMPARE(caption, Q("公式编辑器 - ") + QString::fromStdString(name));
  QCOMPARE(shownText, Q("MA5:MA(C,5);"));
  QCOMPARE(chart.current().GetProgText(), std::string("X:C+1;"));
  QVERIFY(chart.prompter.entries().empty());

  const std::filesystem::path file = chart.home.path() / written.toStdString();
  std::string bytes;
  QVERIFY2(ReadWholeFile(file, &bytes), file.c_str());
  // A formula file is read back through ReadFormulaFile. Plain text is compared byte for byte, and
  // the window's FFileName must now name the temp file.
  if (formulaFile) {
    std::string text;
    QVERIFY(ReadFormulaFile(file.string(), &text));
    QCOMPARE(text, std::string("X:C+1;"));
  } else {
    QCOMPARE(bytes, std::string("X:C+1;"));
    QCOMPARE(chart.current().FFileName, file.string());
  }
  // Written through a temporary beside it, which is gone.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    QVERIFY2(entry.path().filename() == file.filename(), entry.path().c_str());
  }
}

void TestFormulaEditor::editFuncCancelWritesNothing() {
  Chart chart;
  // With no file name, an accepted edit writes temp/temp.zb, so an empty temp folder shows the
  // cancel wrote nothing.
  chart.current().FFileName.clear();
  Runner runner([](QDialog& d) {
    auto* editor = qobject_cast<TEditFunc1*>(&d);
    if (editor == nullptr) return 0;
    editor->SetText("X:C+1;");
    QTest::mouseClick(editor->CancelButton, Qt::LeftButton);
    return d.result();
  });
  QVERIFY(chart.gp.EditFunc());
  QCOMPARE(chart.current().GetProgText(), std::string("MA5:MA(C,5);"));
  QVERIFY(chart.current().FFileName.empty());
  // std::filesystem::is_empty throws if the folder is missing, so the temp folder must exist as
  // well as be empty.
  QVERIFY(std::filesystem::is_empty(chart.home.path() / "temp"));
}

void TestFormulaEditor::lexerStyles_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("token");  // its first occurrence is checked
  QTest::addColumn<int>("length");     // characters of it checked; -1: all
  QTest::addColumn<int>("style");
  // One text serves every row. It mixes comments, a string holding ;, a comment across two lines,
  // a Chinese output with := and a header line.
  const QString f = Q("{note} MA5:MA(CLOSE,5.5)+'a;b' // end\n*usage\n(* x\ny *) 上轨:=ema(c,2);\nTECHNAME:=X;");
  auto row = [&f](const char* name, const QString& token, int length, FormulaLexer::Style style) {
    QTest::addRow("%s", name) << f << token << length << int(style);
  };
  row("brace comment", "{note}", -1, FormulaLexer::kComment);
  row("output name", "MA5", -1, FormulaLexer::kOutput);
  // Only MA is checked, not the parenthesis after it.
  row("built-in", "MA(", 2, FormulaLexer::kBuiltin);
  row("reserved word", "CLOSE", -1, FormulaLexer::kKeyword);
  row("number", "5.5", -1, FormulaLexer::kNumber);
  row("operator", "+", -1, FormulaLexer::kOperator);
  row("string with ;", "'a;b'", -1, FormulaLexer::kString);
  row("line comment", "// end", -1, FormulaLexer::kComment);
  row("usage note line", "*usage", -1, FormulaLexer::kComment);
  row("comment across lines", "(* x\ny *)", -1, FormulaLexer::kComment);
  row("chinese output, :=", Q("上轨"), -1, FormulaLexer::kOutput);
  row("case ignored", "ema", -1, FormulaLexer::kBuiltin);
  row("header stays a reserved word", "TECHNAME", -1, FormulaLexer::kKeyword);
}

void TestFormulaEditor::lexerStyles() {
  QFETCH(QString, text);
  QFETCH(QString, token);
  QFETCH(int, length);
  QFETCH(int, style);
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText(text);
  ColouriseAll(*editor.Memo1);
  // Styles are stored per byte, so the token is found in the UTF-8 bytes and every byte is
  // checked; 上轨, for example, spans 6 bytes.
  const QByteArray bytes = text.toUtf8();
  const int at = static_cast<int>(bytes.indexOf(token.toUtf8()));
  QVERIFY(at >= 0);
  // checked is the byte length of the whole token, or of its first length characters.
  const int checked = static_cast<int>((length < 0 ? token : token.left(length)).toUtf8().size());
  for (int k = 0; k < checked; ++k) QCOMPARE(StyleAt(*editor.Memo1, at + k), style);
}

void TestFormulaEditor::lexerRestylesFromEditedLine() {
  TEditFunc1 editor(nullptr, nullptr);
  editor.SetText("A:C;\nB:O;\nD:H;");
  QsciScintilla& memo = *editor.Memo1;
  ColouriseAll(memo);
  auto lineStart = [&memo](int line) { return static_cast<int>(memo.positionFromLineIndex(line, 0)); };
  QCOMPARE(StyleAt(memo, lineStart(2)), int(FormulaLexer::kOutput));
  // A brace comment opened on line 2 runs on into line 3: styling starts at
  // the edited line, from the state the line before it ended in.
  memo.insertAt("{", 1, 0);
  ColouriseAll(memo);
  QCOMPARE(StyleAt(memo, lineStart(2)), int(FormulaLexer::kComment));
  memo.insertAt("}", 2, 0);
  ColouriseAll(memo);
  QCOMPARE(StyleAt(memo, lineStart(2)), int(FormulaLexer::kComment));
  QCOMPARE(StyleAt(memo, lineStart(2) + 1), int(FormulaLexer::kOutput));
  // Removing the { leaves B as output and the } outside any comment.
  memo.setSelection(1, 0, 1, 1);
  memo.removeSelectedText();
  ColouriseAll(memo);
  QCOMPARE(StyleAt(memo, lineStart(1)), int(FormulaLexer::kOutput));
  QVERIFY(StyleAt(memo, lineStart(2)) != int(FormulaLexer::kComment));  // the "}" left alone
  QCOMPARE(StyleAt(memo, lineStart(2) + 1), int(FormulaLexer::kOutput));
}

QTEST_MAIN(TestFormulaEditor)
#include "tst_formulaeditor.moc"
