/*
 * Copies a training session's revealed bars into the chart control and replaces the price window's
 * marker lines with the session's trade marks, all between BeginUpdate and EndUpdate. It also
 * writes the chart's cached painting to a file.
 */
#include "app/sessionchart.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/chartwindow.h"
#include "chart/tgp.h"
#include "chart/xxline.h"
#include "formula/barfeed.h"
#include "session/trainingsession.h"

namespace tessaly {

namespace {

// Any enum value outside the three cases gets the same value as kRed.
uint32_t ColourOf(TradeMark::Colour c) {  // 0x00BBGGRR
  switch (c) {
    case TradeMark::Colour::kRed:
      return 0x0000FF;
    case TradeMark::Colour::kYellow:
      return 0x00FFFF;
    case TradeMark::Colour::kGreen:
      return 0x00FF00;
  }
  return 0x0000FF;
}

// The price window's markers are the session's trade marks; the user's own
// lines are kept as they are.
void ShowTradeMarks(ChartWindow& window, const std::vector<TradeMark>& marks) {
  // Every line of this type is dropped before the marks are added, and lines of any other type
  // stay.
  std::erase_if(window.FLine, [](const std::unique_ptr<XXLine>& l) { return l->FType == 50; });
  for (const TradeMark& m : marks) {
    // A price beyond a single's range would place the line nowhere.
    if (!std::isfinite(static_cast<float>(m.price))) continue;
    auto line = std::make_unique<XXLine>();
    line->FType = static_cast<uint8_t>(m.kind);
    line->Fweek = static_cast<uint8_t>(m.period);
    line->fcode = ClampAnsi(m.label, kCodeChars);
    line->FString = ClampAnsi(m.text, kStringChars);
    line->FColor = ColourOf(m.colour);
    line->FPointCount = 1;
    line->FLineWidth = 1;
    line->FFontSize = 8;
    // A mark is a single point, yet every slot of both point arrays holds it.
    line->FXX.fill(m.barPosition);
    line->FYY.fill(static_cast<float>(m.price));
    window.FLine.push_back(std::move(line));
  }
}

}  // namespace

bool ShowSessionBars(TGP& chart, const TrainingSession& session, std::string* error) {
  const ShownBars& bars = session.shown();
  chart.BeginUpdate();
  chart.SetStkName(session.code());
  chart.SetStkLabel(session.code());
  chart.K_Main->ClearSeries();
  const int n = static_cast<int>(bars.size());
  // The newest bars stay in view: the left bar follows the revealed end.
  if (chart.Scale() > 0) {
    // For example, 300 bars, a width of 800 and a scale of 4 put the left bar at 100. With fewer
    // bars than fit, the result is clamped to 0. The scale check avoids a division by zero.
    chart.SetLeftBar(std::max(0, static_cast<int>(std::trunc(n - chart.width() / chart.Scale()))));
  }
  chart.SetZhouQi(session.chartPeriod());
  // No bars counts as success without feeding anything, so an empty session shows an emptied
  // chart.
  const bool fed = n == 0 || FeedEachSeries(ColumnsOf(bars), [&chart](const char* name, const double* values,
                                                                       int count, bool last) {
                     return chart.AddALL(name, values, count, last);
                   });
  // The marks and EndUpdate run even when feeding failed, so the update is always closed.
  ShowTradeMarks(*chart.K_Main, session.marks());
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
