#include "chart/replayfeed.h"

#include <cmath>

#include "base/prompter.h"
#include "chart/tgp.h"
#include "market/showbars.h"

namespace tessaly {

bool ShowBars(TGP& chart, const Tstock& stock, int revealPhase, double* realClose) {
  const TWeekStyle period = chart.ZhouQi();
  // Reused from step to step: a replay step allocates nothing here once the
  // vectors have grown.
  static thread_local ShownBars bars;
  if (!ShowBars(stock, period, revealPhase, &bars)) return false;
  if (realClose != nullptr) *realClose = bars.realClose;
  const int n = static_cast<int>(bars.size());

  // One paint for the whole hand-over: the settings below are made without
  // their setters' repaints, the last series repaints.
  const bool locked = chart.FLock;
  chart.FLock = true;
  chart.K_Main->ClearSeries();
  if (chart.Scale() > 0) {
    const int first = static_cast<int>(std::trunc(n - chart.width() / chart.Scale()));
    chart.SetLeftBar(std::max(0, first));
  }
  chart.SetZhouQi(period);
  chart.SetShowBar3d(false);
  chart.AddALL("date", bars.date.data(), n, false);
  chart.AddALL("time", bars.time.data(), n, false);
  chart.AddALL("open", bars.open.data(), n, false);
  chart.AddALL("high", bars.high.data(), n, false);
  chart.AddALL("low", bars.low.data(), n, false);
  chart.AddALL("close", bars.close.data(), n, false);
  chart.AddALL("amount", bars.amount.data(), n, false);
  chart.FLock = locked;
  return chart.AddALL("vol", bars.vol.data(), n, true);
}

bool RedrawChart(TGP& chart, const Tstock& stock, int revealPhase, Prompter* prompter,
                 const std::function<void()>& alongside, double* realClose) {
  if (stock.fcount <= 0) {
    if (prompter != nullptr) prompter->info("尚未载入！");
    return false;
  }
  chart.BeginUpdate();
  ShowBars(chart, stock, revealPhase, realClose);
  if (alongside) alongside();
  chart.EndUpdate();
  return true;
}

}  // namespace tessaly
