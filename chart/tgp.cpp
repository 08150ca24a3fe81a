// TGP construction, properties and widget events.
#include "chart/tgp.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "chart/chartmenu.h"
#include "chart/chartpainter.h"
#include "chart/hintwin.h"

namespace tessaly {
namespace {

// 15 pixels: the axis strips (BarWidth 50) are laid out for digits about
// 8 pixels wide. Arial where it exists, else a CJK font whose Latin digits
// have that width; Chinese titles fall back to the CJK font either way.
QFont DefaultChartFont() {
  QFont f;
  // The first family that is available is used.
  f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
  f.setPixelSize(15);
  return f;
}

}  // namespace

TGP::TGP(QWidget* parent) : QWidget(parent), painter_(std::make_unique<ChartPainter>()) {
  // Nothing is painted while the control is being built: a paint fixes the
  // width the visible range is kept against.
  FLock = true;
  // paintEvent covers the whole rectangle itself, either from FCache or with FColor, so Qt does
  // not need to erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The widget takes focus by both tab and click, so key events reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  // Moves without a button held run the hit test and the cross-hair.
  setMouseTracking(true);
  FFont = DefaultChartFont();
  // These records are shared: AttachRecords gives every window the same pointers, so one update is
  // seen by all windows.
  FINANCE = std::make_shared<TFINANCE>();
  DYNAINFO = std::make_shared<TDYNAINFO>();
  Index = std::make_shared<TIndex>();

  FTabList = {"指标", "全部", "高级"};
  FGsList.GetList(1, &FTabList);
  FTabType = 0;

  FS_Main = std::make_unique<ChartWindow>();
  FS_Main->ShowTop = FS_Main->ShowLeft = FS_Main->ShowRight = true;
  FS_Main->ShowBottom = false;
  FS_Main->ShowFs = FS_Main->CurGS = FS_Main->Main = true;
  // FS_VOL is copied from FS_Main after FS_Main's flags are set, then changes only its own strips.
  FS_VOL = std::make_unique<ChartWindow>(*FS_Main);
  FS_VOL->ShowBottom = FS_VOL->ShowLeft = FS_VOL->ShowRight = true;
  FS_VOL->ShowTop = false;
  FS_VOL->ShowFs = true;

  GS[0] = std::make_unique<ChartWindow>();
  K_Main = GS[0].get();
  K_Main->ShowTop = K_Main->ShowRight = true;
  K_Main->ShowLeft = K_Main->ShowBottom = false;
  K_Main->Main = K_Main->CurGS = K_Main->KBar3d = true;
  K_Main->ShowFs = false;
  for (int i = 1; i < kWindows; ++i) {
    // Each companion is copied from K_Main after K_Main's flags are set, then overrides the strips
    // and ShowFs.
    GS[i] = std::make_unique<ChartWindow>(*K_Main);
    GS[i]->ShowTop = GS[i]->ShowLeft = true;
    GS[i]->ShowRight = GS[i]->ShowBottom = false;
    GS[i]->ShowFs = false;
  }
  for (auto& w : GS) w->ZhouQi = static_cast<uint8_t>(Ord(TWeekStyle::wsDay));
  // This must run after every GS slot and both time-share windows exist, because it dereferences
  // each of them.
  AttachRecords();

  FScale = range.OldFScale = 5.0;
  FLeftBar = range.OldLeftBar = 0;
  FTechWindows = 3;
  CURGS = 0;
  FCurWindow = K_Main;

  LoadWfc(FS_Main.get(), "Fs");
  LoadWfc(FS_VOL.get(), "fsvol");
  LoadWfc(GS[1].get(), "vol");
  for (int i = 2; i < kWindows; ++i) {
    // GS[2] and later take FTabList entries from index 3 on, while entries exist. With 5 entries,
    // GS[2] gets [3], GS[3] gets [4], and the rest load nothing.
    if (static_cast<size_t>(i + 1) < FTabList.size()) LoadWfc(GS[i].get(), FTabList[static_cast<size_t>(i + 1)]);
  }
  LoadWfc(K_Main, "MA");
  // K_Main loads "MA" but keeps set\main.zb under the program folder as its file name.
  K_Main->FFileName = FormulaPath("main.zb").string();

  // Copied into every window by the setters.
  SetLineColor(clMaroon);
  SetShowHighLow(true);
  SetShowCurWindow(true);
  SetPrevClose(kEmptyValue);
  SetBarWidth(50);
  UpdateBottomAxes();
  FHint = new THintWin(this);
  FHint->hide();
  FPM = std::make_unique<ChartMenu>(this);
  // No ReDraw is made here; the first paint comes from resizeEvent or paintEvent.
  FLock = false;
}

// The destructor is defined here, where ChartPainter and ChartMenu are complete types, as their
// unique_ptr members require.
TGP::~TGP() = default;

void TGP::ApplyFormValues() {
  // One paint at the end, and none when the caller holds painting back.
  const bool locked = FLock;
  FLock = true;
  SetQuanStyle(TQuanStyle::qsNone);
  SetScale(5);
  SetTechWindows(3);
  SetPrevClose(kEmptyValue);
  SetHigh(false);
  SetFormatStr("%7.2f");
  SetStkName("训练");
  SetStkLabel("000001");
  SetWeek("日线");
  SetShowFs(false);
  SetShowCursor(false);
  SetShowTab(true);
  SetShowTop(true);
  SetShowBottom(false);
  SetShowLeft(true);
  SetShowRight(false);
  SetShowHighLow(false);
  SetShowBar3d(false);
  SetShowCurWindow(true);
  SetLineColor(clMaroon);
  SetKStyle(TKStyple::ksBar);
  SetShowMenu(true);
  SetFillColor(clBlack);
  SetFillStyle(BackStyle::wNone);
  SetFsAll(false);
  SetFsFull(false);
  SetPR10(false);
  SetFsRow(10);
  SetFsCol(10);
  SetZhouQi(TWeekStyle::wsDay);
  Setperiod(0);
  SetAutoFlow(false);
  SetfsCount(100);
  SetBarWidth(50);
  SetShowTime(false);
  Setzuobiao(TZuoBiao::ZbNomal);
  SetShowCode(true);
  SetColor(clBlack);
  SetChartFont(DefaultChartFont(), clYellow);
  // The caller's lock is restored rather than cleared, so a call between BeginUpdate and EndUpdate
  // leaves painting suspended.
  FLock = locked;
  ReDraw();
}

void TGP::AttachRecords() {
  auto attach = [this](ChartWindow& w) {
    w.SetDynainfo(DYNAINFO);
    w.SetFinance(FINANCE);
    w.SetIndex(Index);
    w.SetQuan(Quan);
  };
  for (auto& w : GS) attach(*w);
  attach(*FS_Main);
  attach(*FS_VOL);
}

ChartWindow* TGP::WindowAt(int i) const {
  // Any other index, for example -3, gives nullptr.
  if (i >= 0 && i < kWindows) return GS[static_cast<size_t>(i)].get();
  if (i == -1) return FS_Main.get();
  if (i == -2) return FS_VOL.get();
  return nullptr;
}

ChartWindow* TGP::CurrentWindow() const {
  // In time-share mode, any FCurWindow other than FS_Main, including a K-line window, yields
  // FS_VOL.
  if (FShowFs) return FCurWindow == FS_Main.get() ? FS_Main.get() : FS_VOL.get();
  // In K-line mode the result is always GS[CURGS], whatever FCurWindow holds.
  return GS[static_cast<size_t>(CURGS)].get();
}

std::filesystem::path TGP::FormulaPath(const std::string& name) const {
  // An empty program folder resolves formula paths against ".".
  const std::filesystem::path root = FProgramFolder.empty() ? std::filesystem::path(".") : FProgramFolder;
  return ResolvePath(root, "set\\" + name);
}

void TGP::SetProgramFolder(const std::filesystem::path& folder) {
  FProgramFolder = folder;
  // Every window reads its market-index files there; the companions a
  // formula reference makes later take it from the window that makes them.
  const std::string home = folder.string();
  for (auto& w : GS) w->FHomeDir = home;
  FS_Main->FHomeDir = home;
  FS_VOL->FHomeDir = home;
  // temp is created only under a non-empty folder. The error_code overload reports failure without
  // throwing, and a failure is ignored.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(ResolvePath(folder, "temp"), ec);
  }
}

void TGP::SetPrompter(Prompter* prompter) {
  FPrompter = prompter;
  auto set = [prompter](ChartWindow& w) {
    w.FPrompter = prompter;
    // Both the window and its function registry get the prompter.
    w.Funcs().prompter = prompter;
  };
  for (auto& w : GS) set(*w);
  set(*FS_Main);
  set(*FS_VOL);
}

// ---- properties -----------------------------------------------------------

void TGP::SetQuanStyle(TQuanStyle mode) {
  // The adjustment re-runs K_Main with its formula's own parameters; the
  // windows then run again with the parameters they had.
  std::array<std::string, kWindows> params;
  // Parameter texts are saved only for the visible windows, before K_Main's adjustment changes its
  // data; each window then runs again with its saved text, and the result is reported.
  for (int i = 0; i < FTechWindows; ++i) params[static_cast<size_t>(i)] = GS[static_cast<size_t>(i)]->ParamText();
  K_Main->SetQuanStyle(mode);
  for (int i = 0; i < FTechWindows; ++i) {
    ChartWindow* w = GS[static_cast<size_t>(i)].get();
    ReportRun(w, w->Run(params[static_cast<size_t>(i)]));
  }
  // SetShowFs repaints by itself, so returning here avoids a second paint.
  if (FShowFs) {
    SetShowFs(false);
    return;
  }
  Repaint();
}

void TGP::SetScale(double v) {
  // The negated test also rejects NaN. Only values above 1 are accepted: 1.0 is ignored, 1.5 is
  // taken.
  if (!(v > 1.0)) return;
  FScale = v;
  Repaint();
}

void TGP::SetLeftBar(int v) {
  // Accepted values run from 1 to length - 1; a length of 100 allows 1 to 99.
  if (v <= 0 || v >= GetDataLength()) return;
  FLeftBar = v;
  Repaint();
}

void TGP::SetPrevClose(double v) {
  for (auto& w : GS) w->Prevclose = v;
  FS_Main->Prevclose = FS_VOL->Prevclose = v;
  Repaint();
}

bool TGP::High() const { return CurrentWindow()->High; }

void TGP::SetHigh(bool v) {
  for (auto& w : GS) w->High = v;
  FS_Main->High = FS_VOL->High = v;
  Repaint();
}

void TGP::SetStkLabel(const std::string& v) {
  FSTKLABEL = v;
  Repaint();
}

void TGP::SetShowFs(bool v) {
  FShowFs = v;
  if (v) {
    // Entering time-share mode makes FS_Main current.
    FCurWindow = FS_Main.get();
  } else if (FCurWindow == FS_Main.get() || FCurWindow == FS_VOL.get()) {
    FCurWindow = GS[static_cast<size_t>(CURGS)].get();
  }
  unsetCursor();
  Repaint();
}

void TGP::SetShowCursor(bool v) {
  if (!v) {
    HintHide();
    // -1 in curx and cury means there is no cursor position.
    curx = cury = -1;
  } else if (!FHint->BZ) {
    ShowInfoPanel(false);
  }
  for (auto& w : GS) w->Cursor = v;
  FS_Main->Cursor = FS_VOL->Cursor = v;
  Repaint();
}

void TGP::SetShowTab(bool v) {
  // An unchanged value returns at once, with no repaint.
  if (v == FShowTab) return;
  // OLDHD records the height only the first time, while it is still zero.
  if (OLDHD == 0) OLDHD = height();
  FShowTab = v;
  Rescale(AvailableHeight());
  Repaint();
}

void TGP::SetShowTop(bool v) {
  FShowTop = v;
  // Only FS_Main and K_Main get the top strip; the companions keep their own.
  FS_Main->ShowTop = K_Main->ShowTop = v;
  Repaint();
}

void TGP::SetShowBottom(bool v) {
  FShowBottom = v;
  UpdateBottomAxes();
  Repaint();
}

// The strips go to every K-line window, hidden ones included, so a window
// made visible later lines up with the others.
void TGP::SetShowLeft(bool v) {
  FShowLeft = v;
  for (auto& w : GS) w->ShowLeft = v;
  Repaint();
}

void TGP::SetShowRight(bool v) {
  FShowRight = v;
  for (auto& w : GS) w->ShowRight = v;
  Repaint();
}

void TGP::SetShowHighLow(bool v) {
  FShowHighLow = v;
  for (auto& w : GS) w->FHighLow = v;
  FS_Main->FHighLow = FS_VOL->FHighLow = v;
  Repaint();
}

void TGP::SetShowBar3d(bool v) {
  FShowBar3d = v;
  for (auto& w : GS) w->KBar3d = v;
  FS_Main->KBar3d = FS_VOL->KBar3d = v;
  Repaint();
}

void TGP::SetShowCurWindow(bool v) {
  FShowCurWindow = v;
  for (auto& w : GS) w->ShowCurWindow = v;
  FS_Main->ShowCurWindow = FS_VOL->ShowCurWindow = v;
  Repaint();
}

void TGP::SetLineColor(TColor v) {
  FLineColor = v;
  for (auto& w : GS) w->LineColor = v;
  FS_Main->LineColor = FS_VOL->LineColor = v;
  Repaint();
}

void TGP::SetKStyle(TKStyple v) {
  FKStyle = v;
  for (auto& w : GS) w->KStype = v;
  FS_Main->KStype = FS_VOL->KStype = v;
  Repaint();
}

void TGP::SetFillColor(TColor v) {
  FFillColor = v;
  Repaint();
}

void TGP::SetFillStyle(BackStyle v) {
  FFillStyle = v;
  Repaint();
}

void TGP::SetFsAll(bool v) {
  FS_Main->FsAll = FS_VOL->FsAll = v;
  Repaint();
}

void TGP::SetFsFull(bool v) {
  FS_Main->FsFull = FS_VOL->FsFull = v;
  Repaint();
}

void TGP::SetPR10(bool v) {
  FS_Main->FPercent10 = FS_VOL->FPercent10 = v;
  Repaint();
}

void TGP::SetFsRow(int v) {
  FS_Main->FsRow = FS_VOL->FsRow = v;
  Repaint();
}

void TGP::SetFsCol(int v) {
  FS_Main->FsCol = FS_VOL->FsCol = v;
  Repaint();
}

void TGP::SetZhouQi(TWeekStyle v) {
  FZhouQi = v;
  for (auto& w : GS) w->ZhouQi = static_cast<uint8_t>(Ord(v));
  FS_Main->ZhouQi = FS_VOL->ZhouQi = static_cast<uint8_t>(Ord(v));
  FWEEK = WeekStyleText(v);
  Repaint();
}

void TGP::SetfsCount(int v) {
  // Counts below 10 are raised to 10: 5 becomes 10.
  FfsCount = std::max(v, 10);
  FS_Main->FfsCount = FS_VOL->FfsCount = FfsCount;
  Repaint();
}

void TGP::SetBarWidth(int v) {
  FBarWidth = v;
  for (auto& w : GS) w->FBarWidth = v;
  FS_Main->FBarWidth = FS_VOL->FBarWidth = v;
  Repaint();
}

void TGP::SetShowCode(bool v) {
  FShowCode = v;
  Repaint();
}

void TGP::SetHintInf(const std::string& v) {
  FHintInf = v;
  Repaint();
}

void TGP::SetColor(TColor v) {
  FColor = v;
  Repaint();
}

void TGP::SetChartFont(const QFont& f, TColor colour) {
  FFont = f;
  // A font sized in points has a pixelSize of -1, so any non-positive pixel size becomes 15.
  if (FFont.pixelSize() <= 0) FFont.setPixelSize(15);
  FFontColor = colour;
  Repaint();
}

// ---- painting and events ----------------------------------------------------

void TGP::ReDraw() {
  // Nothing is painted while locked or when either side is under 10 pixels.
  if (FLock || width() < 10 || height() < 10) return;
  // The layout is fixed first, the picture is painted into FCache, the panel follows the new
  // picture, and update() schedules the copy to the screen.
  EnsureLayout();
  painter_->Paint(*this, FCache);
  RefreshHint();
  update();
}

void TGP::BeginUpdate() { FLock = true; }

void TGP::EndUpdate() {
  FLock = false;
  ReDraw();
}

void TGP::paintEvent(QPaintEvent* event) {
  // A cache of the wrong size (before the first paint or after a resize) is repainted first. If it
  // still does not fit, because painting is locked or the widget is too small, FColor fills the
  // area.
  if (FCache.size() != size()) ReDraw();
  QPainter p(this);
  if (FCache.size() == size()) {
    // Only the exposed rectangle is copied, from the same position in the cache.
    p.drawImage(event->rect().topLeft(), FCache, event->rect());
  } else {
    p.fillRect(event->rect(), ToQColor(FColor));
  }
}

void TGP::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The time-share split is set only while FSH is zero. One window or none gives FSH the whole
  // height; otherwise a height of 600 gives FSH 400 and VOLH 200.
  if (FSH == 0) {
    FSH = FTechWindows <= 1 ? height() : height() * 2 / 3;
    VOLH = height() - FSH;
  }
  EnsureLayout();
  ReDraw();
}

void TGP::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Every window is marked focused before the repaint.
  for (auto& w : GS) w->Focus = true;
  FS_Main->Focus = FS_VOL->Focus = true;
  ReDraw();
}

}  // namespace tessaly
