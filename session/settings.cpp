// config.ini: reading and writing the user's settings with SimpleIni.
//
// Every change is read-modify-write of the whole file: the file is parsed,
// our keys are set (existing keys keep their line, new ones are appended in
// the order they are set), and the result replaces the file through a
// temporary file and a rename. Sections and keys we do not know, the
// remembered login among them, pass through untouched.
#include "session/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Used header-only: the char interface needs no conversion library (the
// file is UTF-8 and is checked to be so before SimpleIni sees it), and the
// packaged header keeps its template bodies behind SI_IMPLEMENTATION. This
// is the only file that includes it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "base/cformat.h"
#include "base/programfolder.h"
#include "base/textcodec.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// Windows-style INI files compare section and key names ignoring ASCII
// case; CSimpleIniA does the same. Spaces around '=' are left out, as
// every INI writer of the platform did.
class IniFile {
 public:
  IniFile() {
    ini_.SetUnicode(true);
    ini_.SetMultiKey(false);
    ini_.SetSpaces(false);
  }
  CSimpleIniA& ini() { return ini_; }
  const CSimpleIniA& ini() const { return ini_; }
  bool hadBom = false;

 private:
  CSimpleIniA ini_;
};

enum class ReadResult { kRead, kMissing, kDamaged, kUnreadable };

// Reads and parses the file. kDamaged: it exists but is no settings file we
// can trust (too large, not UTF-8, a zero byte); kUnreadable: it could not
// be opened or read.
ReadResult ReadIni(const fs::path& path, IniFile* file, std::string* error) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || status.type() == fs::file_type::not_found) {
    if (ec && ec != std::errc::no_such_file_or_directory) {
      if (error) *error = "cannot read " + path.string() + ": " + ec.message();
      return ReadResult::kUnreadable;
    }
    return ReadResult::kMissing;
  }
  if (status.type() != fs::file_type::regular) {
    if (error) *error = path.string() + " is not a file";
    return ReadResult::kUnreadable;
  }
  const auto size = fs::file_size(path, ec);
  if (!ec && size > kSettingsFileLimit) {
    if (error)
      *error = path.string() + " is larger than " + std::to_string(kSettingsFileLimit) +
               " bytes and is not read";
    return ReadResult::kDamaged;
  }
  std::string bytes;
  std::string why;
  if (!ReadWholeFile(path, &bytes, &why, kSettingsFileLimit)) {
    // It may have grown since file_size looked at it.
    if (error) *error = why;
    return fs::file_size(path, ec) > kSettingsFileLimit && !ec ? ReadResult::kDamaged
                                                               : ReadResult::kUnreadable;
  }
  if (!IsValidUtf8(bytes) || bytes.find('\0') != std::string::npos) {
    if (error) *error = path.string() + " is not UTF-8 text and is not read";
    return ReadResult::kDamaged;
  }
  file->hadBom = HasUtf8Bom(bytes);
  if (file->ini().LoadData(bytes) < 0) {
    if (error) *error = "cannot parse " + path.string();
    return ReadResult::kDamaged;
  }
  return ReadResult::kRead;
}

// A section name that reads back as itself.
bool UsableSectionName(const std::string& name, std::string* error) {
  const bool ok = !name.empty() && IsValidUtf8(name) && name.find_first_of("]\r\n") == std::string::npos &&
                  name.front() != ' ' && name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
  if (!ok && error) *error = "the user name \"" + name + "\" cannot name a section of config.ini";
  return ok;
}

bool ParseInt(std::string_view text, int* out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  *out = v;
  return true;
}

class SectionReader {
 public:
  SectionReader(const CSimpleIniA& ini, const std::string& section) : ini_(ini), section_(section) {}

  void text(const char* key, std::string* value) const {
    if (const char* v = ini_.GetValue(section_.c_str(), key, nullptr)) *value = v;
  }
  // A radio group's item number; anything outside lo ... hi keeps the default.
  void item(const char* key, int lo, int hi, int* value) const {
    int v = 0;
    const char* s = ini_.GetValue(section_.c_str(), key, nullptr);
    if (s && ParseInt(s, &v) && v >= lo && v <= hi) *value = v;
  }
  // Written as 1/0; read as a whole number (not 0 is true), true/false too.
  void flag(const char* key, bool* value) const {
    const char* s = ini_.GetValue(section_.c_str(), key, nullptr);
    if (!s) return;
    int v = 0;
    if (ParseInt(s, &v))
      *value = v != 0;
    else if (AsciiIEquals(s, "true"))
      *value = true;
    else if (AsciiIEquals(s, "false"))
      *value = false;
  }

 private:
  const CSimpleIniA& ini_;
  const std::string& section_;
};

// Writes the file owner-only from the first byte when it holds a password;
// otherwise a new file gets the umask's mode and an existing one keeps its
// own. WriteWholeFileAtomic cannot do this: its temporary file is made
// with the default mode and only then filled.
bool WriteIniFile(const fs::path& path, const std::string& data, bool secret, std::string* error) {
  std::optional<mode_t> keepMode;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) keepMode = st.st_mode & 07777;

  fs::path tmp = path;
  tmp += ".tmp~";
  ::unlink(tmp.c_str());  // a left-over of a crash
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, secret ? 0600 : 0666);
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + " " + tmp.string() + ": " + std::strerror(err);
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (fd < 0) return fail("cannot create", errno);
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write", n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  if (secret) {
    if (::fchmod(fd, 0600) != 0) return fail("cannot restrict", errno);
  } else if (keepMode && ::fchmod(fd, *keepMode) != 0) {
    return fail("cannot set the mode of", errno);
  }
  if (::fsync(fd) != 0) return fail("cannot write", errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    if (error) *error = "cannot write " + tmp.string() + ": " + std::strerror(err);
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    if (error) *error = "cannot replace " + path.string() + ": " + std::strerror(err);
    return false;
  }
  return true;
}

struct Entry {
  const char* key;
  std::string value;
};

// Read-modify-write of config.ini: systemEntries go to "系统设置", then
// userEntries to the user's section, each in the order given.
bool UpdateIni(const fs::path& path, const std::string& user, const std::vector<Entry>& systemEntries,
               const std::vector<Entry>& userEntries, std::string* error) {
  if (!userEntries.empty() && !UsableSectionName(user, error)) return false;
  for (const auto* list : {&systemEntries, &userEntries}) {
    for (const Entry& e : *list) {
      if (!IsValidUtf8(e.value) || e.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        if (error) *error = std::string("the value of ") + e.key + " is not one line of UTF-8 text; nothing saved";
        return false;
      }
    }
  }
  IniFile file;
  std::string why;
  switch (ReadIni(path, &file, &why)) {
    case ReadResult::kRead:
    case ReadResult::kMissing:
      break;
    case ReadResult::kUnreadable:
      if (error) *error = why;
      return false;
    case ReadResult::kDamaged: {
      // Nothing of it can be kept key by key; kept whole beside the new
      // file instead, so saving works again and nothing is destroyed.
      fs::path bad = path;
      bad += ".bad";
      std::error_code ec;
      fs::rename(path, bad, ec);
      if (ec) {
        if (error) *error = why + "; cannot move it aside: " + ec.message();
        return false;
      }
      file.ini().Reset();
      file.hadBom = false;
      break;
    }
  }
  CSimpleIniA& ini = file.ini();
  for (const Entry& e : systemEntries) ini.SetValue(kSystemSection, e.key, e.value.c_str());
  for (const Entry& e : userEntries) ini.SetValue(user.c_str(), e.key, e.value.c_str());

  std::string out;
  if (ini.Save(out, file.hadBom) < 0) {
    if (error) *error = "cannot format " + path.string();
    return false;
  }
  if (out.size() > kSettingsFileLimit) {
    if (error) *error = "settings not saved: " + path.string() + " would be larger than " +
                        std::to_string(kSettingsFileLimit) + " bytes";
    return false;
  }
  const char* password = ini.GetValue(kSystemSection, "密码", "");
  return WriteIniFile(path, out, password && *password, error);
}

}  // namespace

fs::path SettingsPath(const fs::path& programFolder) { return ResolvePath(programFolder, "config.ini"); }

bool LoadSettings(const fs::path& ini, const std::string& user, const std::string& defaultCode, Settings* out,
                  std::string* error) {
  *out = Settings{};
  out->code = defaultCode;
  if (!UsableSectionName(user, error)) return false;
  IniFile file;
  switch (ReadIni(ini, &file, error)) {
    case ReadResult::kMissing:
      return true;
    case ReadResult::kDamaged:
    case ReadResult::kUnreadable:
      return false;
    case ReadResult::kRead:
      break;
  }
  // The start-up reading order.
  const SectionReader r(file.ini(), user);
  r.text("当前行", &out->startRow);
  r.text("股票代码", &out->code);
  r.item("周期", 0, 1, &out->basePeriod);
  r.flag("划线工具", &out->drawingTools);
  r.text("初始资金", &out->capital);
  r.text("买入费率", &out->buyFee);
  r.text("卖出费率", &out->sellFee);
  r.text("zsj", &out->stopPrice);
  r.text("zyj", &out->targetPrice);
  r.text("izyl", &out->takeProfitPct);
  r.text("izsl", &out->stopLossPct);
  r.text("IP", &out->serverHost);
  r.text("nPort", &out->serverPort);
  r.item("高低点", 0, 1, &out->highLow);
  r.item("日期", 0, 1, &out->dateCode);
  r.text("播放间隔", &out->playInterval);
  r.item("tips", 0, 1, &out->tips);
  r.item("步长", 0, 1, &out->stepMode);
  r.item("etj", 0, 1, &out->trainingMode);
  r.item("ntec", 1, 10, &out->techWindows);
  return true;
}

bool SaveSettings(const fs::path& ini, const std::string& user, const Settings& s, std::string* error) {
  const auto num = [](int v) { return std::to_string(v); };
  // The saving order; 当前行 is never written.
  const std::vector<Entry> userEntries = {
      {"股票代码", s.code},          {"周期", num(s.basePeriod)},
      {"初始资金", s.capital},       {"划线工具", s.drawingTools ? "1" : "0"},
      {"买入费率", s.buyFee},        {"卖出费率", s.sellFee},
      {"高低点", num(s.highLow)},    {"日期", num(s.dateCode)},
      {"播放间隔", s.playInterval},  {"zsj", s.stopPrice},
      {"zyj", s.targetPrice},        {"步长", num(s.stepMode)},
      {"tips", num(s.tips)},         {"etj", num(s.trainingMode)},
      {"ntec", num(s.techWindows)},  {"IP", s.serverHost},
      {"nPort", s.serverPort},       {"izyl", s.takeProfitPct},
      {"izsl", s.stopLossPct},
  };
  return UpdateIni(ini, user, {{"账户名称", user}}, userEntries, error);
}

bool SaveCapital(const fs::path& ini, const std::string& user, std::string_view capital, std::string* error) {
  return UpdateIni(ini, user, {}, {{"初始资金", std::string(capital)}}, error);
}

bool LoadRememberedLogin(const fs::path& ini, RememberedLogin* out, std::string* error) {
  *out = RememberedLogin{};
  IniFile file;
  switch (ReadIni(ini, &file, error)) {
    case ReadResult::kMissing:
      return true;
    case ReadResult::kDamaged:
    case ReadResult::kUnreadable:
      return false;
    case ReadResult::kRead:
      break;
  }
  const std::string section = kSystemSection;  // the reader keeps a reference
  const SectionReader r(file.ini(), section);
  r.text("名称", &out->name);
  r.text("密码", &out->password);
  r.flag("记住密码", &out->remember);
  return true;
}

bool SaveRememberedLogin(const fs::path& ini, const RememberedLogin& login, std::string* error) {
  return UpdateIni(ini, {},
                   {{"名称", login.name}, {"密码", login.password}, {"记住密码", login.remember ? "1" : "0"}}, {},
                   error);
}

uint16_t ServerPortOf(std::string_view text) {
  int v = 0;
  if (!ParseInt(text, &v) || v < 1 || v > 65535) return kFallbackServerPort;
  return static_cast<uint16_t>(v);
}

SettingsFlags DeriveFlags(const Settings& s) {
  SettingsFlags f;
  f.confirmations = s.tips == 0;
  f.twoStage = s.trainingMode == 0;
  f.showCode = s.dateCode == 0;
  f.serverHost = s.serverHost;
  f.serverPort = ServerPortOf(s.serverPort);
  f.takeProfitPct = NumberOr(s.takeProfitPct, 30);
  f.stopLossPct = NumberOr(s.stopLossPct, 30);
  return f;
}

double EditedTakeProfit(std::string_view text) { return NumberOr(text, 30); }
double EditedStopLoss(std::string_view text) { return NumberOr(text, 50); }

}  // namespace tessaly
