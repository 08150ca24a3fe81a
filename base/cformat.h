#pragma once
// printf-style formatting that always uses the "C" locale, whatever locale
// the process runs under (Qt sets the user's locale at start-up, which would
// otherwise turn "%.4f" into "1,2345" on a German desktop). Stored numbers
// in the journal and exported texts depend on this being exact.
#include <string>

namespace tessaly {

std::string CFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Shorthand for the journal's number texts.
std::string Fixed4(double v);

// Reads a decimal number the way the program reads numbers typed or stored
// as text: optional leading/trailing blanks, an optional sign, digits with an
// optional fraction and exponent. Returns false (and leaves *out alone) when
// the text is not such a number; "inf", "nan" and hex are not numbers here,
// and neither is a text beyond the range of double ("1e309"): *out is always
// finite.
bool ParseNumber(std::string_view text, double* out);

// ParseNumber with a fallback value.
double NumberOr(std::string_view text, double fallback);

}  // namespace tessaly
