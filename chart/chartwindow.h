#pragma once
// ChartWindow: a chart window of the control, the core window (series store,
// formula, evaluator, display settings) extended with what the control needs
// to feed and re-run it. Painting lives in WindowRenderer; the window only
// holds state.
//
// Invariants:
//   - a companion (FComm) shares its parent's raw series and must not
//     outlive it; the control owns parent and companions together;
//   - clearing a window's data never forgets its formula: the control feeds
//     new bars and re-runs the same program on them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/xxline.h"
#include "formula/tgs.h"

namespace tessaly {

class ChartWindow : public TGS {
 public:
  ChartWindow() = default;
  explicit ChartWindow(ChartWindow& parent) : TGS(parent) {}

  // Empties the raw series (the owner's list, seen by every companion) and
  // the output list of the last run; the formula, its parameters and the
  // attached records stay. Result series are kept for the next run to
  // overwrite in place (a run writes every bar of them), so a replay step
  // allocates nothing. A price adjustment in force is dropped with the raw
  // prices it was applied to, so the next run adjusts the new bars afresh.
  void ClearSeries();

  // Called before raw prices of an adjusted window change in place: the
  // unadjusted prices go back into the raw series and the saved copies are
  // dropped, so that the next run adjusts old and new bars alike.
  void DropAdjustment();

  // The parameter text that runs the formula again with the values its
  // parameters have now ("5,10,20,"); empty without parameters.
  std::string ParamText() const;

  // Runs the window's program over its current data with its current
  // parameter values.
  bool RunFormula() { return Run(ParamText()); }

  // The indicator name shown in titles and on the tab strip.
  std::string TechNameUpper() const;

  // ---- user-drawn lines (chartwindow_lines.cpp) ----------------------------
  // The window's lines in drawing order; the window owns them. They are
  // drawn only while FShowLine is on, and each only while the window shows
  // the period it was drawn in (Fweek == ZhouQi).
  std::vector<std::unique_ptr<XXLine>> FLine;
  bool FShowLine = true;
  // "set\" + N + ".DGS" under the program folder. Save writes every line
  // (through a temporary file and a rename) when there is at least one, and
  // nothing otherwise; Load appends the file's lines after the window's own.
  // A file that is refused (see DecodeUserLineFile) leaves the lines as
  // they were. A missing file loads nothing and is no error. False with the
  // reason in *error.
  bool SaveUserLine(const std::filesystem::path& programFolder, int N, std::string* error = nullptr) const;
  bool LoadUserLine(const std::filesystem::path& programFolder, int N, std::string* error = nullptr);
  static std::filesystem::path UserLinePath(const std::filesystem::path& programFolder, int N);
  void ClearLine() { FLine.clear(); }
  void delLastline() {
    if (!FLine.empty()) FLine.pop_back();
  }

  // ---- exports and the raw-data file (windowexport.cpp, rawdatafile.cpp) ----
  // Each writes through a temporary file and a rename, so a failed write
  // leaves what was there; false with the reason in *error. The window's
  // FErrorString is its formula's and is never touched here.
  // The text report (WindowReportText).
  bool SaveToFile(const std::string& file, std::string* error = nullptr);
  // The table (WindowTableText); without `all` the "@" temporaries are left
  // out.
  bool SaveToExcel(const std::string& file, bool all, std::string* error = nullptr);
  // The raw series, the formula text and the previous close; false when the
  // window has no raw series or the file cannot be written.
  bool DataToFile(const std::string& file, std::string* error = nullptr);
  // Reads a raw-data file into the window: the whole file is checked first,
  // so a file that is refused leaves the window's data and program as they
  // were. On success the raw series list (shared with every companion) holds
  // the file's series, the data of this window is cleared and the file's
  // text becomes its program (run when it translates).
  bool DataFromFile(const std::string& file, std::string* error = nullptr);
};

}  // namespace tessaly
