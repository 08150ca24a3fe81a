// TGP: the information panel and the value texts of the price window.
#include <QCursor>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "chart/hinttext.h"
#include "chart/hintwin.h"
#include "chart/tgp.h"

namespace tessaly {
namespace {

constexpr int kPanelHeightKLine = 215;
constexpr int kPanelHeightTimeShare = 120;

// Minute periods and the tick period stamp their bars with a time of day.
bool HasClock(uint8_t period) {
  return period <= Ord(TWeekStyle::wsMin480) || period == Ord(TWeekStyle::wsFenBi);
}

// The panel's options for window w of this control.
HintOptions PanelOptions(const TGP& gp, const ChartWindow& w) {
  HintOptions o;
  o.timeShare = gp.FShowFs;
  o.showCode = gp.FShowCode;
  o.clockLine = HasClock(w.ZhouQi);
  o.cursorValue = static_cast<double>(w.FCurValue);
  o.zu = &gp.StockInfo.Zu;
  o.quan = w.FQuan.get();
  o.prevClose = w.Prevclose;
  return o;
}

}  // namespace

void TGP::ShowInfoPanel(bool movePointer) {
  const int h = FShowFs ? kPanelHeightTimeShare : kPanelHeightKLine;
  if (FHint->First) {
    const QPoint offset = FShowFs ? QPoint(FBarWidth + 30, FSH / 2 + 10) : QPoint(30, 2 * GSH[0] / 3);
    FHint->move(mapToGlobal(QPoint(0, 0)) + offset);
    FHint->First = false;
  }
  FHint->resize(THintWin::kWidth, h);
  // Off the chart, so the pointer does not take the cursor back from the
  // keys that showed the panel.
  if (movePointer) QCursor::setPos(mapToGlobal(QPoint(-5, -5)));
  FHint->show();
  FHint->BZ = true;
  RefreshHint();
}

void TGP::HintHide() {
  if (FHint != nullptr) FHint->hide();
}

void TGP::RefreshHint() {
  if (FHint == nullptr || !FHint->BZ) return;
  // Without a cursor there is no bar to show: the panel keeps the last one.
  if (curx == -1 && cury == -1) return;
  ChartWindow& w = FShowFs ? *FS_Main : *K_Main;
  const std::string text = HintText(w, w.FCurLeft, PanelOptions(*this, w));
  if (!text.empty()) FHint->SetText(QString::fromStdString(text));
}

std::string TGP::GetCurValueInf(int index) {
  ChartWindow& w = FShowFs ? *FS_Main : *K_Main;
  HintOptions o = PanelOptions(*this, w);
  if (FShowFs) {
    o.clock = TimeShareClock(index);
    o.priceFormat = " 　价位:%.3f";
  }
  return HintText(w, index, o);
}

std::string TGP::GetCurZbValue(const std::string& name, int index) const {
  const Tbian* b = K_Main->GetBian(name);
  if (b == nullptr || index < 0 || index >= b->len) return "-";
  const double v = b->value[static_cast<size_t>(index)];
  return IsEmptyValue(v) ? "-" : CFormat("%.4f", v);
}

std::string TGP::getlastzbvalue(int window, const std::string& name) const {
  ChartWindow* w = nullptr;
  if (window == 0) {
    w = FShowFs ? FS_Main.get() : K_Main;
  } else if (window >= 1 && window < kWindows) {
    w = GS[static_cast<size_t>(window)].get();
  }
  if (w == nullptr) return "-";
  const Tbian* b = w->GetBian(name);
  if (b == nullptr || b->len <= 0) return "-";
  const double v = b->value[static_cast<size_t>(b->len - 1)];
  return IsEmptyValue(v) ? "-" : CFormat("%.2f", v);
}

}  // namespace tessaly
