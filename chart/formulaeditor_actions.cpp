// TEditFunc1: what the buttons, the boxes and the function list do. Every
// text operation is one of formula/editortext.h or formula/formulatest.h;
// here the results are put into the text areas and failures shown.
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/dialogrunner.h"
#include "chart/finput.h"
#include "chart/formulaeditor.h"
#include "chart/tgp.h"
#include "formula/editortext.h"
#include "formula/formulafile.h"
#include "formula/formulatest.h"
#include "formula/helptopics.h"

namespace tessaly {
namespace {

// Both conversions use UTF-8, so the byte offsets ReplaceFormulaText computes on Std(Text()) are
// used directly as Scintilla positions.
std::string Std(const QString& s) { return s.toStdString(); }
QString Qt8(const std::string& s) { return QString::fromStdString(s); }

// True for bytes of the form 10xxxxxx, which never start a UTF-8 character; ReplaceFormulaText
// steps off them so no edit splits a character.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The divider Apply puts around the error message in the output area.
const char* const kRule = "===============";

}  // namespace

// Sets the check box and both boxes from the header lines of the current text. readingHeader_
// stays set meanwhile, so if NameChanged or TitleChanged run from these changes, they leave the
// text alone.
void TEditFunc1::ReadHeaderIntoBoxes() {
  const FormulaHeader header = ReadHeader(Std(Text()));
  readingHeader_ = true;
  drawk->setChecked(header.drawk);
  // A box is rewritten only when the header's value differs from the box's upper-cased text, so a
  // box that already matches it in another case keeps its text and caret.
  if (Qt8(header.name) != NameBox->text().toUpper()) NameBox->setText(Qt8(header.name));
  if (Qt8(header.title) != TitleBox->text().toUpper()) TitleBox->setText(Qt8(header.title));
  readingHeader_ = false;
}

void TEditFunc1::NameChanged() {
  if (readingHeader_) return;
  // Rewrites only the name header line from the box; it is skipped while ReadHeaderIntoBoxes or
  // ClearAll fill the boxes.
  ReplaceFormulaText(SyncNameLine(Std(Text()), Std(NameBox->text())));
}

void TEditFunc1::TitleChanged() {
  if (readingHeader_) return;
  ReplaceFormulaText(SyncTitleLine(Std(Text()), Std(TitleBox->text())));
}

void TEditFunc1::DrawkClicked() { ReplaceFormulaText(SyncDrawkLine(Std(Text()), drawk->isChecked())); }

// Replaces only the span where the old and new text differ, as one undo step, so text outside it
// is not touched. Example: old "ABC", new "AXC": head stops at 1, tail counts the shared "C" and
// stops at 1, middle is "X", and the target 1..2 is replaced.
void TEditFunc1::ReplaceFormulaText(const std::string& text) {
  const std::string old = Std(Text());
  if (old == text) return;
  // The differing middle, widened to whole UTF-8 characters.
  size_t head = 0;
  // The tail is bounded by common - head below, so the shared prefix and suffix never overlap.
  // Example: old "AA", new "AAA" gives head 2, tail 0, and an insertion of "A" at 2.
  const size_t common = std::min(old.size(), text.size());
  while (head < common && old[head] == text[head]) ++head;
  while (head > 0 && (IsContinuationByte(old[head]) || (head < text.size() && IsContinuationByte(text[head])))) --head;
  size_t tail = 0;
  while (tail < common - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
  while (tail > 0 && (IsContinuationByte(old[old.size() - tail]) || IsContinuationByte(text[text.size() - tail]))) {
    --tail;
  }
  // The target runs from head to old.size() - tail, which covers exactly the old differing bytes.
  const std::string middle = text.substr(head, text.size() - head - tail);
  Memo1->beginUndoAction();
  Memo1->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(head));
  Memo1->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(old.size() - tail));
  Memo1->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(middle.size()),
                       middle.data());
  Memo1->endUndoAction();
}

// Goes through ReplaceFormulaText, so only the letters that change are replaced and a single undo
// reverts it.
void TEditFunc1::UpperCase() { ReplaceFormulaText(AsciiUpper(Std(Text()))); }

void TEditFunc1::ClearAll() {
  // Emptying the boxes must not write empty header lines into the text
  // that is being emptied with them.
  readingHeader_ = true;
  Memo1->clear();
  NameBox->clear();
  TitleBox->clear();
  drawk->setChecked(false);
  readingHeader_ = false;
  ClearErrorMark();
}

// The converted form of the current output goes into the output area; the formula text is not
// touched.
void TEditFunc1::Convert() { Memo2->setText(Qt8(ConvertOutput(Std(Output())))); }

void TEditFunc1::InsertColour() {
  // Without a chooser set there is nothing to ask.
  if (!ChooseColour) return;
  const QColor colour = ChooseColour(QColor(Qt::white), this);
  // An invalid colour returned ends the call without inserting anything.
  if (!colour.isValid()) return;
  // QColor channels lie in 0..255, so the casts keep their values. The text replaces the current
  // selection, or is inserted at the caret when nothing is selected.
  Memo1->replaceSelectedText(Qt8(ColourText(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                                            static_cast<uint8_t>(colour.blue()))));
}

void TEditFunc1::InsertParam() {
  TFInput dialog(prompter_, this);
  // Only an accepted dialog adds a line. Its name, bounds and default are formatted by InputLine
  // and put in by InsertFirstLine, again as one undo step.
  if (RunDialog(dialog) != QDialog::Accepted) return;
  const std::string line = InputLine(Std(dialog.ParamName()), dialog.Min(), dialog.Max(), dialog.Default());
  ReplaceFormulaText(InsertFirstLine(Std(Text()), line));
}

void TEditFunc1::FuncListClicked(QListWidgetItem* item) {
  Memo2->clear();
  if (item == nullptr) return;
  // The clicked entry's text is the topic looked up in the help text; a null item leaves the
  // output area empty.
  Memo2->setText(Qt8(HelpTopic(HelpText(), Std(item->text()))));
}

void TEditFunc1::ShowCaret() {
  int line = 0, index = 0;
  Memo1->getCursorPosition(&line, &index);
  // Scintilla counts lines and columns from 0, so they are passed from 1; the caret at the very
  // start is passed as 1, 1.
  sb1[0]->setText(Qt8(CaretText(line + 1, index + 1)));
}

// Returns false when there is no chart or no current window. Otherwise it hands the text to the
// window and redraws on success.
bool TEditFunc1::Apply() {
  if (chart_ == nullptr) return false;
  ChartWindow* window = chart_->CurrentWindow();
  if (window == nullptr) return false;
  ClearErrorMark();
  const std::string text = Std(Text());
  if (window->SetProgText(text, std::string())) {
    chart_->ReDraw();
    return true;
  }
  // The translator stops at the same line whatever the data, so the test
  // window tells which line to mark.
  const int errorLine = TestFormula(text, chart_->ProgramFolder().string()).errorLine;
  // The message is the window's FErrorString after SetProgText fails. The output shows the text,
  // then the message between two rules.
  const std::string& error = window->FErrorString;
  ShowFailure(error, text + "\n" + kRule + "\n" + error + "\n" + kRule + "\n测试错误", errorLine);
  return false;
}

bool TEditFunc1::TestText() {
  ClearErrorMark();
  // Without a chart, the test runs with an empty program folder.
  const std::string home = chart_ != nullptr ? chart_->ProgramFolder().string() : std::string();
  const FormulaTestResult result = TestFormula(Std(Text()), home);
  if (result.ok) {
    Memo2->setText(Qt8(result.output));
    return true;
  }
  ShowFailure(result.error, result.output, result.errorLine);
  return false;
}

void TEditFunc1::ShowFailure(const std::string& error, const std::string& output, int errorLine) {
  // The output and the mark first: the message box then stands over them.
  Memo2->setText(Qt8(output));
  // A negative or too-large line marks nothing; the message is still shown.
  if (errorLine >= 0 && errorLine < Memo1->lines()) {
    Memo1->markerAdd(errorLine, kErrorMarker);
    Memo1->setCursorPosition(errorLine, 0);
    Memo1->ensureLineVisible(errorLine);
  }
  // Without a prompter, the failure shows only in the output area and the mark.
  if (prompter_ != nullptr) prompter_->error(error);
}

void TEditFunc1::ClearErrorMark() { Memo1->markerDeleteAll(kErrorMarker); }

void TEditFunc1::Accept() {
  // The dialog is accepted whatever Apply returns.
  Apply();
  accept();
}

void TEditFunc1::ReadFile(const QString& path) {
  std::string bytes;
  // A text to edit as a formula is no larger than a formula file may be.
  if (!ReadWholeFile(path.toStdString(), &bytes, nullptr, kMaxFormulaFileBytes)) return;
  SetText(Qt8(DecodeAnsiFile(bytes)));
}

}  // namespace tessaly
