// config.ini: defaults, the saving order, keys and sections kept across a
// save, damaged files, owner-only permissions with a remembered password,
// and the flags start-up derives.
#include "session/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/programfolder.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

// The section of this name is the one read and written; a save also records it as 账户名称 under
// [系统设置].
const std::string kUser = "vxqalice";

// Every field in the reading order, one per line, so two settings compare
// as one text and a difference names its key.
std::string Dump(const Settings& s) {
  std::string out;
  const auto line = [&](const char* key, const std::string& v) { out += std::string(key) + "=" + v + "\n"; };
  // Booleans print as true/false and numbers through to_string, so a field left at its default is
  // visible in the text.
  line("当前行", s.startRow);
  line("股票代码", s.code);
  line("周期", std::to_string(s.basePeriod));
  line("划线工具", s.drawingTools ? "true" : "false");
  line("初始资金", s.capital);
  line("买入费率", s.buyFee);
  line("卖出费率", s.sellFee);
  line("zsj", s.stopPrice);
  line("zyj", s.targetPrice);
  line("izyl", s.takeProfitPct);
  line("izsl", s.stopLossPct);
  line("IP", s.serverHost);
  line("nPort", s.serverPort);
  line("高低点", std::to_string(s.highLow));
  line("日期", std::to_string(s.dateCode));
  line("播放间隔", s.playInterval);
  line("tips", std::to_string(s.tips));
  line("步长", std::to_string(s.stepMode));
  line("etj", std::to_string(s.trainingMode));
  line("ntec", std::to_string(s.techWindows));
  return out;
}

std::string ReadText(const std::filesystem::path& p) {
  std::string s;
  EXPECT_TRUE(ReadWholeFile(p, &s));
  return s;
}

// Only the permission bits are kept, so the file-type bits of st_mode do not spoil a compare with
// 0600.
unsigned ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 0777;
}

// Settings with no field at its default.
Settings Changed() {
  Settings s;
  s.startRow = "77";
  s.code = "000001";
  s.basePeriod = 1;
  s.drawingTools = false;
  s.capital = "50000";
  s.buyFee = "1.5";
  s.sellFee = "2.5";
  s.stopPrice = "9.5";
  s.targetPrice = "12.25";
  s.takeProfitPct = "20";
  s.stopLossPct = "8";
  s.serverHost = "quotes.example.net";
  s.serverPort = "7711";
  s.highLow = 0;
  s.dateCode = 1;
  s.playInterval = "3";
  s.tips = 0;
  s.stepMode = 0;
  s.trainingMode = 0;
  s.techWindows = 5;
  return s;
}

TEST(Settings, FirstStartWithoutConfigGivesEveryDefault) {
  TempDir home;
  Settings s;
  std::string error;
  // With no file, loading still succeeds and fills every default; the third argument becomes the
  // code when the file gives none.
  ASSERT_TRUE(LoadSettings(SettingsPath(home.path()), kUser, "600000", &s, &error)) << error;
  EXPECT_EQ(Dump(s),
            "当前行=1\n股票代码=600000\n周期=0\n划线工具=true\n初始资金=10000\n买入费率=3\n卖出费率=5\n"
            "zsj=0\nzyj=10000\nizyl=30\nizsl=30\nIP=127.0.0.1\nnPort=7709\n高低点=1\n日期=0\n"
            "播放间隔=10\ntips=1\n步长=1\netj=1\nntec=3\n");
  // Derived from the defaults: tips 1 turns confirmations off, etj 1 turns two-stage off, and 日期 0
  // shows the code.
  const SettingsFlags f = DeriveFlags(s);
  EXPECT_FALSE(f.confirmations);  // tips 1: hidden
  EXPECT_FALSE(f.twoStage);       // etj 1: "收盘价"
  EXPECT_TRUE(f.showCode);
  EXPECT_EQ(f.serverHost, "127.0.0.1");
  EXPECT_EQ(f.serverPort, 7709);
  EXPECT_EQ(f.takeProfitPct, 30);
  EXPECT_EQ(f.stopLossPct, 30);
  EXPECT_FALSE(std::filesystem::exists(home.path() / "config.ini"));  // reading writes nothing
}

TEST(Settings, SavingWritesTheSavingOrderAndNeverTheStartRow) {
  TempDir home;
  const auto ini = SettingsPath(home.path());
  std::string error;
  ASSERT_TRUE(SaveSettings(ini, kUser, Changed(), &error)) << error;
  // The saving order differs from Dump's reading order; startRow "77" is absent, and drawingTools
  // false is written as 0, not false.
  EXPECT_EQ(ReadText(ini),
            "[系统设置]\n账户名称=vxqalice\n\n\n"
            "[vxqalice]\n股票代码=000001\n周期=1\n初始资金=50000\n划线工具=0\n买入费率=1.5\n卖出费率=2.5\n"
            "高低点=0\n日期=1\n播放间隔=3\nzsj=9.5\nzyj=12.25\n步长=0\ntips=0\netj=0\nntec=5\n"
            "IP=quotes.example.net\nnPort=7711\nizyl=20\nizsl=8\n");
}

// The existing file is upper-case CONFIG.INI; the save must keep its comment, the unknown 窗口 key,
// the second user's section and the position of keys already present.
TEST(Settings, SaveAndReloadKeepsEverySavedKeyAndEverythingElseOfTheFile) {
  TempDir home;
  // A file as the login and a second user left it, with our keys in an
  // order of their own and a key we do not know.
  const auto ini = home.write("CONFIG.INI",
                              "; kept\n[系统设置]\n名称=alice\n账户名称=vxqbob\n\n"
                              "[vxqbob]\n股票代码=300750\nizsl=12\n\n"
                              "[vxqalice]\nizsl=1\n当前行=42\n窗口=最大化\n股票代码=600519\n");
  ASSERT_EQ(SettingsPath(home.path()), ini);  // an existing spelling wins
  std::string error;
  ASSERT_TRUE(SaveSettings(ini, kUser, Changed(), &error)) << error;

  Settings back;
  ASSERT_TRUE(LoadSettings(ini, kUser, "600000", &back, &error)) << error;
  Settings want = Changed();
  want.startRow = "42";  // never written: the file's own value stays
  EXPECT_EQ(Dump(back), Dump(want));
  const SettingsFlags f = DeriveFlags(back);
  EXPECT_EQ(f.serverHost, "quotes.example.net");
  EXPECT_EQ(f.serverPort, 7711);

  Settings bob;
  // The second user's section reads back unchanged after the first user's save.
  ASSERT_TRUE(LoadSettings(ini, "vxqbob", "600000", &bob, &error)) << error;
  EXPECT_EQ(bob.code, "300750");
  EXPECT_EQ(bob.stopLossPct, "12");
  // Existing keys keep their line; the others follow in the saving order.
  // (SimpleIni lays out the blank lines: two between sections.)
  EXPECT_EQ(ReadText(ini),
            "; kept\n\n\n[系统设置]\n名称=alice\n账户名称=vxqalice\n\n\n"
            "[vxqbob]\n股票代码=300750\nizsl=12\n\n\n"
            "[vxqalice]\nizsl=8\n当前行=42\n窗口=最大化\n股票代码=000001\n周期=1\n初始资金=50000\n"
            "划线工具=0\n买入费率=1.5\n卖出费率=2.5\n高低点=0\n日期=1\n播放间隔=3\nzsj=9.5\nzyj=12.25\n"
            "步长=0\ntips=0\netj=0\nntec=5\nIP=quotes.example.net\nnPort=7711\nizyl=20\n");
}

TEST(Settings, ValuesThatDoNotReadKeepTheirDefault) {
  TempDir home;
  const auto ini = home.write("config.ini",
                              "[vxqalice]\n周期=2\n划线工具=x\n高低点=-1\n日期=1.0\ntips=\n步长=1 1\netj=0\n"
                              "ntec=11\n");
  Settings s;
  std::string error;
  // Unreadable values are not an error: loading still returns true and each bad key keeps its
  // default.
  ASSERT_TRUE(LoadSettings(ini, kUser, "600000", &s, &error)) << error;
  Settings want;
  want.code = "600000";
  want.trainingMode = 0;  // the one readable value
  EXPECT_EQ(Dump(s), Dump(want));

  struct Row {
    int line;
    const char* stored;
    bool drawingTools;
  };
  // Zero and "false" read as false; any other whole number, even -3, and "TRUE" in capitals read
  // as true.
  for (const Row& r : {Row{__LINE__, "0", false}, Row{__LINE__, "1", true}, Row{__LINE__, "-3", true},
                       Row{__LINE__, "false", false}, Row{__LINE__, "TRUE", true}}) {
    SCOPED_TRACE(r.line);
    home.write("config.ini", std::string("[vxqalice]\n划线工具=") + r.stored + "\n");
    ASSERT_TRUE(LoadSettings(ini, kUser, "", &s, &error)) << error;
    EXPECT_EQ(s.drawingTools, r.drawingTools);
  }
}

TEST(Settings, PercentagesAndPortFallBackWhenUnreadable) {
  struct Row {
    int line;
    const char* text;
    double startUp, editedTakeProfit, editedStopLoss;
  };
  // Surrounding spaces are accepted; empty, non-numeric, inf and overflowing text (1e999) fall
  // back to 30 at start-up, while after an edit the take-profit falls back to 30 and the stop-loss
  // to 50.
  for (const Row& r : {Row{__LINE__, "12.5", 12.5, 12.5, 12.5}, Row{__LINE__, " 7 ", 7, 7, 7},
                       Row{__LINE__, "", 30, 30, 50}, Row{__LINE__, "abc", 30, 30, 50},
                       Row{__LINE__, "inf", 30, 30, 50}, Row{__LINE__, "1e999", 30, 30, 50}}) {
    SCOPED_TRACE(r.line);
    Settings s;
    s.takeProfitPct = r.text;
    s.stopLossPct = r.text;
    const SettingsFlags f = DeriveFlags(s);
    EXPECT_EQ(f.takeProfitPct, r.startUp);
    EXPECT_EQ(f.stopLossPct, r.startUp);
    EXPECT_EQ(EditedTakeProfit(r.text), r.editedTakeProfit);
    EXPECT_EQ(EditedStopLoss(r.text), r.editedStopLoss);
  }
  struct PortRow {
    int line;
    const char* text;
    uint16_t port;
  };
  // The port must be a whole number from 1 to 65535, spaces aside; 0, 65536, -1 and 80.5 all give
  // the default 7709.
  for (const PortRow& r : {PortRow{__LINE__, "7711", 7711}, PortRow{__LINE__, " 80 ", 80},
                           PortRow{__LINE__, "", 7709}, PortRow{__LINE__, "x", 7709},
                           PortRow{__LINE__, "0", 7709}, PortRow{__LINE__, "65536", 7709},
                           PortRow{__LINE__, "-1", 7709}, PortRow{__LINE__, "80.5", 7709}}) {
    SCOPED_TRACE(r.line);
    Settings s;
    s.serverPort = r.text;
    EXPECT_EQ(DeriveFlags(s).serverPort, r.port);
  }
  // tips 0 turns confirmations on, etj 0 turns two-stage on, and 日期 1 hides the code.
  Settings s;
  s.tips = 0;
  s.trainingMode = 0;
  s.dateCode = 1;
  const SettingsFlags f = DeriveFlags(s);
  EXPECT_TRUE(f.confirmations);
  EXPECT_TRUE(f.twoStage);
  EXPECT_FALSE(f.showCode);
}

TEST(Settings, CapitalIsWrittenAloneAndAtOnce) {
  TempDir home;
  const auto ini = home.write("config.ini", "[vxqalice]\n初始资金=10000\n股票代码=600000\n");
  std::string error;
  // Only 初始资金 is rewritten, on its own line, with the other key left where it was.
  ASSERT_TRUE(SaveCapital(ini, kUser, "25000", &error)) << error;
  EXPECT_EQ(ReadText(ini), "[vxqalice]\n初始资金=25000\n股票代码=600000\n");

  // A UTF-8 signature is read past and kept.
  const auto bom = home.write("bom/config.ini", "\xEF\xBB\xBF[vxqalice]\n股票代码=000001\n");
  ASSERT_TRUE(SaveCapital(bom, kUser, "3000", &error)) << error;
  // A capital key the section lacks is appended at the end of the user's section.
  EXPECT_EQ(ReadText(bom), "\xEF\xBB\xBF[vxqalice]\n股票代码=000001\n初始资金=3000\n");

  TempDir fresh;
  ASSERT_TRUE(SaveCapital(fresh.path() / "config.ini", kUser, "8000", &error)) << error;
  // A missing file is created holding only the user's section with the capital, without the [系统设置]
  // section that SaveSettings writes.
  EXPECT_EQ(ReadText(fresh.path() / "config.ini"), "[vxqalice]\n初始资金=8000\n");
}

TEST(Settings, ARememberedPasswordMakesTheFileOwnerOnly) {
  TempDir home;
  const auto ini = home.write("config.ini", "[系统设置]\n名称=alice\n密码=A1B2C3\n记住密码=1\n");
  ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
  std::string error;
  // A remembered password turns a 0644 file into 0600 on a full save, and SaveCapital below does
  // the same.
  ASSERT_TRUE(SaveSettings(ini, kUser, Settings{}, &error)) << error;
  EXPECT_EQ(ModeOf(ini), 0600u);
  EXPECT_NE(ReadText(ini).find("密码=A1B2C3\n记住密码=1\n"), std::string::npos);

  ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
  ASSERT_TRUE(SaveCapital(ini, kUser, "1", &error)) << error;
  EXPECT_EQ(ModeOf(ini), 0600u);

  // Without a password the file keeps the mode it has.
  const auto plain = home.write("plain/config.ini", "[系统设置]\n名称=alice\n密码=\n记住密码=0\n");
  ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
  ASSERT_TRUE(SaveSettings(plain, kUser, Settings{}, &error)) << error;
  // Without a remembered password the 0640 mode survives the save.
  EXPECT_EQ(ModeOf(plain), 0640u);
  // No config.ini.tmp~ is left behind by the saves above.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "config.ini.tmp~"));
}

TEST(Settings, RememberedLoginRoundTripsBesideTheUsersKeys) {
  TempDir home;
  const auto ini = home.path() / "config.ini";
  RememberedLogin login;
  std::string error;
  // A missing file is not an error: the login reads as an empty name with remember off.
  ASSERT_TRUE(LoadRememberedLogin(ini, &login, &error)) << error;
  EXPECT_EQ(login.name, "");
  EXPECT_FALSE(login.remember);

  ASSERT_TRUE(SaveSettings(ini, kUser, Changed(), &error)) << error;
  ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
  // Saving the login also brings the 0644 file back to 0600, since the password is remembered.
  ASSERT_TRUE(SaveRememberedLogin(ini, {"alice", "0A1B2C", true}, &error)) << error;
  EXPECT_EQ(ModeOf(ini), 0600u);
  ASSERT_TRUE(LoadRememberedLogin(ini, &login, &error)) << error;
  EXPECT_EQ(login.name, "alice");
  EXPECT_EQ(login.password, "0A1B2C");
  EXPECT_TRUE(login.remember);
  Settings back;
  ASSERT_TRUE(LoadSettings(ini, kUser, "", &back, &error)) << error;
  Settings expected = Changed();
  // The file's keys were written by SaveSettings, which never writes 当前行, so startRow reads as its
  // default 1.
  expected.startRow = "1";  // never written
  EXPECT_EQ(Dump(back), Dump(expected));

  // Forgetting keeps the name and empties the password in place.
  ASSERT_TRUE(SaveRememberedLogin(ini, {"alice", "", false}, &error)) << error;
  ASSERT_TRUE(LoadRememberedLogin(ini, &login, &error)) << error;
  EXPECT_EQ(login.name, "alice");
  EXPECT_EQ(login.password, "");
  EXPECT_FALSE(login.remember);
  // 账户名称 from the settings save comes first in [系统设置], with the login keys after it.
  EXPECT_NE(ReadText(ini).find("[系统设置]\n账户名称=vxqalice\n名称=alice\n密码=\n记住密码=0\n"), std::string::npos)
      << ReadText(ini);
}

TEST(Settings, DamagedFilesAreReportedReadAsDefaultsAndKeptAsideOnSave) {
  struct Row {
    int line;
    std::string bytes;
  };
  // Three kinds of damage: bytes that are not valid UTF-8, a file over kSettingsFileLimit, and an
  // embedded NUL.
  const std::string gbk = "[vxqalice]\n\xb9\xc9\xc6\xb1\xb4\xfa\xc2\xeb=000001\n";  // 股票代码 in GB18030
  const std::string huge = "[vxqalice]\n; " + std::string(kSettingsFileLimit, 'x') + "\n";
  // The explicit length 33 keeps the NUL and the newline after it; the constructor without a
  // length would stop at the NUL.
  const std::string zero = std::string("[vxqalice]\n股票代码=000001\n\0\n", 33);
  for (const Row& r : {Row{__LINE__, gbk}, Row{__LINE__, huge}, Row{__LINE__, zero}}) {
    SCOPED_TRACE(r.line);
    TempDir home;
    const auto ini = home.write("config.ini", r.bytes);
    Settings s;
    std::string error;
    // Loading fails, names config.ini in the error, and still leaves every default with the given
    // code.
    EXPECT_FALSE(LoadSettings(ini, kUser, "600000", &s, &error));
    EXPECT_NE(error.find("config.ini"), std::string::npos) << error;
    Settings defaults;
    defaults.code = "600000";
    EXPECT_EQ(Dump(s), Dump(defaults));

    ASSERT_TRUE(SaveSettings(ini, kUser, Changed(), &error)) << error;
    // The save moves the damaged bytes unchanged to config.ini.bad and writes a new file that
    // reads back.
    EXPECT_EQ(ReadText(home.path() / "config.ini.bad"), r.bytes);
    ASSERT_TRUE(LoadSettings(ini, kUser, "600000", &s, &error)) << error;
    EXPECT_EQ(s.code, "000001");
  }
}

TEST(Settings, RefusesWhatWouldNotReadBackAndLeavesTheFileAlone) {
  TempDir home;
  const std::string before = "[系统设置]\n密码=\n";
  const auto ini = home.write("config.ini", before);
  struct Row {
    int line;
    std::string user;
    std::string code;
  };
  // Traced: an empty user, a ']' in it, a leading space or a newline would break the section
  // header; a newline in the code would add a section and keys of its own; "\xb9\xc9" is not valid
  // UTF-8; and a code of kSettingsFileLimit digits would make the file too large to load.
  for (const Row& r : {Row{__LINE__, "", "600000"}, Row{__LINE__, "vxq]a", "600000"},
                       Row{__LINE__, " vxqa", "600000"}, Row{__LINE__, "vxqa\n", "600000"},
                       // A box text must not write keys of its own.
                       Row{__LINE__, kUser, "600000\n[系统设置]\n密码=FFFF"},
                       Row{__LINE__, kUser, "\xb9\xc9"},
                       // The file would no longer read back.
                       Row{__LINE__, kUser, std::string(kSettingsFileLimit, '6')}}) {
    SCOPED_TRACE(r.line);
    Settings s;
    s.code = r.code;
    std::string error;
    EXPECT_FALSE(SaveSettings(ini, r.user, s, &error));
    EXPECT_FALSE(error.empty());
    // Every refusal leaves the file byte for byte as it was.
    EXPECT_EQ(ReadText(ini), before);
  }
}

}  // namespace
}  // namespace tessaly
