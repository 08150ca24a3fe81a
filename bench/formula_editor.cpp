// Typing in the formula editor: one keystroke in the middle of a 2 000-line
// formula, the character inserted (or taken out again) and the highlighter
// run synchronously over the range Scintilla asks for after an edit — from
// the edited line to the end of the visible lines. Goal: under 5 ms.
//
//   build/bench/formula_editor_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Not named *_bench.cpp: the generic rule links the core only; this one
// needs the chart library and Qt (offscreen platform).
#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <string>

#include "bench/qtbenchmain.h"
#include "chart/formulaeditor.h"

namespace {

using namespace tessaly;

constexpr int kLines = 2000;
constexpr int kEditedLine = 1000;

QString LongFormula() {
  std::string text = "TECHNAME:=LONG;\nTECHTITLE:=2000 LINES;\nN:=INPUT(1,100,20,20);\n";
  for (int i = 3; i < kLines; ++i) {
    const std::string k = std::to_string(i);
    switch (i % 4) {
      case 0: text += "MA" + k + ":MA(CLOSE," + k + ")+REF(HIGH,1)*0.5,COLORFF0000;\n"; break;
      case 1: text += "V" + k + ":=EMA(VOL,N)/" + k + ".25; {the volume average}\n"; break;
      case 2: text += "上轨" + k + ":IF(CROSS(C,MA(C,N)),H,DRAWNULL); // crossing\n"; break;
      default: text += "DRAWTEXT(CLOSE>OPEN,LOW,'up " + k + "'),COLORRED;\n"; break;
    }
  }
  return QString::fromStdString(text);
}

// The editor on the long formula, shown at a usual size and scrolled to
// the edited line, with everything styled once.
struct Editor {
  Editor() : editor(nullptr, nullptr) {
    editor.resize(980, 640);
    editor.show();
    QApplication::processEvents();
    memo = editor.Memo1;
    editor.SetText(LongFormula());
    memo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    memo->setFirstVisibleLine(kEditedLine - 10);
  }

  // One keystroke at the start of the edited line (insert when in is true,
  // else delete the character typed before), styled as a repaint would.
  void Keystroke(const char* character, bool in) {
    const long at = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(kEditedLine));
    if (in) {
      memo->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(at), character);
    } else {
      memo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(at), 1L);
    }
    const long last = memo->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) +
                      memo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    const long end = memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
    memo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(at), end);
  }

  TEditFunc1 editor;
  QsciScintilla* memo = nullptr;
};

void Typing(benchmark::State& state, const char* character) {
  Editor e;
  bool in = true;
  for (auto _ : state) {
    e.Keystroke(character, in);
    in = !in;
  }
  state.counters["styledLines"] = static_cast<double>(e.memo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
}

// A letter: the edited line changes, its end state does not.
void BM_KeystrokeLetter(benchmark::State& state) { Typing(state, "X"); }
BENCHMARK(BM_KeystrokeLetter)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A "{": a comment opens and runs over every later line, which are then
// styled as they come into view, not at once.
void BM_KeystrokeOpenComment(benchmark::State& state) { Typing(state, "{"); }
BENCHMARK(BM_KeystrokeOpenComment)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

TESSALY_QT_BENCHMARK_MAIN("formula_editor_bench")
