// The picture of a trade for tessaly-cli train: the chart control, built
// once without being shown (offscreen platform), is fed the session's shown
// bars as the window's chart holds them and its painted picture is saved as
// JPEG. Built only with the chart library; the rest of train needs no Qt.
#include <QApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "chart/tgp.h"
#include "formula/barfeed.h"
#include "session/trainingsession.h"
#include "tools/cli/chartsetup.h"

namespace tessaly::cli {
namespace {

constexpr int kWidth = 1200, kHeight = 800;

// The chart's hand-over of the revealed bars (as after every step), from the
// bars the session shows: the newest one as its open while the reveal phase
// is 0, exactly as the trainee saw it when trading.
bool Paint(TGP& chart, const TrainingSession& session) {
  const ShownBars& bars = session.shown();
  chart.BeginUpdate();
  chart.SetStkName(session.code());
  chart.SetStkLabel(session.code());
  chart.SetTechWindows(std::clamp(session.settings().techWindows, 1, 10));
  chart.K_Main->ClearSeries();
  const int n = static_cast<int>(bars.size());
  if (chart.Scale() > 0) chart.SetLeftBar(std::max(0, static_cast<int>(std::trunc(n - chart.width() / chart.Scale()))));
  chart.SetZhouQi(session.chartPeriod());
  chart.SetShowBar3d(false);
  const bool fed = n == 0 || FeedEachSeries(ColumnsOf(bars), [&chart](const char* name, const double* values,
                                                                       int count, bool last) {
                     return chart.AddALL(name, values, count, last);
                   });
  chart.EndUpdate();
  return fed;
}

}  // namespace

TrainingSession::PictureTaker ChartPictureTaker(const TrainingSession& session) {
  std::shared_ptr<TGP> chart;  // made at the first trade: a script without trades starts no Qt
  return [&session, chart](const std::filesystem::path& file, std::string* error) mutable {
    if (!chart) {
      ChartApplication();
      chart = std::make_shared<TGP>();
      chart->BeginUpdate();
      chart->resize(kWidth, kHeight);
      chart->ApplyFormValues();
      chart->EndUpdate();
    }
    if (!Paint(*chart, session)) {
      *error = "chart: " + chart->K_Main->FErrorString;
      return false;
    }
    if (!chart->Cache().save(QString::fromStdString(file.string()), "JPG")) {
      *error = "cannot write " + file.string();
      return false;
    }
    return true;
  };
}

}  // namespace tessaly::cli
