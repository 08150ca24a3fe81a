/*
 * Reads server.ini into ServerIni with SimpleIni. Fields are reset to defaults first. A missing
 * file is created from the defaults. Otherwise, a bounded read is followed by parsing, validation
 * of both version dates, copying of the text keys, and replacement of ASCII commas in the two
 * low-version fields. ParseVersionDate is the date check, and it is also available to callers.
 */
#include "serverini.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstdio>
#include <system_error>

#include "base/programfolder.h"

namespace tessaly::server {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "server";
// The most bytes ReadWholeFile may read from server.ini.
constexpr uint64_t kIniLimit = 64 * 1024;

// Each ASCII comma becomes a multi-byte full-width comma, so the reserve is only a lower bound.
std::string NoAsciiComma(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ',')
      out += "，";
    else
      out += c;
  }
  return out;
}

// Built from a default ServerIni, so a freshly written file reads back as exactly the defaults.
// Each key is preceded by a comment explaining it.
std::string DefaultText(const ServerIni& d) {
  std::string t;
  t += "; tessaly-server settings (UTF-8). Read once when the server starts.\n";
  t += "[server]\n";
  t += "; Oldest client version date (YYYYMMDD) allowed to log in.\n";
  t += "minVersion=" + std::to_string(d.minVersion) + "\n";
  t += "; Newest client version date; older clients are offered updateText.\n";
  t += "latestVersion=" + std::to_string(d.latestVersion) + "\n";
  t += "updateText=" + d.updateText + "\n";
  t += "; Shown to a client below minVersion, with lowVersionPage opened\n";
  t += "; (an address without http://; empty: this server's product page).\n";
  t += "lowVersionText=" + d.lowVersionText + "\n";
  t += "lowVersionPage=" + d.lowVersionPage + "\n";
  t += "; Announcement address (empty: this server's announcement page).\n";
  t += "announce=" + d.announce + "\n";
  t += "; host or host:port published in /IP.list (empty: the listening address).\n";
  t += "public=" + d.publicEndpoint + "\n";
  return t;
}

bool ReadVersion(const CSimpleIniA& ini, const char* key, uint32_t* out, std::string* error) {
  const char* value = ini.GetValue(kSection, key, nullptr);
  // A key left out keeps the value already in *out, which is the default.
  if (!value) return true;
  const uint32_t v = ParseVersionDate(value);
  if (v == 0) {
    *error = std::string("server.ini: ") + key + " is not a date YYYYMMDD: " + value;
    return false;
  }
  *out = v;
  return true;
}

void ReadText(const CSimpleIniA& ini, const char* key, std::string* out) {
  if (const char* value = ini.GetValue(kSection, key, nullptr)) *out = value;
}

}  // namespace

uint32_t ParseVersionDate(std::string_view text) {
  // Exactly eight characters, all digits, so no sign or space gets through, and the largest value,
  // 99999999, fits in uint32_t.
  if (text.size() != 8) return 0;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  // For example, 20170112 gives year 2017, month 1 and day 12. The day is only checked to lie
  // within 1..31.
  const uint32_t month = v / 100 % 100, day = v % 100, year = v / 10000;
  if (year < 1990 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return v;
}

bool LoadServerIni(const fs::path& file, ServerIni* ini, std::string* error) {
  *ini = ServerIni{};
  std::error_code ec;
  // When exists fails with an error code, the file cannot be checked, which is different from
  // being absent.
  if (!fs::exists(file, ec)) {
    if (ec) {
      *error = "cannot read " + file.string() + ": " + ec.message();
      return false;
    }
    // *ini already holds the defaults, so success here means the server runs with them.
    return WriteWholeFileAtomic(file, DefaultText(*ini), error);
  }
  std::string bytes;
  if (!ReadWholeFile(file, &bytes, error, kIniLimit)) {
    // A fallback message for when ReadWholeFile leaves *error empty.
    if (error->empty()) *error = "cannot read " + file.string();
    return false;
  }
  CSimpleIniA parsed;
  parsed.SetUnicode(true);
  // With multi-key off, a key given twice keeps a single value.
  parsed.SetMultiKey(false);
  if (parsed.LoadData(bytes.data(), bytes.size()) < 0) {
    *error = file.string() + " is not an INI file";
    return false;
  }
  // minVersion is read first. If it fails, latestVersion is not read and *error names minVersion.
  if (!ReadVersion(parsed, "minVersion", &ini->minVersion, error) ||
      !ReadVersion(parsed, "latestVersion", &ini->latestVersion, error))
    return false;
  ReadText(parsed, "updateText", &ini->updateText);
  ReadText(parsed, "lowVersionText", &ini->lowVersionText);
  ReadText(parsed, "lowVersionPage", &ini->lowVersionPage);
  ReadText(parsed, "announce", &ini->announce);
  ReadText(parsed, "public", &ini->publicEndpoint);
  // Only these two texts pass through comma replacement, because they travel inside the
  // comma-separated login answer.
  ini->lowVersionText = NoAsciiComma(ini->lowVersionText);
  ini->lowVersionPage = NoAsciiComma(ini->lowVersionPage);
  return true;
}

}  // namespace tessaly::server
