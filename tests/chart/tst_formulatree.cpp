// The formula library panel worked as a user works it: the tree built from
// Stock.Bin, the popup menu's caption, new and edited formulas through the
// editor, loading into the chart's current window, deleting with its
// question, the messages of a missing or unusable library, and the panel's
// toggle with its splitter.
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTreeWidget>
#include <QtTest>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/sqlite.h"
#include "chart/dialogrunner.h"
#include "chart/flatbutton.h"
#include "chart/formulaeditor.h"
#include "chart/formulapanelhost.h"
#include "chart/formulatreepanel.h"
#include "chart/icons.h"
#include "chart/tgp.h"
#include "formula/library.h"
#include "tests/chart/chartfixture.h"
#include "tests/support/tempdir.h"

using namespace tessaly;
using namespace tessaly::testing;

namespace {

namespace fs = std::filesystem;

// Bodies stored by MakeLibrary and compared byte for byte with a window's program text after a
// load, so the expected strings in the tests follow these exactly; kMacd has two output lines, DIF
// and DEA, which loadIntoCurrentWindow counts in LineName.
constexpr const char* kMacd = "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9);";
constexpr const char* kKdj = "K1:MA(CLOSE,9);\nD1:MA(K1,3);";
constexpr const char* kObv = "OBV1:SUM(IF(CLOSE>REF(CLOSE,1),VOL,0-VOL),0);";

// A program folder with a library of two shown categories (能量 first by
// 序号) and a hidden one, a chart over 200 bars, and the panel on both.
struct TreeFixture {
  TreeFixture() {
    chart.SetProgramFolder(home.path());
    chart.resize(640, 480);
    chart.ApplyFormValues();
    const Bars bars = WaveBars(200);
    chart.BeginUpdate();
    // FeedEachSeries hands each column of the bars to AddALL in turn, passing its last flag
    // through, and the callback gives AddALL's result back to it.
    FeedEachSeries(ColumnsOf(bars), [this](const char* name, const double* values, int count, bool last) {
      return chart.AddALL(name, values, count, last);
    });
    chart.EndUpdate();
    // SetCurWin counts from one: 2 makes GS[1] current, as loadIntoCurrentWindow checks, so a load
    // from the panel never lands in K_Main.
    chart.SetCurWin(2);
    // Loads and edits from the panel go to this chart's current window, which the tests read back
    // through CurrentWindow().
    panel.SetChart(&chart);
    panel.resize(220, 400);
  }
  // Clears the runner set through SetDialogRunner, so a runner from one test, which may capture
  // that test's locals by reference, is not used by a dialog opened later.
  ~TreeFixture() { SetDialogRunner({}); }

  // The library file inside the temporary program folder; missingLibrary checks that a failed Open
  // leaves it uncreated.
  fs::path file() const { return home.path() / kLibraryFileName; }

  void MakeLibrary() {
    std::string error;
    // Create must succeed before any category or formula can be stored; its error text becomes the
    // failure message.
    QVERIFY2(FormulaLibrary::Create(file(), &error), error.c_str());
    FormulaLibrary lib(file());
    QVERIFY(lib.AddCategory("趋势", 2));
    // Added after 趋势 but with 序号 1 against 2, so treeFromTheLibrary expects 能量 first: the tree
    // orders categories by 序号, not by insertion.
    QVERIFY(lib.AddCategory("能量", 1));
    QVERIFY(lib.Save("趋势", "MACD", "平滑异同", kMacd));
    // Saved under the lower-case name kdj; the tree shows it as KDJ and the tests look it up as
    // KDJ.
    QVERIFY(lib.Save("趋势", "kdj", "随机指标", kKdj));
    QVERIFY(lib.Save("能量", "OBV", "能量潮", kObv));
    // A category the tree does not show, with a formula of its own.
    Database db;
    // Written through plain SQL rather than FormulaLibrary; treeFromTheLibrary shows neither 隐藏
    // nor SECRET, so the tree's category filter is tried on a category that does hold a formula.
    QVERIFY(db.open(file()));
    QVERIFY(
        db.exec("INSERT INTO [公式分类] (名称, 分类, 序号) VALUES ('隐藏', 0, 0);"
                "INSERT INTO [公式库] (名称, 描述, 内容, 分类名称, 类型) VALUES ('SECRET', '', 'X:C;', '隐藏', 1);"));
  }

  // Opens a fresh FormulaLibrary on every call so the answer comes from the file, not from the
  // panel's own handle. When Find itself fails, found is forced to false; the returned row is then
  // default-built and only found tells a hit from a miss.
  LibraryFormula Row(const std::string& name, bool* found) {
    LibraryFormula row;
    FormulaLibrary lib(file());
    if (!lib.Find(name, &row, found)) *found = false;
    return row;
  }

  // The tree as text: categories, and their formulas indented.
  std::string TreeText() const {
    std::string out;
    QTreeWidget* view = panel.GSView();
    // Only two levels are walked, category then formula, each line ending in a newline and
    // formulas indented by two spaces; a tree with no nodes gives an empty string.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = view->topLevelItem(i);
      out += c->text(0).toStdString() + "\n";
      for (int j = 0; j < c->childCount(); ++j) out += "  " + c->child(j)->text(0).toStdString() + "\n";
    }
    return out;
  }

  QTreeWidgetItem* Category(const QString& name) const {
    // findItems without Qt::MatchRecursive searches only top-level items in column 0, so only
    // categories match, never a formula caption; callers use the result directly, so the name must
    // exist.
    const auto found = panel.GSView()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }

  // The current item is what the panel's edit, load and delete commands read; a category as
  // current item makes the edit command create a new formula in that category.
  void Select(QTreeWidgetItem* item) { panel.GSView()->setCurrentItem(item); }

  // The right click a user makes to open the popup menu at item (none: on
  // the empty space below the nodes).
  void RightClick(QTreeWidgetItem* item) {
    QTreeWidget* view = panel.GSView();
    // Positions are viewport coordinates; with no item the point sits five pixels above the
    // viewport's bottom at the left edge, below the few nodes these libraries give.
    const QPoint at =
        item != nullptr ? view->visualItemRect(item).center() : QPoint(10, view->viewport()->height() - 5);
    // The event goes to the viewport, the widget a real click would reach, with the global
    // position mapped from the same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
  }

  // Members are built in this order and destroyed in reverse: the prompter exists before the panel
  // that takes its address, the panel goes before the chart it is bound to, and the temporary
  // folder holding the library goes last.
  TempDir home;
  RecordingPrompter prompter;
  TGP chart;
  FormulaTreePanel panel{&prompter};
};

// A node's picture, comparable with the icon it was made from.
QImage Picture(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }
// Scaled to 16 by 16 before conversion, so an item's icon and the source icon compare at the same
// size and pixel format.
QImage Picture(const QIcon& icon) { return Picture(icon.pixmap(16, 16).toImage()); }

// Typed as a user types, a character at a time (QTest::keyClicks takes
// Latin-1 only).
void TypeText(QWidget* w, const QString& text) {
  // Each character becomes a press and a release with Key_unknown and the character as text, so
  // only the text reaches the line edit; each QChar is sent on its own.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// The editor as a user fills it: the body pasted in, name and title typed,
// then "确定".
DialogRunner TypeIntoEditor(const QString& name, const QString& title, const QString& body) {
  // Captures by value so the runner stays usable after the caller's strings are gone. An empty
  // body leaves the editor's loaded text alone, as editKeepsNameAndDescription needs; both boxes
  // are cleared first so typing replaces the prefilled name and title, and the runner returns
  // whatever result the OK click left on the dialog.
  return [=](QDialog& d) {
    auto& editor = dynamic_cast<TEditFunc1&>(d);
    editor.show();
    if (!body.isEmpty()) editor.SetText(body);
    editor.NameBox->clear();
    TypeText(editor.NameBox, name);
    editor.TitleBox->clear();
    TypeText(editor.TitleBox, title);
    QTest::mouseClick(editor.OkButton, Qt::LeftButton);
    return editor.result();
  };
}

}  // namespace

class TestFormulaTree : public QObject {
  Q_OBJECT

 private slots:
  void treeFromTheLibrary();
  void menuCaptionFollowsSelection();
  void newFormulaStoredInUpperCaseAndFoundAgain();
  void editKeepsNameAndDescription();
  void savedNameMovesFromAnotherCategory();
  void cancelledEditorChangesNothing();
  void deleteAsks_data();
  void deleteAsks();
  void loadIntoCurrentWindow();
  void captionWithoutBlank();
  void missingLibrary();
  void unusableLibrary_data();
  void unusableLibrary();
  void storeErrorsLeaveTheTreeAsTheFileIs();
  void toggleHidesPanelAndSplitter();
};

void TestFormulaTree::treeFromTheLibrary() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  // 能量 comes first by 序号, the hidden category and its SECRET formula are absent, kdj appears
  // upper-case, and within 趋势 MACD stays ahead of KDJ.
  QCOMPARE(f.TreeText(), std::string("能量\n"
                                     "  OBV 能量潮\n"
                                     "趋势\n"
                                     "  MACD 平滑异同\n"
                                     "  KDJ 随机指标\n"));
  // A clean open puts nothing on the prompter.
  QCOMPARE(f.prompter.entries().size(), size_t{0});

  QTreeWidget* view = f.panel.GSView();
  const QImage category = Picture(view->topLevelItem(0)->icon(0));
  const QImage formula = Picture(view->topLevelItem(0)->child(0)->icon(0));
  // Category and formula nodes carry the pictures of FormulaTreeIcon(92) and FormulaTreeIcon(93);
  // the inequality below keeps both checks from passing with one shared picture.
  QCOMPARE(category, Picture(FormulaTreeIcon(92)));
  QCOMPARE(formula, Picture(FormulaTreeIcon(93)));
  QVERIFY(category != formula);

  QCOMPARE(view->palette().color(QPalette::Base), QColor(Qt::black));
  // No edit triggers is what lets the double click below load a formula without starting an
  // in-place rename; the caption is checked unchanged afterwards.
  QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(f.panel.TitleLabel()->text(), QStringLiteral("技术指标"));
  QCOMPARE(f.panel.btnSPB21()->objectName(), QStringLiteral("btnSPB21"));
  QCOMPARE(f.panel.LoadGS()->text(), QStringLiteral("加载公式"));
  QCOMPARE(f.panel.DelGS()->text(), QStringLiteral("删除公式"));

  // A double click on a formula loads it rather than opening an editor in
  // the tree.
  f.panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
  // Expanded so the KDJ node has a visible rectangle to click.
  view->expandAll();
  QTreeWidgetItem* kdj = f.Category("趋势")->child(1);
  const QPoint at = view->visualItemRect(kdj).center();
  // The first click of the two, then the second that makes it double.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(kdj->text(0), QStringLiteral("KDJ 随机指标"));
  // The double click loaded KDJ's text into the current window, GS[1] in this fixture.
  QCOMPARE(f.chart.CurrentWindow()->GetProgText(), std::string(kKdj));
}

void TestFormulaTree::menuCaptionFollowsSelection() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  f.panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
  f.panel.GSView()->expandAll();
  const QString newText = QStringLiteral("新建指标"), editText = QStringLiteral("编辑指标");

  // With no current item the caption reads 新建指标.
  QCOMPARE(f.panel.EditGS()->text(), newText);  // nothing selected
  // The right click also makes the clicked formula current, and that switches the caption to 编辑指标.
  f.RightClick(f.Category("趋势")->child(0));
  QCOMPARE(f.panel.GSView()->currentItem(), f.Category("趋势")->child(0));
  QCOMPARE(f.panel.EditGS()->text(), editText);
  QVERIFY(f.panel.PopupMenu()->isVisible());
  // The menu stays up after the event, so it is hidden before the next right click.
  f.panel.PopupMenu()->hide();

  // A right click on a category makes it current and turns the caption back to 新建指标.
  f.RightClick(f.Category("能量"));
  QCOMPARE(f.panel.EditGS()->text(), newText);
  f.panel.PopupMenu()->hide();

  // Selected with the keyboard, no menu open: the caption follows anyway.
  f.panel.GSView()->setFocus();
  // From 能量, current after the last click and expanded, Down moves to its first child OBV.
  QTest::keyClick(f.panel.GSView(), Qt::Key_Down);
  QCOMPARE(f.panel.GSView()->currentItem()->text(0), QStringLiteral("OBV 能量潮"));
  QCOMPARE(f.panel.EditGS()->text(), editText);
}

void TestFormulaTree::newFormulaStoredInUpperCaseAndFoundAgain() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  f.Select(f.Category("能量"));
  const QString body = QStringLiteral("MA1:MA(CLOSE,5);");
  // Typed as lower-case ma into the selected category 能量; the row is then found under MA.
  SetDialogRunner(TypeIntoEditor("ma", QStringLiteral("均线"), body));
  f.panel.EditGS()->trigger();

  bool found = false;
  const LibraryFormula row = f.Row("MA", &found);
  QVERIFY(found);
  QCOMPARE(row.name, std::string("MA"));
  QCOMPARE(row.category, std::string("能量"));
  QCOMPARE(row.description, std::string("均线"));
  QVERIFY(row.text.find("MA1:MA(CLOSE,5);") != std::string::npos);
  // The stored text holds the typed body plus a TECHNAME:=MA; line built from the upper-cased
  // name.
  QVERIFY(row.text.find("TECHNAME:=MA;") != std::string::npos);
  // The new node is appended after OBV in the category that was selected, with name and
  // description as its caption.
  QCOMPARE(f.TreeText(), std::string("能量\n"
                                     "  OBV 能量潮\n"
                                     "  MA 均线\n"
                                     "趋势\n"
                                     "  MACD 平滑异同\n"
                                     "  KDJ 随机指标\n"));
  QTreeWidgetItem* node = f.Category("能量")->child(1);
  QCOMPARE(Picture(node->icon(0)), Picture(FormulaTreeIcon(93)));
  // "确定" applied the text to the chart's current window first.
  QCOMPARE(f.chart.CurrentWindow()->GetProgText(), row.text);

  // Editing it again: the editor gets the row found by the upper-case name.
  f.Select(node);
  QString shownName, shownText;
  // This runner only reads the boxes and rejects, so the second open stores nothing and the
  // prompter stays empty.
  SetDialogRunner([&](QDialog& d) {
    auto& editor = dynamic_cast<TEditFunc1&>(d);
    editor.show();
    shownName = editor.Name();
    shownText = editor.Text();
    return int(QDialog::Rejected);
  });
  f.panel.EditGS()->trigger();
  QCOMPARE(shownName, QStringLiteral("MA"));
  // The editor was given the full stored text, TECHNAME line included, found by the upper-case
  // name MA.
  QCOMPARE(shownText.toStdString(), row.text);
  QCOMPARE(f.prompter.entries().size(), size_t{0});
}

void TestFormulaTree::editKeepsNameAndDescription() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  // The stored text has no header lines: the node's name and the library's
  // description fill the boxes, and a changed body is saved under them.
  f.Select(f.Category("能量")->child(0));
  QString shownName, shownTitle;
  SetDialogRunner([&](QDialog& d) {
    auto& editor = dynamic_cast<TEditFunc1&>(d);
    editor.show();
    shownName = editor.Name();
    shownTitle = editor.Title();
    // Appends to whatever body the editor loaded, then accepts; the name and title boxes are left
    // as prefilled.
    editor.SetText(editor.Text() + "\nOBV2:MA(OBV1,5);");
    QTest::mouseClick(editor.OkButton, Qt::LeftButton);
    return editor.result();
  });
  f.panel.EditGS()->trigger();
  QCOMPARE(shownName, QStringLiteral("OBV"));
  QCOMPARE(shownTitle, QStringLiteral("能量潮"));
  bool found = false;
  const LibraryFormula row = f.Row("OBV", &found);
  QVERIFY(found);
  QCOMPARE(row.description, std::string("能量潮"));
  QVERIFY(row.text.find("OBV2:MA(OBV1,5);") != std::string::npos);
  // Still one child: the edit replaced the row and kept the node instead of adding one.
  QCOMPARE(f.Category("能量")->childCount(), 1);
  QCOMPARE(f.Category("能量")->child(0)->text(0), QStringLiteral("OBV 能量潮"));

  // A new description renames the node's caption in place.
  SetDialogRunner(TypeIntoEditor("OBV", QStringLiteral("成交量能量"), QString()));
  f.panel.EditGS()->trigger();
  QCOMPARE(f.Category("能量")->childCount(), 1);
  QCOMPARE(f.Category("能量")->child(0)->text(0), QStringLiteral("OBV 成交量能量"));
  QCOMPARE(f.Row("OBV", &found).description, std::string("成交量能量"));
}

void TestFormulaTree::savedNameMovesFromAnotherCategory() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  f.Select(f.Category("能量"));
  // kdj already lives in 趋势; saving it from 能量 moves the one row to 能量, drops its node from 趋势 and
  // appends a node with the new description under 能量.
  SetDialogRunner(TypeIntoEditor("kdj", QStringLiteral("新随机"), QStringLiteral("K2:MA(CLOSE,5);")));
  f.panel.EditGS()->trigger();

  bool found = false;
  const LibraryFormula row = f.Row("KDJ", &found);
  QVERIFY(found);
  QCOMPARE(row.category, std::string("能量"));
  QCOMPARE(f.TreeText(), std::string("能量\n"
                                     "  OBV 能量潮\n"
                                     "  KDJ 新随机\n"
                                     "趋势\n"
                                     "  MACD 平滑异同\n"));
}

void TestFormulaTree::cancelledEditorChangesNothing() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  const std::string before = f.TreeText();
  f.Select(f.Category("能量"));
  SetDialogRunner([](QDialog& d) {
    auto& editor = dynamic_cast<TEditFunc1&>(d);
    // keyClicks is enough here because NEW1 is Latin-1; the cancel button closes the dialog with
    // Rejected.
    QTest::keyClicks(editor.NameBox, "NEW1");
    QTest::mouseClick(editor.CancelButton, Qt::LeftButton);
    return editor.result();
  });
  f.panel.EditGS()->trigger();
  bool found = true;
  f.Row("NEW1", &found);
  QVERIFY(!found);
  // Neither the file nor the tree changed after the cancel.
  QCOMPARE(f.TreeText(), before);

  // Without a selection nothing opens.
  f.panel.GSView()->setCurrentItem(nullptr);
  int shown = 0;
  // Counts every dialog opened; zero after the three commands, with an empty prompter, shows that
  // without a current item edit opens no editor and delete asks nothing.
  SetDialogRunner([&](QDialog&) { return ++shown, 0; });
  f.panel.EditGS()->trigger();
  f.panel.LoadGS()->trigger();
  f.panel.DelGS()->trigger();
  QCOMPARE(shown, 0);
  QCOMPARE(f.prompter.entries().size(), size_t{0});
}

void TestFormulaTree::deleteAsks_data() {
  QTest::addColumn<bool>("yes");
  QTest::addRow("answered No: row and node stay") << false;
  QTest::addRow("answered Yes: both go") << true;
}

void TestFormulaTree::deleteAsks() {
  QFETCH(bool, yes);
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  f.Select(f.Category("趋势")->child(1));
  // The scripted answer is what the delete question returns.
  f.prompter.scriptAnswer(yes);
  f.panel.DelGS()->trigger();

  QCOMPARE(f.prompter.entries().size(), size_t{1});
  QCOMPARE(f.prompter.entries()[0].kind, std::string("ask"));
  // Exactly one question, naming the formula by its upper-case name.
  QCOMPARE(f.prompter.entries()[0].text, std::string("是否删除公式:KDJ？"));
  bool found = false;
  f.Row("KDJ", &found);
  QCOMPARE(found, !yes);
  QCOMPARE(f.TreeText(), yes ? std::string("能量\n  OBV 能量潮\n趋势\n  MACD 平滑异同\n")
                             : std::string("能量\n  OBV 能量潮\n趋势\n  MACD 平滑异同\n  KDJ 随机指标\n"));
  // The other formula in the same category is untouched either way.
  f.Row("MACD", &found);
  QVERIFY(found);
}

void TestFormulaTree::loadIntoCurrentWindow() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  ChartWindow* window = f.chart.CurrentWindow();
  // SetCurWin(2) in the fixture made GS[1] current.
  QVERIFY(window == f.chart.GS[1].get());

  f.Select(f.Category("趋势")->child(0));
  f.panel.LoadGS()->trigger();
  QCOMPARE(window->GetProgText(), std::string(kMacd));
  // Two lines, DIF and DEA, from kMacd's two output statements.
  QCOMPARE(window->LineName.size(), size_t{2});
  // The price window keeps its own program.
  QVERIFY(f.chart.K_Main->GetProgText() != kMacd);

  // A text that does not run: the chart's error event gets the window's
  // reason.
  {
    // The extra library handle is closed at the end of the block, before the panel rebuilds its
    // tree from the file.
    FormulaLibrary lib(f.file());
    QVERIFY(lib.Save("趋势", "BAD", "坏", "X1:NOSUCHFUNC(CLOSE);"));
    QVERIFY(lib.Save("趋势", "BLANK", "空", "  \n "));
  }
  // Re-reads the file so BAD and BLANK get nodes that FindFormulaNode can return.
  QVERIFY(f.panel.BuildTree());
  QSignalSpy errors(&f.chart, &TGP::OnError);
  f.Select(f.panel.FindFormulaNode("BAD"));
  f.panel.LoadGS()->trigger();
  QCOMPARE(errors.count(), 1);
  QVERIFY(!errors[0][1].toString().isEmpty());
  // The second argument of OnError is the window's own FErrorString, not a text made by the panel.
  QCOMPARE(errors[0][1].toString().toStdString(), window->FErrorString);

  // An empty text loads nothing.
  f.Select(f.panel.FindFormulaNode("BLANK"));
  f.panel.LoadGS()->trigger();
  QCOMPARE(errors.count(), 1);
  // The whitespace-only text was not loaded: the window still holds BAD's text and no second error
  // came.
  QCOMPARE(window->GetProgText(), std::string("X1:NOSUCHFUNC(CLOSE);"));
}

void TestFormulaTree::captionWithoutBlank() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  // The caption loses its blank and description, so the name is the whole caption OBV; load, the
  // edit caption and delete all still work from it.
  QTreeWidgetItem* node = f.Category("能量")->child(0);
  node->setText(0, QStringLiteral("OBV"));
  f.Select(node);
  f.panel.LoadGS()->trigger();
  QCOMPARE(f.chart.CurrentWindow()->GetProgText(), std::string(kObv));
  QCOMPARE(f.panel.EditGS()->text(), QStringLiteral("编辑指标"));

  f.prompter.scriptAnswer(true);
  f.panel.DelGS()->trigger();
  QCOMPARE(f.prompter.entries().back().text, std::string("是否删除公式:OBV？"));
  bool found = true;
  f.Row("OBV", &found);
  QVERIFY(!found);
  // After a yes the row and the node are both gone, leaving 能量 without children.
  QCOMPARE(f.Category("能量")->childCount(), 0);
}

void TestFormulaTree::missingLibrary() {
  TreeFixture f;
  // No file at all: Open fails, emits databaseMissing once, shows one error and builds no tree.
  QSignalSpy missing(&f.panel, &FormulaTreePanel::databaseMissing);
  QVERIFY(!f.panel.Open(f.home.path()));
  QCOMPARE(missing.count(), 1);
  QCOMPARE(f.prompter.entries().size(), size_t{1});
  QCOMPARE(f.prompter.entries()[0].kind, std::string("error"));
  QCOMPARE(f.prompter.entries()[0].text, std::string("数据库丢失!"));
  QCOMPARE(f.panel.GSView()->topLevelItemCount(), 0);
  // Open does not create the library when it is missing.
  QVERIFY(!fs::exists(f.file()));
}

void TestFormulaTree::unusableLibrary_data() {
  QTest::addColumn<int>("kind");
  QTest::addRow("SQLite file without the tables") << 0;
  QTest::addRow("not a database") << 1;
  QTest::addRow("formula table missing") << 2;
}

void TestFormulaTree::unusableLibrary() {
  QFETCH(int, kind);
  TreeFixture f;
  if (kind == 1) {
    // 4096 bytes of 'x': a file that exists but is not a database.
    f.home.write(kLibraryFileName, std::string(4096, 'x'));
  } else {
    Database db;
    // kReadWriteCreate makes a real SQLite file; kind 0 holds only an unrelated table, kind 2 only
    // the category table with one row and no formula table.
    QVERIFY(db.open(f.file(), Database::OpenMode::kReadWriteCreate));
    QVERIFY(db.exec(kind == 0 ? "CREATE TABLE other (a);"
                              : "CREATE TABLE [公式分类] (名称 TEXT, 分类 INTEGER, 序号 INTEGER);"
                                "INSERT INTO [公式分类] VALUES ('趋势', 1, 1);"));
  }
  // The bytes before Open, compared after it: a failed open leaves the file unchanged.
  std::string bytes;
  QVERIFY(ReadWholeFile(f.file(), &bytes));

  QSignalSpy missing(&f.panel, &FormulaTreePanel::databaseMissing);
  QVERIFY(!f.panel.Open(f.home.path()));
  // The file exists, so databaseMissing stays silent and a single error is shown instead.
  QCOMPARE(missing.count(), 0);
  QCOMPARE(f.prompter.entries().size(), size_t{1});
  const std::string text = f.prompter.entries()[0].text;
  QCOMPARE(f.prompter.entries()[0].kind, std::string("error"));
  // The file by its path, then the engine's reason.
  QVERIFY2(text.rfind(f.file().string() + ": ", 0) == 0, text.c_str());
  // Something follows the path and colon, so the engine's reason is not empty.
  QVERIFY2(text.size() > f.file().string().size() + 2, text.c_str());
  QCOMPARE(f.panel.GSView()->topLevelItemCount(), 0);
  std::string after;
  QVERIFY(ReadWholeFile(f.file(), &after));
  QVERIFY(after == bytes);
}

void TestFormulaTree::storeErrorsLeaveTheTreeAsTheFileIs() {
  TreeFixture f;
  f.MakeLibrary();
  QVERIFY(f.panel.Open(f.home.path()));
  const std::string before = f.TreeText();

  // Another program holds the file locked: a delete fails with its reason
  // and the node stays.
  {
    Database other;
    QVERIFY(other.open(f.file()));
    // An exclusive transaction on a second connection holds the lock while the panel tries to
    // delete.
    QVERIFY(other.exec("BEGIN EXCLUSIVE"));
    // With the busy timeout at 0 the panel's delete does not wait on the lock.
    f.panel.Library()->setBusyTimeout(0);
    f.Select(f.Category("趋势")->child(0));
    f.prompter.scriptAnswer(true);
    f.panel.DelGS()->trigger();
    // Two entries: the delete question, then the store's error with the file path in front.
    QCOMPARE(f.prompter.entries().size(), size_t{2});
    QCOMPARE(f.prompter.entries()[1].kind, std::string("error"));
    QVERIFY2(f.prompter.entries()[1].text.rfind(f.file().string() + ": ", 0) == 0,
             f.prompter.entries()[1].text.c_str());
    QCOMPARE(f.TreeText(), before);
    // Releases the lock; MACD is still in the file because the delete never went through.
    QVERIFY(other.exec("ROLLBACK"));
  }
  bool found = false;
  f.Row("MACD", &found);
  QVERIFY(found);

  // A name the store refuses (a blank inside): nothing is added.
  f.prompter.clear();
  f.Select(f.Category("能量"));
  // A name with a blank inside: one error, no row, no node.
  SetDialogRunner(TypeIntoEditor("MY MA", QStringLiteral("均线"), QStringLiteral("MA1:MA(CLOSE,5);")));
  f.panel.EditGS()->trigger();
  QCOMPARE(f.prompter.entries().size(), size_t{1});
  QCOMPARE(f.prompter.entries()[0].kind, std::string("error"));
  QCOMPARE(f.TreeText(), before);

  // The file damaged after start: a save is refused, the tree unchanged.
  f.prompter.clear();
  // The file is overwritten after Open, while the panel's tree still shows the old content.
  f.home.write(kLibraryFileName, std::string(4096, 'x'));
  SetDialogRunner(TypeIntoEditor("NEW1", QStringLiteral("新"), QStringLiteral("MA1:MA(CLOSE,5);")));
  f.panel.EditGS()->trigger();
  QCOMPARE(f.prompter.entries().size(), size_t{1});
  QVERIFY(f.prompter.entries()[0].text.rfind(f.file().string() + ": ", 0) == 0);
  // The refused save leaves the tree as it was.
  QCOMPARE(f.TreeText(), before);
}

void TestFormulaTree::toggleHidesPanelAndSplitter() {
  TreeFixture f;
  f.MakeLibrary();
  // The panel and a content widget are handed to the host, which places them on either side of its
  // splitter.
  auto* panel = new FormulaTreePanel(&f.prompter);
  auto* content = new QWidget;
  FormulaPanelHost host(panel, content);
  host.resize(900, 500);
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  QVERIFY(panel->Open(f.home.path()));

  QSplitterHandle* handle = host.SplitterHandle();
  QVERIFY(handle != nullptr);
  QVERIFY(panel->isVisible());
  QVERIFY(handle->isVisible());
  // The x of the panel's right edge in host coordinates; the handle begins kSplitterGap pixels
  // past it.
  const int panelRight = panel->mapTo(&host, QPoint(panel->width(), 0)).x();
  QCOMPARE(handle->mapTo(&host, QPoint(0, 0)).x(), panelRight + FormulaPanelHost::kSplitterGap);
  // Saved to show that hiding and showing bring back the same width.
  const int width = panel->width();

  // The panel's own button hides the panel and the splitter handle, and the content then starts at
  // x 0.
  QTest::mouseClick(panel->btnSPB21(), Qt::LeftButton);
  QVERIFY(!host.PanelVisible());
  QVERIFY(!panel->isVisible());
  QVERIFY(!handle->isVisible());
  QCOMPARE(content->geometry().left(), 0);

  // Showing again puts the panel back at its old width and the handle at its old place.
  host.ShowPanel();
  QVERIFY(panel->isVisible());
  QVERIFY(handle->isVisible());
  QCOMPARE(panel->width(), width);
  QCOMPARE(handle->mapTo(&host, QPoint(0, 0)).x(), panelRight + FormulaPanelHost::kSplitterGap);
}

QTEST_MAIN(TestFormulaTree)
#include "tst_formulatree.moc"
