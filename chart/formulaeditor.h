#pragma once
// TEditFunc1, the formula editor "公式编辑器": a formula's name, title and
// text with the header lines kept in step, a test over six sample bars, the
// apply to the main chart's current window, the function list with its help
// topics, and the colour and parameter inserts. The text operations live in
// formula/editortext.h and formula/formulatest.h; this class only shows
// them and forwards the user's input.
//
// The widgets are public so that tests can work them as a user would; the
// documented control names are their object names ("Name", "Memo1", ...).
#include <QColor>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QsciScintilla;

namespace tessaly {

class FormulaLexer;
class Prompter;
class TGP;
class TGS;

class TEditFunc1 : public QDialog {
  Q_OBJECT

 public:
  // chart: the main chart, whose current window "应用于图" and "确定" apply
  // to (none: they only close). Messages go through prompter.
  TEditFunc1(TGP* chart, Prompter* prompter, QWidget* parent = nullptr);
  ~TEditFunc1() override;

  QString Name() const;
  void SetName(const QString& name);
  QString Title() const;
  void SetTitle(const QString& title);
  // The formula text; setting it reads its header lines into the boxes.
  QString Text() const;
  void SetText(const QString& text);
  // What the output area shows.
  QString Output() const;

  // "应用于图": the text becomes the program of the chart's current window.
  // False (and the failure shown) when it does not translate or run, or
  // when there is no chart.
  bool Apply();
  // "测试公式" over the sample bars; the chart is never touched.
  bool TestText();
  // The popup menu of a text area; its commands act on that area, except
  // "从文件中读取", which always fills the formula text.
  std::unique_ptr<QMenu> MakePopupMenu(QsciScintilla* area);
  // "从文件中读取" once a file was chosen: an existing file replaces the
  // formula text; a file that is gone (or too large to be a formula) leaves
  // everything as it is.
  void ReadFile(const QString& path);

  // The 0-based line of Memo1 that carries the error mark; -1 without one.
  int ErrorMarkLine() const;
  static constexpr int kErrorMarker = 1;
  // The function list's help text (kept as a resource).
  static const std::string& HelpText();

  // Replaceable so that no test waits on a modal dialog: the colour dialog
  // of "插入颜色" (an invalid colour: cancelled) and the open dialog of
  // "从文件中读取" (an empty name: cancelled).
  std::function<QColor(const QColor& initial, QWidget* parent)> ChooseColour;
  std::function<QString(QWidget* parent)> ChooseFile;

  // ---- the controls ----------------------------------------------------------
  QLineEdit* NameBox = nullptr;   // "Name"
  QLineEdit* TitleBox = nullptr;  // "Title"
  QCheckBox* drawk = nullptr;
  QPushButton* UpperButton = nullptr;   // "大写"
  QPushButton* ClearButton = nullptr;   // "清除"
  QPushButton* ConvertButton = nullptr; // "转换"
  QPushButton* TestButton = nullptr;    // "测试公式"
  QPushButton* ColourButton = nullptr;  // "插入颜色"
  QPushButton* ParamButton = nullptr;   // "插入参数"
  QPushButton* ApplyButton = nullptr;   // "应用于图"
  QPushButton* OkButton = nullptr;      // "确定"
  QPushButton* CancelButton = nullptr;  // "取消"
  QsciScintilla* Memo1 = nullptr;  // the formula text
  QsciScintilla* Memo2 = nullptr;  // the output area
  QListWidget* FuncList = nullptr;
  std::array<QLabel*, 5> sb1{};  // the status panels; only the first is used
  FormulaLexer* Lexer = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void Connect();
  void SetUpTextArea(QsciScintilla* area);
  // Header lines into the boxes, and a box's change into its line.
  void ReadHeaderIntoBoxes();
  void NameChanged();
  void TitleChanged();
  void DrawkClicked();
  void UpperCase();
  void ClearAll();
  void Convert();
  void InsertColour();
  void InsertParam();
  void FuncListClicked(QListWidgetItem* item);
  void ShowCaret();
  void Accept();
  // Memo1 takes text by replacing only the part that differs, so the caret,
  // the scroll position and the undo history survive a header sync.
  void ReplaceFormulaText(const std::string& text);
  void ShowFailure(const std::string& error, const std::string& output, int errorLine);
  void ClearErrorMark();
  void FillFuncList();

  TGP* chart_;
  Prompter* prompter_;
  // The private window: the function list comes from its registry.
  std::unique_ptr<TGS> gs_;
  // Set while the boxes are filled from the text, so that filling them does
  // not write the text back.
  bool readingHeader_ = false;
};

}  // namespace tessaly
