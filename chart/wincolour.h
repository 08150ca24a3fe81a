#pragma once
// Colours as the chart stores them: 0x00BBGGRR values (red in the low byte),
// the form in which formulas, chart files and settings carry them, and the
// colour words of the formula language.
#include <QColor>
#include <cstdint>
#include <string_view>

namespace tessaly {

class ConstantList;

using TColor = uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clMaroon = RGBColor(128, 0, 0);
inline constexpr TColor clBlue = RGBColor(0, 0, 255);
inline constexpr TColor clYellow = RGBColor(255, 255, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);

inline QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline TColor ToTColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// A colour word of an output line ("colorred", "COLOR0000FF", a named
// constant). The word is upper-cased first; a word without "COLOR" is
// replaced by the value of the window's named constant of that name when
// there is one. Unknown words, and COLORxxxxxx whose digits are not
// hexadecimal, give white.
QColor ColourOfName(std::string_view name, const ConstantList* constants);

// A colour argument of a drawing function: a number is a 0x00BBGGRR value,
// anything else a colour word.
QColor ColourOfArgument(std::string_view text, const ConstantList* constants);

}  // namespace tessaly
