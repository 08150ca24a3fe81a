#pragma once
// Base64 with the RFC 4648 alphabet and "=" padding, as formula files use.
// Decoding is lenient the way those files need: every character outside the
// alphabet and "=" is ignored (line breaks, blanks, stray bytes), and a
// trailing group of fewer than four characters yields the bytes it can.
#include <string>
#include <string_view>

namespace tessaly {

std::string Base64Encode(std::string_view bytes);
std::string Base64Decode(std::string_view text);

}  // namespace tessaly
