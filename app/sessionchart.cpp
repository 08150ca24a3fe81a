#include "app/sessionchart.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>

#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "session/trainingsession.h"

namespace tessaly {

bool ShowSessionBars(TGP& chart, const TrainingSession& session, std::string* error) {
  const ShownBars& bars = session.shown();
  chart.BeginUpdate();
  chart.SetStkName(session.code());
  chart.SetStkLabel(session.code());
  chart.K_Main->ClearSeries();
  const int n = static_cast<int>(bars.size());
  // The newest bars stay in view: the left bar follows the revealed end.
  if (chart.Scale() > 0) {
    chart.SetLeftBar(std::max(0, static_cast<int>(std::trunc(n - chart.width() / chart.Scale()))));
  }
  chart.SetZhouQi(session.chartPeriod());
  const bool fed = n == 0 || FeedEachSeries(ColumnsOf(bars), [&chart](const char* name, const double* values,
                                                                       int count, bool last) {
                     return chart.AddALL(name, values, count, last);
                   });
  chart.EndUpdate();
  if (!fed && error != nullptr) *error = chart.K_Main->FErrorString;
  return fed;
}

bool SaveChartPicture(const TGP& chart, const std::filesystem::path& file, std::string* error) {
  if (chart.Cache().isNull()) {
    *error = "the chart has not been painted";
    return false;
  }
  if (!chart.Cache().save(QString::fromStdString(file.string()), "JPG")) {
    *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace tessaly
