#pragma once
// Handlers of the pattern built-ins, as registered in registry.cpp.
// Grouped by the file that defines them.
#include "formula/funclist.h"

namespace tessaly {

// parabolic stop and reverse (sar.cpp)
bool Builtin_SAR(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_SARTURN(TGS& gs, std::string& result, std::string& func, TArgList& args);

// lines between condition bars and the long cross (drawline.cpp)
bool Builtin_DRAWLINE(TGS& gs, std::string& result, std::string& func, TArgList& args);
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
bool Builtin_FINDLOW(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FINDHIGHBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_FINDLOWBARS(TGS& gs, std::string& result, std::string& func, TArgList& args);

}  // namespace tessaly
