#pragma once
// The chart configuration file (set\<name>.zb): a JSON document, UTF-8 with
// a byte-order mark, written indented, that holds for each chart control
// its period and the program texts of its ten K-line windows:
//
//   { "gs": { "<control>": { "zhouqi": 10, "0": "...", ..., "9": "..." } } }
//
// Several controls share one file by their names, so a save replaces only
// its own member and keeps every other. The control's member is found by a
// path, gs.<control>.zhouqi: every '.', '/' or '\' in it (the control's name
// included) steps one object deeper, and empty steps are skipped.
//
// The file is outside bytes: a document that is not a JSON object is
// refused as a whole, so a damaged file never half-configures a control and
// is never merged into. Members of the wrong type read as missing.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

namespace tessaly {

inline constexpr int kConfigWindows = 10;
// A configuration holds a few formula texts per control; a larger file is
// not one and is refused before it is read.
inline constexpr uint64_t kMaxChartConfigBytes = uint64_t{16} << 20;

struct ChartConfigEntry {
  // The TWeekStyle ordinal. A missing member reads as 0; a number that names
  // no period leaves periodKnown false (the control keeps its period).
  int zhouqi = 0;
  bool periodKnown = true;
  // The program texts of GS[0 .. 9]; empty for a missing member.
  std::array<std::string, kConfigWindows> programs;
};

// The entry of `control` in a document; false with the reason when the bytes
// are not a JSON object (a byte-order mark is allowed).
bool ParseChartConfig(const QByteArray& bytes, const QString& control, ChartConfigEntry* out, std::string* error);

// The document `existing` (empty: none yet) with the member of `control`
// created or replaced by entry, as the bytes of the file. False with the
// reason when `existing` is not empty and not a JSON object.
bool MergeChartConfig(const QByteArray& existing, const QString& control, const ChartConfigEntry& entry,
                      QByteArray* out, std::string* error);

}  // namespace tessaly
