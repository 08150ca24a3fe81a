#pragma once
// Text codecs. Inside the program every text is UTF-8; files the user's
// system would write in its "ANSI" code page (quote files, formula files,
// exports) are GB18030. Reading such a file takes the bytes as UTF-8 when
// they are valid UTF-8 (a BOM is dropped), and as GB18030 otherwise.
#include <string>
#include <string_view>

namespace tessaly {

bool IsValidUtf8(std::string_view bytes);
bool HasUtf8Bom(std::string_view bytes);

// Conversions through iconv. Bytes that do not decode are replaced by
// U+FFFD (decoding) or '?' (encoding) rather than failing: a damaged byte
// in a quote file must not lose the rest of the file.
std::string Gb18030ToUtf8(std::string_view bytes);
std::string Utf8ToGb18030(std::string_view utf8);

// The read rule for system-code-page files.
std::string DecodeAnsiFile(std::string_view bytes);

// Upper/lower case of ASCII letters only; other bytes pass unchanged, so
// Chinese names are never altered.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool AsciiIEquals(std::string_view a, std::string_view b);

}  // namespace tessaly
