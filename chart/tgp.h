#pragma once
// TGP: the chart control. It shows one instrument as a stack of chart
// windows — in the K-line mode the price window K_Main (GS[0]) over up to
// nine indicator windows GS[1..9] sharing its bars, scroll position and
// zoom; in the time-share mode the price window FS_Main over the volume
// window FS_VOL. It feeds bars into the windows' series, re-runs their
// formulas when data arrive and paints everything off screen into FCache
// (ChartPainter), which the widget copies to the screen in one step.
//
// Invariants:
//   - GS[0] is K_Main and never moves; GS[1..9] are its companions (they
//     read its raw series and records) and may change places (DelCurWin);
//   - windows GS[0 .. FTechWindows - 1] are visible, 1 <= FTechWindows <= 10;
//   - 0 <= CURGS < FTechWindows, and GS[CURGS] is the one window with CurGS;
//   - a zero GSH[0] (or FSH) means "lay out again" on the next paint;
//   - formulas run only when data change (feed, adjustment, a window made
//     visible); scrolling, zooming and resizing only repaint.
// Failures of formula runs never stop a paint: they are passed to OnError
// with the window's FErrorString.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/chartenums.h"
#include "chart/chartlayout.h"
#include "chart/chartwindow.h"
#include "chart/wincolour.h"
#include "formula/funcstr.h"
#include "formula/records.h"
#include "market/stockinfo.h"
#include "market/weekstyle.h"

namespace tessaly {

class ChartMenu;
class ChartPainter;
class Prompter;
class THintWin;

class TGP : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWindows = kKWindows;
  static constexpr int kTabHeight = 18;

  explicit TGP(QWidget* parent = nullptr);
  ~TGP() override;

  // The property values the main window's form gives its chart (construction
  // leaves the control's own defaults).
  void ApplyFormValues();

  // ---- data feed ----------------------------------------------------------
  // Stores count values under name in K_Main (appended to a series that
  // exists; the feed clears first). With repaint: the newest bars become
  // visible, the visible windows' formulas run again, and the chart is
  // repainted unless it shows the time-share mode. False (FErrorString of
  // K_Main) when the series store refuses the data.
  bool AddALL(const std::string& name, const double* values, int count, bool repaint);
  // Appends one value to (append, or the series is empty) or replaces the
  // last value of K_Main's series name; repaint as AddALL, the first bar
  // being reset only when a bar was appended.
  bool AddONE(const std::string& name, bool append, bool repaint, double value);
  // The same for FS_Main; the repaint re-runs both time-share windows and
  // paints only in the time-share mode.
  bool Fs_AddALL(const std::string& name, const double* values, int count, bool repaint);
  bool Fs_AddONE(const std::string& name, bool append, bool repaint, double value);

  // Single candles and ticks (one repaint per call, on its last value).
  void AddCandle(double ndate, double nTime, double open, double high, double low, double close, double vol,
                 double amount, double adv, double dec);
  void ReaddCandle(double ndate, double nTime, double open, double high, double low, double close, double vol,
                   double amount, double adv, double dec);
  // Folds one base bar into K_Main by the control's period: a bar whose
  // period key differs from the last bar's opens a new bar stamped with the
  // key; otherwise the last bar takes the base bar's stamp, the larger high,
  // the smaller low and the given close, volume and amount (running totals).
  void SMartAddCandle(double ndate, double nTime, double open, double high, double low, double close, double vol,
                      double amount, double adv, double dec);
  void AddTick(double close, double amount, double vol, double nTime);

  // Empties the instrument records and every window's series (formulas
  // stay), forgets the name, code and period text, and repaints.
  void ClearData();
  void SetStockInfo(const TStockinfo& record);
  void SetQuan(const TStockQuanList& list);
  void SetDynainfo(const TTDX_PKBASE& quote);
  void SetFinance(const TStockZu& zu);

  // ---- windows ---------------------------------------------------------------
  bool SetCurWin(int n);  // n is 1-based
  void DelCurWin();
  int GetShowCount() const;
  int GetDataLength() const;
  double GetLast(const std::string& name) const;
  double FS_GetLast(const std::string& name) const;
  std::string GetLastDate() const;
  void BeginUpdate();
  void EndUpdate();
  // Paints into FCache now (unless painting is suspended) and schedules the
  // copy to the screen.
  void ReDraw();

  // ---- formulas ------------------------------------------------------------
  bool LoadWfc(ChartWindow* window, const std::string& name);
  // Window index: 0 ... 9 GS[i], -1 FS_Main, -2 FS_VOL; others do nothing.
  bool SetWFCFile(int i, const std::string& file);
  bool SetWFCString(int i, const std::string& text);
  bool SetWFCZY(int i, const std::string& name);
  bool SetWFCCurString(const std::string& text);
  bool SetWFCCurFile(const std::string& file);
  bool SetWFCCurZY(const std::string& name);
  void ReStoreWfc();
  // Runs the formula of every visible K-line window, top to bottom.
  void RunFormulas();
  ChartWindow* WindowAt(int i) const;
  ChartWindow* CurrentWindow() const;

  // ---- properties ------------------------------------------------------------
  TQuanStyle QuanStyle() const { return K_Main->QuanStyle; }
  void SetQuanStyle(TQuanStyle mode);
  double Scale() const { return FScale; }
  void SetScale(double v);
  int LeftBar() const { return FLeftBar; }
  void SetLeftBar(int v);
  int TechWindows() const { return FTechWindows; }
  void SetTechWindows(int n);
  double PrevClose() const { return K_Main->Prevclose; }
  void SetPrevClose(double v);
  bool High() const;
  void SetHigh(bool v);
  const std::string& FormatStr() const { return FMT; }
  void SetFormatStr(const std::string& v) { FMT = v; }
  const std::string& StkName() const { return FSTKNAME; }
  void SetStkName(const std::string& v) { FSTKNAME = v; }
  const std::string& StkLabel() const { return FSTKLABEL; }
  void SetStkLabel(const std::string& v);
  const std::string& Week() const { return FWEEK; }
  void SetWeek(const std::string& v) { FWEEK = v; }
  bool ShowFs() const { return FShowFs; }
  void SetShowFs(bool v);
  bool ShowCursor() const { return FS_Main->Cursor; }
  void SetShowCursor(bool v);
  bool ShowTab() const { return FShowTab; }
  void SetShowTab(bool v);
  bool ShowTop() const { return FShowTop; }
  void SetShowTop(bool v);
  bool ShowBottom() const { return FShowBottom; }
  void SetShowBottom(bool v);
  bool ShowLeft() const { return FShowLeft; }
  void SetShowLeft(bool v);
  bool ShowRight() const { return FShowRight; }
  void SetShowRight(bool v);
  bool ShowHighLow() const { return FShowHighLow; }
  void SetShowHighLow(bool v);
  bool ShowBar3d() const { return FShowBar3d; }
  void SetShowBar3d(bool v);
  bool ShowCurWindow() const { return FShowCurWindow; }
  void SetShowCurWindow(bool v);
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor v);
  TKStyple KStyle() const { return FKStyle; }
  void SetKStyle(TKStyple v);
  bool ShowMenu() const { return FShowMenu; }
  void SetShowMenu(bool v) { FShowMenu = v; }
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor v);
  BackStyle FillStyle() const { return FFillStyle; }
  void SetFillStyle(BackStyle v);
  bool FsAll() const { return FS_Main->FsAll; }
  void SetFsAll(bool v);
  bool FsFull() const { return FS_Main->FsFull; }
  void SetFsFull(bool v);
  bool PR10() const { return FS_Main->FPercent10; }
  void SetPR10(bool v);
  int FsRow() const { return FS_Main->FsRow; }
  void SetFsRow(int v);
  int FsCol() const { return FS_Main->FsCol; }
  void SetFsCol(int v);
  TWeekStyle ZhouQi() const { return FZhouQi; }
  void SetZhouQi(TWeekStyle v);
  int period() const { return Fperiod; }
  void Setperiod(int v) { Fperiod = v; }
  bool AutoFlow() const { return FAutoFlow; }
  void SetAutoFlow(bool v) { FAutoFlow = v; }
  int fsCount() const { return FfsCount; }
  void SetfsCount(int v);
  int BarWidth() const { return FBarWidth; }
  void SetBarWidth(int v);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool v) { FShowTime = v; }
  TZuoBiao zuobiao() const { return Fzuobiao; }
  void Setzuobiao(TZuoBiao v) { Fzuobiao = v; }
  bool ShowCode() const { return FShowCode; }
  void SetShowCode(bool v);
  const std::string& HintInf() const { return FHintInf; }
  void SetHintInf(const std::string& v);
  const std::string& InfoStr() const { return FInfoType; }
  TWeiStyle WeiStyle() const { return FWeiStyle; }
  const std::string& SPassWord() const { return FPassWord; }
  void SetSPassWord(const std::string& v) { FPassWord = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  // The font of all texts (its pixel size counts) and the text colour.
  const QFont& ChartFontBase() const { return FFont; }
  void SetChartFont(const QFont& f, TColor colour);
  TColor FontColor() const { return FFontColor; }
  // The program folder: formula files under set\, pictures of drawbmp, and
  // every window's market-index files (its FHomeDir). Unset, all of them
  // resolve against the working directory.
  const std::filesystem::path& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(const std::filesystem::path& folder);

  // Where the windows show the message boxes of formula loading and of the
  // function registry, and the formula dialogs theirs (none: not shown).
  void SetPrompter(Prompter* prompter);
  Prompter* prompter() const { return FPrompter; }

  // ---- formula dialogs ------------------------------------------------------
  // The formula editor on the current window's formula (tgp_editfunc.cpp);
  // on OK the window's formula file is written and the text becomes its
  // program. True once the editor was shown.
  bool EditFunc();
  // The usage notes of the current window's formula (tgp_notes.cpp); true
  // once the window was shown.
  bool ShowNote();
  // The parameter window of the current window (tgp_tiao.cpp); nothing
  // without a current window.
  void Tiao();
  // "加载指标公式": a formula file chosen in a file dialog becomes the
  // current window's program (tgp_notes.cpp).
  bool LoadFormulaFileDialog();

  // ---- interaction (tgp_hittest.cpp, tgp_mouse.cpp, tgp_keys.cpp) ---------
  // The area under (x, y), control coordinates: sets FWeiStyle and
  // FCurWindow and the pointer shape.
  TWeiStyle HitTest(int x, int y);

  // ---- information panel, values and the popup menu (tgp_hint.cpp,
  //      tgp_menu.cpp) ---------------------------------------------------------
  // Shows the information panel (placed the first time, later only its
  // height set) without taking the focus; with movePointer the mouse
  // pointer goes to 5 pixels above and left of the control's top-left
  // corner, off the chart, so the keyboard cursor is not overridden.
  void ShowInfoPanel(bool movePointer);
  void HintHide();
  // Runs the first menu item whose caption equals the trimmed text.
  bool CallMenu(const std::string& text);
  std::string GetCurValueInf(int index);
  std::string GetCurZbValue(const std::string& name, int index) const;
  std::string getlastzbvalue(int window, const std::string& name) const;

  // ---- user-drawn lines (tgp_lines.cpp) ---------------------------------------
  void BeginLineTool(int type, const std::string& hint);
  void ClearLine();
  void delLastline();
  void HideLine(bool show);
  void ChangeLineStyle(TColor color, int width);
  void ChangeLineColor(TColor color);
  void ChangeLinewide(int width);
  void LeftLineMove(int n);
  bool SaveUserLine();
  bool LoadUserLine();
  // Hooks of the mouse and key handling: a press in the drawing mode starts
  // or continues a line (true: the press is taken); otherwise the current
  // window's lines are hit-tested, which may switch to ctPan or ctEdit.
  bool LinePress(const QPoint& pos);
  // Moves in ctDrawLine, ctPan and ctEdit; true when something followed the
  // pointer (the caller repaints).
  bool LineMove(const QPoint& pos);
  // The release: the next anchor in ctDrawLine, rest positions in
  // ctPan/ctEdit (the mode back to ctNone).
  void LineRelease(const QPoint& pos);
  void DeleteSelectedLines();  // the Delete key
  void SelectAllLines();       // Ctrl+A
  // A mark of the caller's on window i (as WindowAt), in the window's
  // current period: type 50 (trade marker) a horizontal line at price with
  // the text above a tick at bar, type 51 a vertical line at bar with the
  // text at the top. False for another type, no such window or a price that
  // is not finite.
  bool AddMarker(int window, int type, int bar, double price, const std::string& text, TColor colour);
  // Why the last SaveUserLine or LoadUserLine failed; empty after success.
  const std::string& LineFileError() const { return FLineFileError; }

  // ---- exports (tgp_export.cpp) -------------------------------------------------
  bool SaveToFile(const std::string& name);   // text report of the current window
  bool SaveToExcel(const std::string& name);  // table of the current window, " 保存完成!"
  bool SaveToBmpAll(const std::string& file);  // the whole control as JPEG
  bool SaveToBmp(const std::string& file);     // the current window as a bitmap
  bool BmpSaveToFile(const std::string& file);
  void BmpSaveToclipboard();
  // The popup menu's export commands with their file names and messages.
  void MenuSaveReport();       // "保存指标数据"
  void MenuSaveTable(bool all);  // "保存EXCEL" / "保存全部EXCEL"
  void MenuSaveWindowPicture();  // "保存指标图像"
  void MenuSaveWholePicture();   // "保存整个图像"

  // ---- chart files (tgp_files.cpp) -------------------------------------------
  bool DataToFile(const std::string& file);
  bool DataFromFile(const std::string& file);
  bool saveConFig(const std::string& name);
  bool LoadConfig(const std::string& name);
  bool SaveWfcFile(int i, const std::string& file);
  void MenuSaveRawData();  // "保存原始数据"
  void MenuLoadRawData();  // "加载原始数据"

  // The cached picture of the whole control (the last ReDraw).
  const QImage& Cache() const { return FCache; }

 signals:
  // A window's formula run failed; text is its FErrorString.
  void OnError(QObject* sender, const QString& text);
  // Enter on the keyboard cursor: the bar's date and close.
  void OnGPDate(QObject* sender, int date, double close);
  // After a double click, with the area hit.
  void ONGPDBClick(QObject* sender, TWeiStyle area);
  void ONMouseWheelUp(QObject* sender);
  void ONMouseWheelDown(QObject* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Interaction (tgp_mouse.cpp, tgp_keys.cpp).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab belongs to the chart (it toggles the price window's formula), not
  // to the focus chain.
  bool event(QEvent* event) override;

 public:
  // ---- state (the documented fields) ------------------------------------------
  std::array<std::unique_ptr<ChartWindow>, kWindows> GS;
  ChartWindow* K_Main = nullptr;  // GS[0]
  std::unique_ptr<ChartWindow> FS_Main;
  std::unique_ptr<ChartWindow> FS_VOL;  // declared after FS_Main: its companion

  int FTechWindows = 3;
  Heights GSH{};
  int FSH = 0, VOLH = 0;
  int OLDHD = 0;
  int CURGS = 0;
  ChartWindow* FCurWindow = nullptr;
  ChartWindow* FlastWindow = nullptr;
  // FScale, OldFScale, FLeftBar, OldLeftBar and OLDWD of the K-line mode.
  RangeState range;
  double& FScale = range.FScale;
  int& FLeftBar = range.FLeftBar;
  int FBarWidth = 50;
  int FfsCount = 10;
  std::vector<std::string> FTabList;
  int FTabType = 0;
  std::array<int, 101> FTABW{};
  int FTABH = kTabHeight;
  TWeiStyle FWeiStyle = TWeiStyle::wsNone;
  TCursorType FCursorType = TCursorType::ctNone;
  // The line being placed (tgp_lines.cpp): its FXX/FYY hold control pixels
  // until it is finished; FLineCount anchors are placed.
  XXLine FLine;
  int FLineCount = 0;
  int curx = -1, cury = -1;
  QPoint MPress{-1, -1};
  bool FLock = false;
  QImage FCache;
  std::string FSTKNAME, FSTKLABEL = "000001", FWEEK;
  std::string FMT = "%7.2f";
  TStockinfo StockInfo;
  std::shared_ptr<TFINANCE> FINANCE;
  std::shared_ptr<TDYNAINFO> DYNAINFO;
  std::shared_ptr<TIndex> Index;
  std::shared_ptr<const TStockQuanList> Quan;
  TFuncStr FGsList;
  std::string FPassWord;
  std::string FHintInf;
  std::string FInfoType = "分笔";
  int FenBZ = 0;

  bool FShowFs = false, FShowTab = true, FShowTop = true, FShowBottom = true, FShowLeft = true,
       FShowRight = true, FShowHighLow = true, FShowBar3d = true, FShowCurWindow = true, FShowMenu = true,
       FShowCode = true, FShowTime = false, FAutoFlow = false;
  TColor FLineColor = clMaroon;
  TKStyple FKStyle = TKStyple::ksBar;
  TColor FFillColor = clBlue;
  BackStyle FFillStyle = BackStyle::wNone;
  TWeekStyle FZhouQi = TWeekStyle::wsDay;
  int Fperiod = 0;
  TZuoBiao Fzuobiao = TZuoBiao::ZbNomal;
  TColor FColor = clBlack;
  QFont FFont;
  TColor FFontColor = clYellow;
  std::filesystem::path FProgramFolder;
  Prompter* FPrompter = nullptr;

 private:
  void AttachRecords();
  void ReportRun(ChartWindow* w, bool ok);
  void MarkCurrent();
  void UpdateBottomAxes();
  // Window heights for the control's size: the default layout when none
  // exists, else the last one scaled to a changed height.
  void EnsureLayout();
  void Rescale(int available);
  int AvailableHeight() const;
  void Repaint() { ReDraw(); }
  std::filesystem::path FormulaPath(const std::string& name) const;

  std::unique_ptr<ChartPainter> painter_;

  // ---- user-drawn lines (tgp_lines.cpp) ---------------------------------------
  // The last anchor is placed: the pointer is let go, the text tool asks for
  // its text, and the line is stored in its window.
  void FinishLine();
  // pos kept inside the plot of the line being placed; the pointer is put
  // back there when it left it.
  QPoint ConfineToPlot(const QPoint& pos);
  void ReleaseLinePointer();
  ChartWindow* FLineWindow = nullptr;  // the window of the line being placed
  ChartWindow* FEditWindow = nullptr;  // the window whose lines the last press hit-tested
  QPoint FLinePress;                   // that press, in control pixels
  bool FLineGrab = false;              // the mouse is grabbed while a line is placed
  std::string FLineFileError;

  // ---- interaction (tgp_hittest.cpp, tgp_mouse.cpp, tgp_keys.cpp) ------------
 public:
  // The hint property: the double click on a price window and the Left and
  // Right keys work the information panel and the keyboard cursor only
  // while it is on.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v) { FShowHint = v; }
  bool FShowHint = true;
  // The press position kept for moving user lines.
  int oldx = -1, oldy = -1;

 private:
  // The border between window r and r + 1 within a pixel of y (K-line
  // mode, counted as the hit test counts them); -1 when there is none.
  int BorderAt(int y) const;
  // The tab of the tab strip under x; -1 when there is none.
  int TabAt(int x) const;
  void TabClick(int tab);
  void Press(QMouseEvent* event);
  // Ends a press whose release never reached the control (a popup menu
  // took it): no drag continues and moved user lines come to rest.
  void DropPress(const QPoint& pos);
  void DoubleClickLayout();
  void KeyboardCursor(bool left);
  void ToggleTestProgram();
  // Wheel movement not yet a whole notch (high-resolution wheels).
  int FWheelRest = 0;

  // ---- exports and chart files (tgp_export.cpp, tgp_files.cpp) --------------
 private:
  // A file that could not be written or read, shown as an error.
  void ReportFileError(const std::string& reason);
  // After a raw-data load into `loaded`: the time-share price window runs
  // again (unless it was loaded), in the K-line mode every visible window;
  // then the control repaints.
  void RunAfterLoad(ChartWindow* loaded);

  // ---- information panel and popup menu (tgp_hint.cpp, tgp_menu.cpp) --------
 public:
  // The information panel: a tool window that is the control's child, made
  // with the control and hidden.
  THintWin* FHint = nullptr;
  // The popup menu; FPM->Items() are its items in creation order (FITEM).
  std::unique_ptr<ChartMenu> FPM;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Called by ReDraw after each paint: the panel shows the bar under the
  // cursor of the price window.
  void RefreshHint();
  // Builds the menu again when the tab list it was built from has changed.
  void EnsureMenu();
  void BuildMenu();
  // The check states of the opening menu.
  void PrepareMenu();
  // The window the menu's window commands act on, made the current one;
  // nullptr when the menu was opened over no window.
  ChartWindow* MenuWindow();
  void RestoreDefaultFormula(ChartWindow* w);
  ChartWindow* FMenuWindow = nullptr;
  std::vector<std::string> FMenuTabs;
};

// The split/dividend list of an instrument record's 861-byte Quan field:
// 41 records of 21 bytes (Mode, date, money, PeiMoney, Number, PeiNumber).
TStockQuanList ParseQuanField(const std::string& bytes);

}  // namespace tessaly
