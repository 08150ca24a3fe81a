#include "chart/replayfeed.h"

#include <cmath>

#include "base/prompter.h"
#include "chart/tgp.h"
#include "formula/barfeed.h"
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
  // The last series repaints, with the chart's own painting flag back. The
  // series share one count, so the store refuses the first when it refuses
  // any; the flag is given back either way.
  const bool fed = FeedEachSeries(ColumnsOf(bars), [&chart, locked](const char* name, const double* values,
                                                                    int count, bool last) {
    if (last) chart.FLock = locked;
    return chart.AddALL(name, values, count, last);
  });
  chart.FLock = locked;
  return fed;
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
