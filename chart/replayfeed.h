#pragma once
// The hand-over from the replay cursor to the chart: the revealed bars of
// the chart's period, fed into K_Main as the main window does after every
// step, load, period change and window change.
#include <functional>

#include "market/tstock.h"

namespace tessaly {

class Prompter;
class TGP;

// Feeds the last (at most 10 001) entries of the period table of the
// chart's period (ZhouQi) into the chart, the newest bar shown as its open
// only while revealPhase is 0, and repaints once. realClose (when given)
// receives the newest entry's real close: the account's current price.
// False, leaving the chart untouched, when the period has no table
// (quarter, year, ticks) or the table is empty.
bool ShowBars(TGP& chart, const Tstock& stock, int revealPhase, double* realClose = nullptr);

// ShowBars inside the chart's begin/end update bracket, with `alongside`
// (the account panel, the multi-period view) run inside the bracket too.
// With nothing loaded shows "尚未载入！" and returns false.
bool RedrawChart(TGP& chart, const Tstock& stock, int revealPhase, Prompter* prompter,
                 const std::function<void()>& alongside = {}, double* realClose = nullptr);

}  // namespace tessaly
