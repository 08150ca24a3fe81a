// The least-squares line through the last N values: FORCAST(X,N) gives its
// value at the window's last point, SLOPE(X,N) its slope. (FORECAST, with
// an E, is a different built-in.)
//
// The line y = a0 + a1 x is fitted to the points (1, X[k-N+1]) ...
// (N, X[k]) as they stand, an empty value inside the window entering as
// -10000000. Bars before the one holding the N-th valid value of X (counted
// from bar 0) are empty, and every bar is empty when there are fewer bars
// or fewer valid values than N. Warm-up: at least N - 1 bars.
//
// Each window is fitted afresh around its own means (two passes), so no
// running sum drags rounding errors, or an empty value's magnitude, from one
// window into the next.
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/argmessage.h"
#include "formula/builtins/handlers_more.h"

namespace tessaly {
namespace {

bool Regression(TGS& gs, const std::string& result, const TArgList& args, const char* name, bool slope) {
  const std::string head = std::string(name) + "(X,N)参数";
  const Tbian* xs = SeriesArg(gs, args[0], (head + "X:").c_str(), "未定义!");
  if (xs == nullptr) return false;
  double nArg;
  if (!ConstantArg(gs, args[1], (head + "N:").c_str(), "未定义!", &nArg)) return false;
  const int n = CountOf(nArg);
  if (n <= 1) {
    gs.FErrorString = head + "N必须大于1!";
    return false;
  }
  const int bars = gs.getdatalen();
  ResultSeries out(gs, result, bars, {xs});
  double* r = out.values();
  const double* x = xs->value.data();
  std::fill(r, r + bars, kEmptyValue);
  int first = 0, valid = 0;
  while (first < bars && (valid += IsEmptyValue(x[first]) ? 0 : 1) < n) ++first;
  const double meanX = (n + 1.0) / 2;
  const double sxx = static_cast<double>(n) * (static_cast<double>(n) * n - 1) / 12;
  for (int k = first; k < bars; ++k) {
    const double* y = x + (k - n + 1);
    double meanY = 0;
    for (int j = 0; j < n; ++j) meanY += y[j];
    meanY /= n;
    double sxy = 0;
    for (int j = 0; j < n; ++j) sxy += (j + 1 - meanX) * (y[j] - meanY);
    const double a1 = sxy / sxx;
    r[k] = slope ? a1 : meanY + a1 * (n - meanX);
  }
  out.Commit();
  return true;
}

}  // namespace

bool Builtin_FORCAST(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Regression(gs, result, args, "FORCAST", false);
}

bool Builtin_SLOPE(TGS& gs, std::string& result, std::string&, TArgList& args) {
  return Regression(gs, result, args, "SLOPE", true);
}

}  // namespace tessaly
