#pragma once
// Argument resolution for the pattern, counting, constant and statistics
// built-ins. Their messages name the call and the argument, then the text
// that failed, then a family ending:
//
//   head + text + tail     "SAR(N,S,M)参数N:" + "x" + "未定义!"
//
// A null head fails without a message (the functions that the language
// lets fail silently). Each resolver tries the kinds in the order the
// argument allows and leaves FErrorString alone on success.
#include <string>

#include "formula/builtins/operand.h"

namespace tessaly {

// A constant only (a number, a parameter or a named constant).
bool ConstantArg(TGS& gs, const std::string& text, const char* head, const char* tail, double* out);
// A series only.
const Tbian* SeriesArg(TGS& gs, const std::string& text, const char* head, const char* tail);
// Series first, then constant.
bool OperandArg(TGS& gs, const std::string& text, const char* head, const char* tail, Operand* out);
// Constant first, then series.
bool ConstantFirstArg(TGS& gs, const std::string& text, const char* head, const char* tail, Operand* out);

// A constant read as a count, code or percentage: truncated toward zero,
// saturating at the int range so that no later arithmetic overflows.
int CountOf(double v);

// The single value an argument stands for where a place takes one value: a
// constant itself, a series its value at the last bar n - 1.
inline double LastValue(const Operand& o, int n) { return o.IsSeries() ? o.series->value[n > 0 ? n - 1 : 0] : o.constant; }

}  // namespace tessaly
