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

// The read rule for system-code-page files. A file saved as UTF-16 (by
// its byte-order mark, or by its zero bytes, see SniffUtf16) is decoded as
// such: read by the ANSI rule it would be a stream of garbage.
std::string DecodeAnsiFile(std::string_view bytes);

// What the first bytes of a text file say about UTF-16. None: not UTF-16
// (ANSI or UTF-8). A byte-order mark decides alone (*bomLength 2); without
// one, text of mostly ASCII characters (every line of a quote file) has a
// zero byte in every second place, which no ANSI or UTF-8 text has.
enum class Utf16Form { kNone, kLittleEndian, kBigEndian };
Utf16Form SniffUtf16(std::string_view head, size_t* bomLength);

// UTF-16 to UTF-8 a block at a time, for files read in pieces: a character
// cut by the end of a block is completed by the next one. Units that do
// not decode (a lone surrogate, an odd last byte) become U+FFFD.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(Utf16Form form);
  ~Utf16Decoder();
  Utf16Decoder(const Utf16Decoder&) = delete;
  Utf16Decoder& operator=(const Utf16Decoder&) = delete;
  // Decodes `in` (after any bytes held from the last call) and appends the
  // UTF-8 to *out; with `last`, nothing is held back.
  void decode(std::string_view in, bool last, std::string* out);

 private:
  void* cd_;
  std::string held_;  // the start of a character cut by the block's end
};

// Upper/lower case of ASCII letters only; other bytes pass unchanged, so
// Chinese names are never altered.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool AsciiIEquals(std::string_view a, std::string_view b);
bool AsciiIStartsWith(std::string_view s, std::string_view prefix);

// s without the blanks and control characters (bytes up to ' ') at either
// end: the trimming of formula texts, whose lines may end in "\r".
std::string_view TrimBlanks(std::string_view s);

}  // namespace tessaly
