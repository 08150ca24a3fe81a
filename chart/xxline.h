#pragma once
// XXLine: one user-drawn line of a chart window, and its 544-byte record in
// the user-line file ("set\N.DGS": an Int32 count, then the records in
// drawing order).
//
// The record layout is fixed and little-endian; it is read and written field
// by field (never by casting a struct):
//
//   off  width  field          off  width  field
//     0      1  FType            336      4  nprice (Single)
//     1      1  Fweek            340     12  oldfxx[3] (Int32)
//     2     22  fcode  (str 20)  352     12  FXX[3]    (Int32)
//    24      8  fDate (Double)   364     12  oldfyy[3] (Single)
//    32     24  FName  (str 20)  376     12  FYY[3]    (Single)
//    56      4  FColor           388      1  Bedit
//    60      4  FPointCount      389      1  Bvisual (+2 padding)
//    64      1  FLineType (+3)   392    128  Frec[8] (4 x Int32 each)
//    68      4  FLineWidth       520      4  nCtrPt
//    72      4  FFontSize        524     16  FBody
//    76    256  FString (str255) 540      4  padding
//   332      4  nleft
//
// A "str n" field is a length byte and that many GB18030 bytes, the rest of
// the field zero. In memory the texts are UTF-8 and always fit their field
// once encoded (ClampAnsi); a length byte larger than the field is clamped
// when read, so no stored count ever reaches past its field.
//
// This file is Qt-free: the fuzz target of the user-line file links it with
// the core only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

inline constexpr size_t kXXLineSize = 544;
// Bytes of text a short-string field holds (its width less the length byte).
inline constexpr size_t kCodeChars = 20;
inline constexpr size_t kNameChars = 20;
inline constexpr size_t kStringChars = 255;
// More lines than anyone draws; a user-line file claiming more is refused
// before anything is allocated for it.
inline constexpr int32_t kMaxUserLinesPerFile = 100000;

// A handle or body rectangle, Windows style: Left <= x < Right,
// Top <= y < Bottom. An empty one (Right <= Left) contains nothing.
struct LineRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const LineRect&) const = default;
};

// The square from centre - h to centre + h.
inline LineRect SquareAround(int x, int y, int h) { return LineRect{x - h, y - h, x + h, y + h}; }

struct XXLine {
  uint8_t FType = 0;   // line type (1 ... 32, 50, 51)
  uint8_t Fweek = 0;   // TWeekStyle of the window when drawn
  std::string fcode;   // instrument label when drawn
  double fDate = 0;    // reserved
  std::string FName;   // hint of the tool button that started the line
  uint32_t FColor = 0; // 0x00BBGGRR of pen and text
  int32_t FPointCount = 0;
  uint8_t FLineType = 0;  // pen style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
  int32_t FLineWidth = 0;
  int32_t FFontSize = 0;
  std::string FString;  // text of text lines and markers
  int32_t nleft = 0;    // the record in progress: the cursor bar at the first press
  float nprice = 0;     // ... and the cursor value
  std::array<int32_t, 3> oldfxx{}, FXX{};
  std::array<float, 3> oldfyy{}, FYY{};
  bool Bedit = false;    // selected
  bool Bvisual = false;  // reserved
  std::array<LineRect, 8> Frec{};  // handles, set at every paint (control coordinates)
  int32_t nCtrPt = 0;    // handle being dragged: -1 none, 0 ... 7, 8 the whole line
  LineRect FBody;        // the line's body, set at every paint (control coordinates)

  bool operator==(const XXLine&) const = default;
};

// Anchors a tool places: 3 for types 5, 6 and 9; 1 for 22 ... 24 and
// 29 ... 31; 2 for all others.
int PointCountOf(int type);

// The ratio tables of the level and time-zone tools.
inline constexpr std::array<double, 23> kFibonacciRatios = {
    0.236, 0.382, 0.5,   0.618, 0.764, 0.809, 1.0, 1.236, 1.382, 1.5,   1.618, 1.764,
    2.0,   2.236, 2.618, 3.0,   3.14,  3.236, 4.0, 4.236, 5.0,   5.236, 6.0};
inline constexpr std::array<float, 6> kRetracementRatios = {0.25f, 0.333f, 0.4f, 0.5f, 0.62f, 0.786f};
inline constexpr std::array<int, 23> kSpecialNumbers = {1,  5,  9,  11, 14, 17, 21, 23, 25, 32, 37, 41,
                                                        45, 50, 57, 59, 61, 65, 68, 71, 73, 77, 81};

// The longest start of utf8 whose GB18030 form has at most maxBytes bytes,
// cut between characters (a short-string field holds bytes, not
// characters).
std::string ClampAnsi(std::string_view utf8, size_t maxBytes);

// The 544 bytes of a record.
std::array<uint8_t, kXXLineSize> EncodeXXLine(const XXLine& line);
// Reads a record from exactly kXXLineSize bytes. False (reason in *error)
// when a stored number is not finite: such a value would reach the chart's
// prices.
bool DecodeXXLine(std::span<const uint8_t> bytes, XXLine* out, std::string* error = nullptr);

// A whole user-line file.
std::string EncodeUserLineFile(const std::vector<std::unique_ptr<XXLine>>& lines);
// Reads a user-line file. The count is checked against the bytes the file
// holds before anything is allocated: a negative count, one beyond
// (size - 4) / 544 or beyond kMaxUserLinesPerFile, a file shorter than the
// count, or a bad record refuses the whole file (false, reason in *error,
// *out untouched). Bytes after the counted records are ignored.
bool DecodeUserLineFile(std::string_view bytes, std::vector<std::unique_ptr<XXLine>>* out,
                        std::string* error = nullptr);
// Reads a user-line file from disk the same way, reading only the count and
// the records it claims once the claim fits the file's size. False (reason
// in *error, naming the file) when the file cannot be read or is refused.
bool ReadUserLineFile(const std::filesystem::path& path, std::vector<std::unique_ptr<XXLine>>* out,
                      std::string* error = nullptr);

}  // namespace tessaly
