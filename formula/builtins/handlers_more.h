/*
 * Declares the handlers of the pattern, counting, constant, text and statistics built-ins, all
 * with the registry's one signature: gs, result name, function text, argument list, returning
 * bool. In the handlers defined here with code, false means an argument failed to resolve. The
 * result names the output series, and a leading '@' marks an unnamed statement: in that case
 * DRAWLINE also appends its "syline=" record to gs.LineName. The FIND family shares one
 * sorted-window routine and differs only in sort direction and in whether a value or an age is
 * returned.
 */
#pragma once
// Handlers of the pattern, counting, constant, text and statistics
// built-ins, as registered in registry.cpp. Grouped by the file that
// defines them.
#include "formula/funclist.h"

namespace tessaly {

// parabolic stop and reverse (sar.cpp)
bool Builtin_SAR(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SARTURN(TGS& gs, std::string& result, std::string& func, TArgList& args);

// lines between condition bars and the long cross (drawline.cpp)
bool Builtin_DRAWLINE(TGS& gs, std::string& result, std::string& func, TArgList& args);
// Counts consecutive bars with X below A and restarts on any bar at or above A or with an empty
// operand. Example, B = 3, X below A on bars 4 to 6 and at or above it on bar 7: the count is 3 on
// bar 7, so bar 7 is 1.
bool Builtin_LONGCROSS(TGS& gs, std::string& result, std::string& func, TArgList& args);

// volume-at-price cost distribution (cost.cpp)
bool Builtin_COST(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_WINNER(TGS& gs, std::string& result, std::string& func, TArgList& args);

// zigzag turning points (zigzag.cpp)
bool Builtin_ZIG(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_PEAK(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_PEAKBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_TROUGH(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_TROUGHBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);

// ranked extremes of a look-back window (find.cpp)
bool Builtin_FINDHIGH(TGS& gs, std::string& result, std::string& func, TArgList& args);
// With high false the sort flips, so the window array starts with its smallest value and rank T
// counts up from the bottom. Insertion and removal each shift entries, so a bar costs up to M
// moves.
bool Builtin_FINDLOW(TGS& gs, std::string& result, std::string& func, TArgList& args);
// The BARS variants read the stored bar of the ranked entry instead of its value. The value taken
// from window bar s lands on result bar s + N, so every age is at least N; for example, N = 2 and
// an entry from bar 4 read on bar 6 give 2.
bool Builtin_FINDHIGHBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FINDLOWBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);

// bar position (barposition.cpp)
bool Builtin_BARSTATUS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_CURRBARSCOUNT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_TOTALBARSCOUNT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_ISLASTBAR(TGS& gs, std::string& result, std::string& func, TArgList& args);

// runs of bars (runs.cpp)
bool Builtin_BARSLASTCOUNT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_DOWNNDAY(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_UPNDAY(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_NDAY(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_EXIST(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_EVERY(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_LAST(TGS& gs, std::string& result, std::string& func, TArgList& args);

// selections by value, condition or date (selection.cpp)
bool Builtin_BETWEEN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_RANGE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_VALUEWHEN(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_TFILT(TGS& gs, std::string& result, std::string& func, TArgList& args);

// single values: constants and host records (constants.cpp)
bool Builtin_CONST(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_REFDATE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_RGB(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_CON2STR(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_DYNAINFO(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FINANCE(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SETCODE(TGS& gs, std::string& result, std::string& func, TArgList& args);

// argument texts (texts.cpp)
bool Builtin_STRCAT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_STRCMP(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FINDSTR(TGS& gs, std::string& result, std::string& func, TArgList& args);

// dispersion (statistics.cpp)
bool Builtin_AVEDEV(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_VAR(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_VARP(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_STD(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_STDP(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_DEVSQ(TGS& gs, std::string& result, std::string& func, TArgList& args);

// least-squares line (regression.cpp)
bool Builtin_FORCAST(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SLOPE(TGS& gs, std::string& result, std::string& func, TArgList& args);

// turnover (lfs.cpp)
bool Builtin_LFS(TGS& gs, std::string& result, std::string& func, TArgList& args);

}  // namespace tessaly
