#pragma once
// The "no value" marker shared by series, the previous close and quote
// records. It is an ordinary double, so it survives arithmetic-free copies
// and files; always compare it exactly, never with a tolerance.
namespace tessaly {

inline constexpr double kEmptyValue = -10000000.0;

inline constexpr bool IsEmptyValue(double v) { return v == kEmptyValue; }

}  // namespace tessaly
