#pragma once
// The hand-over of a training session's revealed bars to the chart control:
// what the window does after every step, load, period change and trade, and
// what a trade's picture is taken from.
#include <filesystem>
#include <string>

namespace tessaly {

class TGP;
class TrainingSession;

// Replaces the chart's bars with the session's shown bars (the newest one as
// its open while the reveal phase is 0) in the session's chart period, makes
// the price window's marker lines the session's trade marks, and repaints. False with the chart's reason when the series store refuses them.
bool ShowSessionBars(TGP& chart, const TrainingSession& session, std::string* error);

// Writes the chart's painted picture as JPEG; false with the reason.
bool SaveChartPicture(const TGP& chart, const std::filesystem::path& file, std::string* error);

}  // namespace tessaly
