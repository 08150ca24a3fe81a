#include "chart/rawdatafile.h"

#include <QString>
#include <algorithm>
#include <span>

#include "base/binaryio.h"
#include "base/programfolder.h"
#include "base/textcodec.h"
#include "chart/chartwindow.h"

namespace tessaly {
namespace {

constexpr uint8_t kMagic[9] = {'K', 0, 'O', 0, 'R', 0, 'V', 0, 'A'};

bool MagicMatches(std::string_view bytes) {
  if (bytes.size() < sizeof kMagic) return false;
  for (size_t i = 0; i < sizeof kMagic; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    // The letters ignoring case, the zero bytes exactly.
    const uint8_t folded = b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b;
    if (folded != kMagic[i]) return false;
  }
  return true;
}

void WriteUtf16(BinaryWriter& w, const std::string& utf8) {
  const std::u16string units = QString::fromStdString(utf8).toStdU16String();
  w.i32(static_cast<int32_t>(units.size() * 2));
  for (char16_t u : units) w.u16(static_cast<uint16_t>(u));
}

// A length or count field: an Int32 n >= 0 whose n * unitBytes bytes the
// file still holds after it.
bool ReadCount(BinaryReader& r, uint64_t unitBytes, const char* what, int32_t* out, std::string* error) {
  if (r.remaining() < 4) {
    *error = std::string("the file ends before the ") + what;
    return false;
  }
  const int32_t v = r.i32();
  if (v < 0) {
    *error = std::string("negative ") + what + " " + std::to_string(v);
    return false;
  }
  if (static_cast<uint64_t>(v) * unitBytes > r.remaining()) {
    *error = std::string(what) + " " + std::to_string(v) + " exceeds what the file holds";
    return false;
  }
  *out = v;
  return true;
}

// A UTF-16LE text preceded by its length in bytes.
bool ReadUtf16(BinaryReader& r, const char* what, std::string* out, std::string* error) {
  int32_t bytes = 0;
  if (!ReadCount(r, 1, what, &bytes, error)) return false;
  if (bytes % 2 != 0) {
    *error = std::string(what) + " " + std::to_string(bytes) + " is odd (UTF-16 takes 2 bytes a unit)";
    return false;
  }
  std::u16string units(static_cast<size_t>(bytes / 2), u'\0');
  for (char16_t& u : units) u = static_cast<char16_t>(r.u16());
  *out = QString::fromStdU16String(units).toStdString();
  return r.ok();
}

}  // namespace

std::string EncodeRawData(const RawData& data) {
  BinaryWriter w;
  for (uint8_t b : kMagic) w.u8(b);
  WriteUtf16(w, data.text);
  w.i32(static_cast<int32_t>(data.series.size()));
  for (const RawDataSeries& s : data.series) {
    WriteUtf16(w, s.name);
    w.i32(static_cast<int32_t>(s.values.size()));
    for (double v : s.values) w.f64(v);
  }
  if (data.hasPrevClose) w.f64(data.prevClose);
  return std::string(w.data().begin(), w.data().end());
}

bool DecodeRawData(std::string_view bytes, RawData* out, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  *out = RawData{};
  if (!MagicMatches(bytes)) {
    *error = "not a raw-data file (no KORVA mark at its start)";
    return false;
  }
  BinaryReader r(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  r.skip(sizeof kMagic);
  if (!ReadUtf16(r, "formula text length", &out->text, error)) return false;

  int32_t count = 0;
  // Every series takes at least its two Int32 fields.
  if (!ReadCount(r, 8, "series count", &count, error)) return false;
  if (count > kMaxRawDataSeries) {
    *error = "series count " + std::to_string(count) + " exceeds the limit of " + std::to_string(kMaxRawDataSeries);
    return false;
  }
  out->series.resize(static_cast<size_t>(count));
  for (RawDataSeries& s : out->series) {
    if (!ReadUtf16(r, "series name length", &s.name, error)) return false;
    s.name = AsciiLower(s.name);
    for (const RawDataSeries& earlier : out->series) {
      if (&earlier == &s) break;
      if (earlier.name == s.name) {
        *error = "series '" + s.name + "' appears twice";
        return false;
      }
    }
    int32_t values = 0;
    if (!ReadCount(r, 8, "value count", &values, error)) return false;
    const int kept = std::min(values, kRawDataSeriesCapacity);
    s.values.resize(static_cast<size_t>(kept));
    for (double& v : s.values) v = FiniteOrEmpty(r.f64());
    r.skip(static_cast<size_t>(values - kept) * 8);
  }
  if (r.remaining() >= 8) {
    out->hasPrevClose = true;
    out->prevClose = FiniteOrEmpty(r.f64());
  }
  if (!r.ok()) {
    *error = "the file ends inside a field";
    return false;
  }
  return true;
}

bool ReadRawDataFile(const std::string& path, RawData* out, std::string* error) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, error, kMaxRawDataFileBytes)) return false;
  if (!DecodeRawData(bytes, out, error)) {
    if (error != nullptr) *error = path + ": " + *error;
    return false;
  }
  return true;
}

// ---- the window's operations ------------------------------------------------

bool ChartWindow::DataToFile(const std::string& file, std::string* error) {
  if (mainbian->empty()) {
    if (error != nullptr) *error = "the window has no raw series";
    return false;
  }
  RawData data;
  data.text = GetProgText();
  data.series.reserve(mainbian->size());
  for (size_t i = 0; i < mainbian->size(); ++i) {
    const Tbian& b = mainbian->at(i);
    data.series.push_back({b.name, std::vector<double>(b.value.begin(), b.value.begin() + ClampLen(b.len))});
  }
  data.hasPrevClose = true;
  data.prevClose = Prevclose;
  return WriteWholeFileAtomic(file, EncodeRawData(data), error);
}

bool ChartWindow::DataFromFile(const std::string& file, std::string* error) {
  RawData data;
  if (!ReadRawDataFile(file, &data, error)) return false;
  // From here on nothing can fail: the window changes only with a file that
  // was read whole.
  ClearData();
  // A companion shares the raw list with its parent: the list is emptied for
  // all of them and refilled, so every window sharing it sees the file's
  // series.
  mainbian->Clear();
  for (const RawDataSeries& s : data.series) {
    auto b = std::make_unique<Tbian>(s.name, 0);
    b->SetDouble(s.values.data(), static_cast<int>(s.values.size()));
    mainbian->Add(std::move(b));
  }
  if (data.hasPrevClose) Prevclose = data.prevClose;
  // A text that does not translate leaves its reason in FErrorString, as
  // any program text does; the data are loaded all the same.
  SetProgText(data.text, std::string());
  return true;
}

}  // namespace tessaly
