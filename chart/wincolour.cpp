/*
 * Turns colour words from formula text into QColors. A word may be a name from a fixed table, a
 * constant whose value is such a word, "COLOR" followed by six hex digits, or a number. Anything
 * unrecognised comes back white.
 */
#include "chart/wincolour.h"

#include <cmath>
#include <string>

#include "base/cformat.h"
#include "base/textcodec.h"
#include "formula/serieslist.h"

namespace tessaly {
namespace {

struct NamedColour {
  const char* name;
  int r, g, b;
};

constexpr NamedColour kColours[] = {
    {"COLORBLACK", 0, 0, 0},         {"COLORBLUE", 0, 0, 255},        {"COLORGREEN", 0, 255, 0},
    {"COLORCYAN", 0, 255, 255},      {"COLORRED", 255, 0, 0},         {"COLORMAGENTA", 255, 0, 255},
    {"COLORBROWN", 128, 128, 0},     {"COLORLIGRAY", 192, 192, 192},  {"COLORGRAY", 128, 128, 128},
    {"COLORLIBLUE", 0, 192, 192},    {"COLORLIGREEN", 64, 192, 64},   {"COLORLICYAN", 0, 128, 128},
    {"COLORLIRED", 255, 128, 128},   {"COLORLIMAGENTA", 255, 0, 255}, {"COLORYELLOW", 255, 255, 0},
    {"COLORWHITE", 255, 255, 255},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A word with no "COLOR" in it is looked up as a constant and replaced by its upper-cased value;
// an unknown constant gives white.
QColor ColourOfName(std::string_view name, const ConstantList* constants) {
  std::string word = AsciiUpper(name);
  if (word.find("COLOR") == std::string::npos) {
    const std::string* v = constants != nullptr ? constants->Find(word) : nullptr;
    if (v == nullptr) return Qt::white;
    word = AsciiUpper(*v);
  }
  for (const NamedColour& c : kColours) {
    if (word == c.name) return QColor(c.r, c.g, c.b);
  }
  // The word is upper-cased already, so the six digits after "COLOR" are read as upper-case hex
  // into one value. For example, "COLOR0000FF" gives 255 before ToQColor; a non-hex digit gives
  // white.
  if (word.size() == 11 && word.rfind("COLOR", 0) == 0) {
    TColor value = 0;
    for (size_t i = 5; i < 11; ++i) {
      int d = HexDigit(word[i]);
      if (d < 0) return Qt::white;
      value = value * 16 + static_cast<TColor>(d);
    }
    return ToQColor(value);
  }
  return Qt::white;
}

// A numeric text, or a constant with a numeric value, is truncated and used as the colour value;
// outside 0..0xFFFFFF, or NaN, it gives white. Any other text goes through ColourOfName.
QColor ColourOfArgument(std::string_view text, const ConstantList* constants) {
  double v = 0;
  if (!ParseNumber(text, &v)) {
    const std::string* c = constants != nullptr ? constants->Find(text) : nullptr;
    if (c == nullptr || !ParseNumber(*c, &v)) return ColourOfName(text, constants);
  }
  if (!(v >= 0 && v <= 0xFFFFFF)) return Qt::white;
  return ToQColor(static_cast<TColor>(std::trunc(v)));
}

}  // namespace tessaly
