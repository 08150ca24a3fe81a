// Where a bar stands in the window, for formulas that treat the first or
// the newest bar apart. None reads an argument; the series lookup calls
// them for their bare names (BARSTATUS, ISLASTBAR, ...).
#include "formula/builtins/handlers_more.h"
#include "formula/builtins/operand.h"

namespace tessaly {
namespace {

template <class F>
bool Fill(TGS& gs, const std::string& result, F value) {
  const int bars = gs.getdatalen();
  double* r = gs.AddBian(result, bars)->value.data();
  for (int i = 0; i < bars; ++i) r[i] = value(i, bars);
  return true;
}

}  // namespace

// BARSTATUS: 1 on bar 0, 2 on the last bar (also when it is bar 0), 0
// elsewhere.
bool Builtin_BARSTATUS(TGS& gs, std::string& result, std::string&, TArgList&) {
  return Fill(gs, result, [](int i, int n) { return i == n - 1 ? 2.0 : i == 0 ? 1.0 : 0.0; });
}

// CURRBARSCOUNT: bars from bar i to the last, both counted (1 on the last).
bool Builtin_CURRBARSCOUNT(TGS& gs, std::string& result, std::string&, TArgList&) {
  return Fill(gs, result, [](int i, int n) { return static_cast<double>(n - i); });
}

// TOTALBARSCOUNT: the number of bars, on every bar.
bool Builtin_TOTALBARSCOUNT(TGS& gs, std::string& result, std::string&, TArgList&) {
  return Fill(gs, result, [](int, int n) { return static_cast<double>(n); });
}

// ISLASTBAR: 1 on the last bar, 0 elsewhere.
bool Builtin_ISLASTBAR(TGS& gs, std::string& result, std::string&, TArgList&) {
  return Fill(gs, result, [](int i, int n) { return i == n - 1 ? 1.0 : 0.0; });
}

}  // namespace tessaly
