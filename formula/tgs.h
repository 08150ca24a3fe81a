#pragma once
// TGS: the core of a chart window — its series store, its formula (text,
// normalised text, translated program), the evaluator's state and the
// window's display settings as plain data. The chart library extends it with
// painting and mouse handling; nothing here knows about Qt.
//
// Store invariants:
//   - names in mainbian and namebian are lower case;
//   - a companion window (FComm) reads its parent's mainbian and records and
//     never changes or frees them; the parent must outlive it;
//   - formula results live in namebian only, so no formula can overwrite the
//     raw quote series another window reads;
//   - every computed series has the data length n (getdatalen) when written;
//   - every value in the store is a finite number or the empty value (see
//     Tbian): feeds, the market-index file and the host's records are
//     cleaned where they enter, and each built-in's result where its call
//     ends (CallBuiltin).
// Failures are reported as false with the reason in FErrorString; nothing
// throws out of this class.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/funclist.h"
#include "formula/records.h"
#include "formula/serieslist.h"
#include "formula/tbian.h"

namespace tessaly {

class Prompter;
struct ParsedStep;

// A parameter declared by INPUT; a slot is free while Name is empty.
struct Param {
  std::string Name;
  int min1 = 0;
  int max1 = 0;
  int def1 = 0;
  int val1 = 0;
};

enum class TKStyple : uint8_t { ksBar = 0, ksAmericia = 1, ksClose = 2 };
enum class TZuoBiao : uint8_t { zbLog = 0, ZbNomal = 1 };

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TGS {
 public:
  // Limits of the translator and the evaluator.
  static constexpr int kMaxSteps = 2000;      // steps of one translated program
  static constexpr int kMaxCallArgs = 38;     // arguments of a built-in call
  static constexpr int kMaxReferenceArgs = 40;  // arguments of a formula reference
  static constexpr int kParamSlots = 51;
  // Formula references run in companion windows; a catalogue formula that
  // (directly or not) refers to itself stops at this depth.
  static constexpr int kMaxReferenceDepth = 8;
  static constexpr uint8_t kPeriodNone = 17;  // the "custom" period ordinal

  // A window that owns its raw series.
  TGS();
  // A companion of parent: shares its raw series and records (see above).
  explicit TGS(TGS& parent);
  ~TGS();
  TGS(const TGS&) = delete;
  TGS& operator=(const TGS&) = delete;

  // ---- series store (store.cpp, lookup.cpp) ----
  Tbian* AddBian(std::string_view name, int len);
  Tbian* GetBian(std::string_view name);
  Tbian* check(std::string_view name);
  Tbian* AddAll(std::string_view name, const double* values, int count);
  Tbian* AddOne(std::string_view name, bool append, double v);
  int getdatalen();
  double GetLast(std::string_view name);
  std::string getlastdate();
  float GetBianLast() const;
  bool GetBianList(std::vector<std::pair<std::string, const Tbian*>>* list) const;
  std::unique_ptr<Tbian> Get(std::string_view formula, std::string_view line);

  // ---- translator (compile.cpp) ----
  bool SetProgText(const std::string& text, const std::string& params);
  bool loadprogram(const std::string& file, const std::string& params);
  // Normalises the source (lines joined by line breaks) and fills steps; the
  // normalised lines go to *normalised when given. On failure FErrorLine
  // names the line of the normalised text that failed.
  bool Compile(std::string_view source, std::vector<std::string>* steps,
               std::string* normalised = nullptr);
  // The text Compile splits into lines, one a statement and not yet
  // trimmed: source lines joined by blanks, a line break after every ";"
  // outside text literals, comments removed. A prefix of a source gives a
  // prefix of this text, which is how a failing line is traced back to the
  // source line it came from.
  static std::string StatementLines(std::string_view source);
  // The steps a text translates into, without loading it (comments removed
  // first, as SetProgText does).
  bool Translate(std::string_view text, std::vector<std::string>* steps);
  const std::string& GetProgText() const { return pgs; }
  void Clear();
  void ClearData();

  // ---- evaluator (evaluate.cpp, quan.cpp) ----
  bool Run(const std::string& params);
  bool teststr(std::string_view text, double* value);
  bool SetQuanStyle(TQuanStyle mode);

  // ---- host records ----
  void SetStockInfo(std::shared_ptr<const TStockInfoMark> r) { FStockInfo = std::move(r); }
  void SetDynainfo(std::shared_ptr<const TDYNAINFO> r) { FDYNAINFO = std::move(r); }
  void SetFinance(std::shared_ptr<const TFINANCE> r) { FFINANCE = std::move(r); }
  void SetIndex(std::shared_ptr<const TIndex> r) { FIndex = std::move(r); }
  void SetQuan(std::shared_ptr<const TStockQuanList> r) { FQuan = std::move(r); }

  TFunclist& Funcs() { return funcs_; }
  SeriesList& MainBian() { return *mainbian; }
  SeriesList& NameBian() { return namebian; }
  // Scratch series for built-ins whose result is also one of their inputs.
  Tbian& Scratch();

  // ---- store ----
  std::shared_ptr<SeriesList> mainbian;
  SeriesList namebian;
  ConstantList ls;
  // Results of formula references FORMULA.LINE, one series per reference
  // text, rewritten on every lookup (so two references in one step never
  // share a buffer).
  SeriesList FBB;
  bool FComm = false;
  std::shared_ptr<const TStockInfoMark> FStockInfo;
  std::shared_ptr<const TDYNAINFO> FDYNAINFO;
  std::shared_ptr<const TFINANCE> FFINANCE;
  std::shared_ptr<const TIndex> FIndex;
  std::shared_ptr<const TStockQuanList> FQuan;
  // The program folder, where the market-index files are read.
  std::string FHomeDir;

  // ---- formula ----
  std::string pgs;               // the formula text as given
  std::string pg;                // normalised text, one statement per line
  std::vector<std::string> pg1;  // the translated program, one step per line
  std::string FErrorString;
  // The line of the normalised text (from 1) where the last Compile stopped;
  // 0 when it did not stop there.
  int FErrorLine = 0;
  std::string FFileName;

  // ---- evaluator state ----
  std::vector<std::string> LineName;
  std::array<Param, kParamSlots> ParamStr{};
  std::string Ftechname;
  std::string Ftechtitle;
  int showk = -1;

  // ---- display settings shared with the chart ----
  std::string StkName, StkLabel, Week;
  TKStyple KStype = TKStyple::ksBar;
  bool KBar3d = true;
  TQuanStyle QuanStyle = TQuanStyle::qsNone;
  uint32_t LineColor = 0x000080;  // maroon, 0x00BBGGRR
  double MAXValue = 0, MinValue = 0;
  bool Focus = false;
  bool Main = false;
  bool FPercent10 = false;
  bool FHighLow = true;
  bool FsAll = true;
  bool FsFull = false;
  bool ShowFs = false;
  bool ShowTop = true, ShowBottom = false, ShowLeft = true, ShowRight = false;
  bool ShowCurWindow = true;
  double Prevclose = -10000000.0;
  bool Cursor = false;
  bool High = false;
  bool CurGS = false;
  uint8_t ZhouQi = kPeriodNone;  // period ordinal (TWeekStyle)
  float FSCALE = -1;
  int32_t FLeftBar = -1;
  int32_t FCurLeft = 0;
  float FCurValue = -10000000.0f;
  int32_t FsCol = 14, FsRow = 8;
  int32_t FfsCount = 10;
  int32_t FBarWidth = 0;
  TZuoBiao Fzuobiao = TZuoBiao::ZbNomal;
  TRect FRect;
  int32_t nLeft = 0, nRight = 0;

  // Message boxes of loadprogram and the registry; none: not shown.
  Prompter* FPrompter = nullptr;

 private:
  Tbian* FindSeries(std::string_view lowerName, SeriesList::Entry** entry);
  Tbian* Derived(const std::string& name);
  Tbian* ConstantSeries(const std::string& name, const std::string& valueText, Tbian* existing);
  Tbian* Reference(const std::string& quoteFree);
  void LoadIndexSeries();
  bool ApplyQuan(TQuanStyle mode);
  void RestoreQuan();
  void InstallProgram(std::string normalised, std::vector<std::string> steps);
  int RunReference(const ParsedStep& step);
  bool CallBuiltin(TFuncHandler fn, std::string& result, std::string& func, TArgList& args);

  TFunclist funcs_;
  int referenceDepth_ = 0;  // companions made for formula references
  std::unique_ptr<Tbian> scratch_;
  std::vector<ParsedStep> parsed_;  // pg1 split up once for the evaluator
  bool parsedValid_ = false;
  // Reused by every run so that a re-run allocates nothing for its calls.
  TArgList runArgs_{};
  std::string runResult_, runFunc_, runAttributes_;
};

}  // namespace tessaly
