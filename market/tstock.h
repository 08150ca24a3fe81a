#pragma once
// Tstock: the recorded history of one instrument and the replay window
// over it.
//
// Fp holds every bar of the quote file in file order. Rows startrow ..
// lastrow are revealed; nIndex (always equal to lastrow once a load has
// placed the window) is the newest bar the trainee may see. The thirteen
// period tables DMP[wsmin1 .. wsMonth] hold the aggregation of exactly the
// revealed bars by their period keys and nothing after nIndex: the future
// is never folded into any table, so nothing downstream can leak it.
//
// A bar without a period key (a bad line's empty bar, or a date or time
// that does not exist) belongs to no period: it keeps its row in Fp, but no
// table holds an entry for it, so a file of damaged lines costs no more
// than its rows.
//
// Invariants (after any load or cursor operation that placed the window):
//   0 <= startrow <= nIndex == Flastrow <= fcount - 1   (fcount > 0)
//   DMP[i] == fold of Fp[startrow .. nIndex]            (after loads, Next, Pri)
//   DMP[i] == fold of Fp[0 .. nIndex]                   (after ReCal)
//   fcount == Fp.size(); every table entry names rows of Fp only
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "market/barseries.h"
#include "market/bartable.h"
#include "market/periodkey.h"
#include "market/price.h"
#include "market/weekstyle.h"

namespace tessaly {

class Prompter;

inline constexpr int kPeriodTableCount = 13;  // wsmin1 .. wsMonth

// The memory a loaded and revealed file takes. An exported one-minute file
// stays within 3 x its size + 50 MB: its bars share the entries of the
// longer periods. No file costs more than kMostBytesPerBar a bar line beyond
// those 50 MB, whatever it holds: a bar's numbers and one entry in every table, as
// when each bar of a file of short lines opens a new period everywhere (the
// minute tables of a daily file). Blank lines and bad lines cost no entry.
inline constexpr size_t kMostBytesPerBar = BarStore::kBarBytes + kPeriodTableCount * sizeof(BarTable::Entry);
inline constexpr double kLoadBoundFileFactor = 3;
inline constexpr double kLoadBoundSlackMb = 50;

class Tstock {
 public:
  Tstock();
  // One instrument's history is owned by one object; moving keeps the
  // tables' entries in place (and so the cached last-entry pointers valid).
  Tstock(const Tstock&) = delete;
  Tstock& operator=(const Tstock&) = delete;
  Tstock(Tstock&&) = default;
  Tstock& operator=(Tstock&&) = default;

  // --- Loading -----------------------------------------------------------
  // Both read `fileName` (quotefile.h), drop the exporter's footer and
  // parse every line into Fp. False (with loadError) when the file cannot
  // be opened (the instrument before stays loaded, series and tables), or
  // cannot be read whole or memory runs out (nothing stays loaded: an empty
  // series, empty tables, the window at row 0).
  //
  // loaddata restores a saved window: the caller sets startrow and the last
  // row first; when they fit the file the window is folded and nIndex set.
  // Otherwise it fails and nothing stays loaded: the tables of the
  // instrument before would name rows of another file, and a window clipped
  // to this one is not the replay that was saved. The caller starts a fresh
  // run (sjload) instead.
  bool loaddata();
  // sjload starts a fresh run: start row 0 (sequential) or random, the last
  // row FQSCount rows further (clipped to the file), the window folded.
  bool sjload();

  // Folds the bar of Fp's row `row` into the thirteen tables.
  void FoldBar(int32_t row, bool clearFirst);
  void ClearPeriodTables();

  // --- Queries -----------------------------------------------------------
  // Fp[nIndex] into *out; false (and *out untouched) when nIndex is outside Fp.
  bool GetCurValue(Price* out) const;
  // The previous day's close from the day table, or kEmptyValue.
  double GetPreClose() const;
  double PreClose() const { return GetPreClose(); }
  // Binary search of Fp for a bar of the date yyyymmdd; sets sdateLine and
  // pfinddate. With minute data the row found is some bar of that day.
  bool GetInfBydate(double ndate);
  int32_t GetShowCount() const;
  int32_t ShowCount() const { return GetShowCount(); }

  // --- Replay cursor -------------------------------------------------------
  int32_t lastrow() const { return Flastrow; }
  void Setlastrow(int32_t v);
  // The window a following loaddata restores (a saved start row and last
  // row): startrow = max(start, 0), then Setlastrow(last).
  void RestoreWindow(int32_t start, int32_t last);
  // Reveal the next base bar (into *out when given); false when nothing was
  // revealed.
  bool Next(Price* out = nullptr);
  // Peek at the bar after the current one without revealing it.
  bool PNext(Price* out) const;
  // Reveal base bars until one whole bar of period w is complete.
  void NextStep(TWeekStyle w);
  // Hide the newest bar; the tables go back to the fold of the bars still
  // revealed. False when nothing was hidden.
  bool Pri(Price* out = nullptr);
  // Rebuild the tables from row 0 to nIndex; then nperiod = sweek.
  void ReCal(TWeekStyle sweek);
  bool GetBlast() const { return nIndex >= fcount - 1; }
  bool Blast() const { return GetBlast(); }
  bool GetBFirst() const { return nIndex <= 0; }
  bool BFirst() const { return GetBFirst(); }

  const NperdPrice* table(TWeekStyle w) const;

  // --- Fields --------------------------------------------------------------
  bool serrmessage = false;  // a bad line was reported this run
  int32_t FQSMS = 0;         // start mode: 0 sequential, 1 random
  int32_t FQSCount = 300;    // rows revealed beyond the start by a fresh load
  std::string fileName;
  int32_t fcount = 0;        // number of parsed bars (== Fp.size())
  int32_t nIndex = 0;
  BarSeries Fp;
  std::array<NperdPrice, kPeriodTableCount> DMP;
  int32_t sdateLine = 0;
  bool pfinddate = false;
  int32_t period = 1;        // display period in base bars; 1 = the base period
  int32_t startrow = 0;
  TWeekStyle nperiod = TWeekStyle::wsDay;

  // --- Hooks ---------------------------------------------------------------
  // Shows the bad-line message; may be null (then nothing is shown).
  Prompter* prompter = nullptr;
  // Progress of long loads: (done, total) in bytes read, then in bars
  // folded.
  std::function<void(int64_t done, int64_t total)> onProgress;
  // Uniform random row in [0, hi] for the random start; replaceable so that
  // tests and demonstrations are repeatable.
  std::function<int32_t(int32_t hi)> randomRow;
  std::string loadError;

 private:
  bool readAndParse();
  void foldRange(int32_t from, int32_t to);
  // Runs a load; running out of memory anywhere in it empties the series
  // and the tables and becomes loadError, never an exception.
  bool guardMemory(const std::function<bool()>& load);
  void reportBadLine(int row);

  int32_t Flastrow = 0;
  // Date-time (in ms, see periodkey.h) of each table's last entry rebuilt
  // from its stamps with seconds 0, kept beside the table so a step does
  // not decode it again; kNoStampMs when the table is empty. Written only
  // by FoldBar and ClearPeriodTables.
  static constexpr int64_t kNoStampMs = INT64_MAX / 4;
  std::array<int64_t, kPeriodTableCount> lastStamp_;
  // The calendar work of the last folded bar's date.
  DayKeys dayKeys_;
  // The last entry of each table (null when empty), and its high and low.
  std::array<BarTable::Entry*, kPeriodTableCount> last_{};
  std::array<double, kPeriodTableCount> lastHigh_{}, lastLow_{};
};

}  // namespace tessaly
