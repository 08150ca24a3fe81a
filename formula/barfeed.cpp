/*
 * Maps each name in kBarSeries to its BarColumns member, feeds all eight series into a window
 * through FeedEachSeries and TGS::AddAll, then sets the window's title texts and runs its program
 * over the bars it holds.
 */
#include "formula/barfeed.h"

#include <cassert>
#include <iterator>

#include "formula/tgs.h"

namespace tessaly {

const double* BarColumn(const BarColumns& bars, size_t k) {
  // In the order of kBarSeries.
  static constexpr const double* BarColumns::*kColumns[] = {&BarColumns::date, &BarColumns::time,  &BarColumns::open,
                                                            &BarColumns::high, &BarColumns::low,   &BarColumns::close,
                                                            &BarColumns::amount, &BarColumns::vol};
  // Ties the table's length to kBarSeries, so a series added without a matching column fails to
  // compile.
  static_assert(std::size(kColumns) == kBarSeries.size());
  assert(k < kBarSeries.size());
  return bars.*kColumns[k];
}

bool FeedBars(TGS& gs, const BarColumns& bars) {
  return FeedEachSeries(bars, [&gs](const char* name, const double* values, int count, bool) {
    return gs.AddAll(name, values, count) != nullptr;
  });
}

bool RunOverBars(TGS& gs, const WindowTitle& title, const std::string& params) {
  // A window without a program returns before its title texts are set.
  if (gs.pg1.empty()) return true;
  gs.StkLabel = title.label;
  gs.StkName = title.name;
  gs.Week = title.week;
  return gs.Run(params);
}

}  // namespace tessaly
