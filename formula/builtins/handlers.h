/*
 * Declares the handler of each registered everyday built-in, all with one signature: the state gs,
 * the result series name, the function text and the argument list, with a bool result. In the
 * handlers whose code appears here, the function text goes unused. False comes back when an
 * argument fails to resolve, after the resolver has set gs.FErrorString. The (X,N) handlers
 * resolve through ResolveCount and call CopyForZeroCount before any window work.
 */
#pragma once
// Handlers of the built-in families, as registered in registry.cpp.
#include "formula/funclist.h"

namespace tessaly {

// Operators, parameters and drawing records.
bool Builtin_BIAO(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_INPUT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool DrawingRecorder(TGS& gs, std::string& result, std::string& func, TArgList& args);

// The everyday built-ins. One declaration per registered handler, grouped
// by the file that defines it.

// two-value family (twovalue.cpp)
bool Builtin_CROSS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_MAX(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_MIN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_MOD(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_POW(TGS& gs, std::string& result, std::string& func, TArgList& args);

// one-value family (onevalue.cpp)
bool Builtin_ABS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SGN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_NOT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SIN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_COS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_TAN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_ASIN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_ACOS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_ATAN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_EXP(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_LN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_LOG(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SQRT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_REVERSE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_ROUND(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_CEILING(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FLOOR(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_INTPART(TGS& gs, std::string& result, std::string& func, TArgList& args);

// bar counters (barcounters.cpp)
bool Builtin_BARSCOUNT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_BARSLAST(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_BARSSINCE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_BARSNEXT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_TOPRANGE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_LOWRANGE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_BARSSINCEN(TGS& gs, std::string& result, std::string& func, TArgList& args);

// moving averages and smoothing (averages.cpp)
bool Builtin_MA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_EMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_MEMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_EXPMEMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_WMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_XMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_DMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FORECAST(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SMA(TGS& gs, std::string& result, std::string& func, TArgList& args);

// window extremes (extremes.cpp)
bool Builtin_HHV(TGS& gs, std::string& result, std::string& func, TArgList& args);
// Example, N = 3 over X = 4, 2, 5, 1 with the block method: bar 0 copies 4; bar 1 takes min(4,2) =
// 2; bar 2 takes min(4,2,5) = 2; bar 3 takes min(2,5,1) = 1.
bool Builtin_LLV(TGS& gs, std::string& result, std::string& func, TArgList& args);
// Example, N = 3 over X = 3, 5, 5, 2: the queue keeps both 5s, so bar 2 gives 1 because the older
// 5 on bar 1 wins the tie. On bar 3, 5 is still the front, and the result is 2.
bool Builtin_HHVBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_LLVBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);
// The rank is N minus the earlier window bars below X[i]. Example, N = 3 over X = 7, 9, 8: on bar
// 2 only 7 lies below 8, so the rank is 3 - 1 = 2. A series N that is empty on a bar counts as -1
// and empties that bar.
bool Builtin_HOD(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_LOD(TGS& gs, std::string& result, std::string& func, TArgList& args);

// references (references.cpp)
bool Builtin_REF(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_REFX(TGS& gs, std::string& result, std::string& func, TArgList& args);

// sums and counts (sums.cpp)
bool Builtin_SUM(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_COUNT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SUMBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);

// signal filters (filters.cpp)
bool Builtin_FILTER(TGS& gs, std::string& result, std::string& func, TArgList& args);
// Example, N = 2 over X = 0, 1, 0, 1: walking back, bar 3 signals and zeroes bars 1 and 2, so bar
// 1's X > 0 is never looked at; bar 0 is 0, giving 0, 0, 0, 1.
bool Builtin_FILTERX(TGS& gs, std::string& result, std::string& func, TArgList& args);
// Example, N = 3 with X = 1 only on bar 5: the sweep sets reach to 3 there. Bars 3 to 5 become 1,
// and every other bar 0, including the bars after 5, which come before any signal is seen.
bool Builtin_BACKSET(TGS& gs, std::string& result, std::string& func, TArgList& args);

// IF(X,A,B) (condition.cpp)
bool Builtin_IF(TGS& gs, std::string& result, std::string& func, TArgList& args);

}  // namespace tessaly
