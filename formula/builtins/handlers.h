#pragma once
// Handlers of the built-in families, as registered in registry.cpp.
#include "formula/funclist.h"

namespace tessaly {

// Operators, parameters and drawing records.
bool Builtin_BIAO(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_INPUT(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool DrawingRecorder(TGS& gs, std::string& result, std::string& func, TArgList& args);

// Series-and-count family (seriescount.cpp).
bool Builtin_MA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_EMA(TGS& gs, std::string& result, std::string& func, TArgList& args);
bool Builtin_REF(TGS& gs, std::string& result, std::string& func, TArgList& args);

// IF(X,A,B) (condition.cpp).
bool Builtin_IF(TGS& gs, std::string& result, std::string& func, TArgList& args);

}  // namespace tessaly
