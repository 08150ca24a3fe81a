// References of the series-and-count family: REF looks back, REFX ahead.
// A negative count would turn one into the other and read outside the data,
// so it gives the empty value; so does a series N that is empty on a bar.
#include <algorithm>

#include "base/emptyvalue.h"
#include "formula/builtins/familyargs.h"
#include "formula/builtins/handlers.h"

namespace tessaly {

// REF(X,N): X[i-N]; X[0] while fewer than N bars precede (so REF(C,1) on
// bar 0 is C[0], not empty). Warm-up: none.
bool Builtin_REF(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "REF", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  if (long long n; a.UniformN(&n)) {
    // One shift for all bars: the first min(n, bars) bars repeat X[0].
    if (n < 0) {
      std::fill(r, r + a.bars, kEmptyValue);
    } else {
      const int head = static_cast<int>(std::min<long long>(n, a.bars));
      std::copy_backward(x, x + (a.bars - head), r + a.bars);
      std::fill(r, r + head, x[0]);
    }
    out.Commit();
    return true;
  }
  for (int i = 0; i < a.bars; ++i) {
    const long long n = a.NEmpty(i) ? -1 : a.N(i);
    r[i] = n < 0 ? kEmptyValue : i < n ? x[0] : x[i - n];
  }
  out.Commit();
  return true;
}

// REFX(X,N): X[i+N], or the last value of X once i+N passes its end. It
// reads future bars, so its values change as bars arrive.
bool Builtin_REFX(TGS& gs, std::string& result, std::string&, TArgList& args) {
  CountArgs a;
  if (!ResolveCount(gs, "REFX", args, &a)) return false;
  if (CopyForZeroCount(gs, result, a)) return true;
  ResultSeries out(gs, result, a.bars, {a.x, a.n.series});
  double* r = out.values();
  const double* x = a.X();
  const int len = a.x->len;
  for (int i = 0; i < a.bars; ++i) {
    const long long n = a.NEmpty(i) ? -1 : a.N(i);
    if (n < 0 || len <= 0) {
      r[i] = kEmptyValue;
    } else {
      r[i] = n < len - i ? x[i + n] : x[len - 1];
    }
  }
  out.Commit();
  return true;
}

}  // namespace tessaly
