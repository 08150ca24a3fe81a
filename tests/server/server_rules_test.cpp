// The server's rules on their own: which remote paths reach which files,
// which account names are accepted, how the login throttle spaces out
// guesses, and how server.ini is read.
#include <gtest/gtest.h>

#include <fstream>

#include "accountrules.h"
#include "loginthrottle.h"
#include "remotepath.h"
#include "serverini.h"
#include "tests/support/tempdir.h"

namespace tessaly::server {
namespace {

using namespace std::chrono_literals;

TEST(RemotePath, OnlyTheAccountsOwnFolderAndTheSharedDataFiles) {
  struct Row {
    int line;
    std::string remote;
    const char* relative;  // nullptr: refused
    bool writable;
  };
  const Row rows[] = {
      {__LINE__, "vxqlog\\vxqme\\Log.mt3", "vxqlog/vxqme/Log.mt3", true},
      {__LINE__, "vxqlog/vxqme/Log.mt3", "vxqlog/vxqme/Log.mt3", true},
      {__LINE__, "VXQLOG\\vxqme\\Log.mt3", "vxqlog/vxqme/Log.mt3", true},
      {__LINE__, "data/sxf.db", "data/sxf.db", false},
      {__LINE__, "Data\\sub\\x.txt", "data/sub/x.txt", false},
      // another account's folder, and the account name in another case
      {__LINE__, "vxqlog\\vxqother\\Log.mt3", nullptr, false},
      {__LINE__, "vxqlog\\VXQME\\Log.mt3", nullptr, false},
      // climbing out, absolute paths, drive letters
      {__LINE__, "../x", nullptr, false},
      {__LINE__, "vxqlog/..\\..", nullptr, false},
      {__LINE__, "vxqlog/vxqme/../vxqother/Log.mt3", nullptr, false},
      {__LINE__, "data/../accounts.db", nullptr, false},
      {__LINE__, "/etc/passwd", nullptr, false},
      {__LINE__, "\\etc\\passwd", nullptr, false},
      {__LINE__, "C:\\Log.mt3", nullptr, false},
      {__LINE__, "data/a:b", nullptr, false},
      // empty, dotted and hidden-byte components
      {__LINE__, "", nullptr, false},
      {__LINE__, "vxqlog//vxqme/Log.mt3", nullptr, false},
      {__LINE__, "vxqlog/vxqme/./Log.mt3", nullptr, false},
      {__LINE__, std::string("vxqlog/vxqme/Log.mt3\0.txt", 25), nullptr, false},
      {__LINE__, "vxqlog/vxqme/Log\n.mt3", nullptr, false},
      // the account folder has no subfolders; data/ needs a file name
      {__LINE__, "vxqlog/vxqme/sub/Log.mt3", nullptr, false},
      {__LINE__, "vxqlog/vxqme", nullptr, false},
      {__LINE__, "data", nullptr, false},
      {__LINE__, "accounts.db", nullptr, false},
      {__LINE__, "server.ini", nullptr, false},
      {__LINE__, std::string(2000, 'a'), nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    RemotePath path;
    std::string error;
    const bool ok = ResolveRemotePath(row.remote, "vxqme", &path, &error);
    if (!row.relative) {
      EXPECT_FALSE(ok) << path.relative;
      EXPECT_EQ(error.rfind("不允许访问的文件路径[", 0), 0u) << error;
      EXPECT_EQ(error.find('\0'), std::string::npos);
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(path.relative, row.relative);
    EXPECT_EQ(path.writable, row.writable);
  }
}

TEST(RemotePath, NoAccountFolderBeforeALogin) {
  RemotePath path;
  std::string error;
  EXPECT_FALSE(ResolveRemotePath("vxqlog\\\\Log.mt3", "", &path, &error));
  EXPECT_FALSE(ResolveRemotePath("vxqlog\\vxqme\\Log.mt3", "", &path, &error));
}

TEST(AccountRules, NamesArePlainPrintableFileNames) {
  struct Row {
    int line;
    std::string name;
    bool ok;
  };
  const Row rows[] = {
      {__LINE__, "zhang", true},
      {__LINE__, "张三", true},
      {__LINE__, "trader.01-a_b+c (x)", true},
      {__LINE__, std::string(32, 'a'), true},
      {__LINE__, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", true},  // 32 characters
      {__LINE__, std::string(33, 'a'), false},
      {__LINE__, "", false},
      {__LINE__, ".", false},
      {__LINE__, "..", false},
      {__LINE__, "a/b", false},
      {__LINE__, "a\\b", false},
      {__LINE__, "a,b", false},
      {__LINE__, "a:b", false},
      {__LINE__, " lead", false},
      {__LINE__, "trail ", false},
      {__LINE__, "tab\there", false},
      {__LINE__, std::string("nul\0x", 5), false},
      {__LINE__, "\xC0\xAF", false},      // an overlong '/'
      {__LINE__, "\xED\xA0\x80", false},  // a surrogate
      {__LINE__, "\xE4\xB8", false},      // a cut character
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(CheckAccountName(row.name).empty(), row.ok) << CheckAccountName(row.name);
  }
  EXPECT_EQ(CheckNewPassword("a,b"), "密码不能包含逗号！");
  EXPECT_FALSE(CheckNewPassword("").empty());
  EXPECT_FALSE(CheckNewPassword(std::string(129, 'x')).empty());
  EXPECT_TRUE(CheckNewPassword("密码 with spaces;\"'").empty());
  EXPECT_EQ(CheckContactField(""), "带*标记的项目不能为空！");
}

TEST(LoginThrottle, GuessesAreSpacedOutDoublingUpToTheCapAndASuccessClearsThem) {
  LoginThrottle::Policy policy;
  policy.freeFailures = 3;
  policy.firstDelay = 1000ms;
  policy.maxDelay = 4000ms;
  policy.maxWait = 10000ms;
  LoginThrottle throttle(policy);
  const auto t0 = LoginThrottle::Clock::time_point{} + 1h;
  LoginThrottle::Duration wait;

  // Three failures cost nothing.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(throttle.reserve("me", t0, &wait));
    EXPECT_EQ(wait, 0ms);
    throttle.failed("me", t0);
  }
  // From then on each further attempt waits, the spacing doubling per
  // failure up to the cap.
  auto now = t0;
  const LoginThrottle::Duration expected[] = {1000ms, 2000ms, 4000ms, 4000ms};
  for (auto spacing : expected) {
    ASSERT_TRUE(throttle.reserve("me", now, &wait));
    EXPECT_EQ(wait, spacing);
    now += wait;
    throttle.failed("me", now);
  }
  // Other names are not affected.
  ASSERT_TRUE(throttle.reserve("other", now, &wait));
  EXPECT_EQ(wait, 0ms);
  throttle.release("other");

  // Parallel attempts queue behind one another instead of all passing at
  // once, and one that would wait beyond maxWait is refused outright.
  LoginThrottle::Duration w1, w2, w3;
  ASSERT_TRUE(throttle.reserve("me", now, &w1));
  ASSERT_TRUE(throttle.reserve("me", now, &w2));
  EXPECT_EQ(w1, 4000ms);
  EXPECT_EQ(w2, 8000ms);
  EXPECT_FALSE(throttle.reserve("me", now, &w3));

  throttle.succeeded("me");
  throttle.succeeded("me");
  ASSERT_TRUE(throttle.reserve("me", now, &wait));
  EXPECT_EQ(wait, 0ms);
  throttle.succeeded("me");
  EXPECT_EQ(throttle.size(), 0u);
}

TEST(LoginThrottle, AttemptsInFlightCountOnceTheAccountHasFailed) {
  LoginThrottle::Policy policy;
  policy.maxInFlight = 8;
  LoginThrottle throttle(policy);  // three free failures
  const auto now = LoginThrottle::Clock::time_point{} + 1h;
  LoginThrottle::Duration wait;
  // Correct logins of one account from many places at once pass together,
  // up to the bound on attempts in flight.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(throttle.reserve("me", now, &wait));
    EXPECT_EQ(wait, 0ms);
  }
  EXPECT_FALSE(throttle.reserve("me", now, &wait));
  for (int i = 0; i < 8; ++i) throttle.succeeded("me");

  // After one failure, parallel attempts queue as if each had failed.
  ASSERT_TRUE(throttle.reserve("me", now, &wait));
  throttle.failed("me", now);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(throttle.reserve("me", now, &wait));
    EXPECT_EQ(wait, 0ms);
  }
  ASSERT_TRUE(throttle.reserve("me", now, &wait));
  EXPECT_EQ(wait, 1000ms);
}

TEST(LoginThrottle, TheTableStaysBoundedUnderAFloodOfNames) {
  LoginThrottle::Policy policy;
  policy.maxEntries = 100;
  LoginThrottle throttle(policy);
  auto now = LoginThrottle::Clock::time_point{} + 1h;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "n" + std::to_string(i);
    LoginThrottle::Duration wait;
    ASSERT_TRUE(throttle.reserve(name, now, &wait));
    throttle.failed(name, now);
  }
  EXPECT_LE(throttle.size(), 100u);
  // Records age out.
  now += 16min;
  LoginThrottle::Duration wait;
  ASSERT_TRUE(throttle.reserve("late", now, &wait));
  throttle.failed("late", now);
  EXPECT_EQ(throttle.size(), 1u);
}

TEST(ServerIni, WrittenWithDefaultsWhenMissingAndReadBack) {
  testing::TempDir dir;
  const auto file = dir.path() / "server.ini";
  ServerIni ini;
  std::string error;
  ASSERT_TRUE(LoadServerIni(file, &ini, &error)) << error;
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ini.minVersion, 20170112u);
  EXPECT_EQ(ini.latestVersion, 20170112u);

  dir.write("server.ini",
            "[server]\nminVersion=20180101\nlatestVersion=20190505\nupdateText=新版本,请更新\n"
            "lowVersionText=太旧了,请升级\npublic=trading.example:20000\n");
  ASSERT_TRUE(LoadServerIni(file, &ini, &error)) << error;
  EXPECT_EQ(ini.minVersion, 20180101u);
  EXPECT_EQ(ini.latestVersion, 20190505u);
  EXPECT_EQ(ini.updateText, "新版本,请更新");  // shown whole, commas allowed
  EXPECT_EQ(ini.lowVersionText, "太旧了，请升级");  // travels in a comma-separated answer
  EXPECT_EQ(ini.publicEndpoint, "trading.example:20000");

  dir.write("server.ini", "[server]\nminVersion=2018-01-01\n");
  EXPECT_FALSE(LoadServerIni(file, &ini, &error));
  EXPECT_NE(error.find("minVersion"), std::string::npos) << error;
}

TEST(ServerIni, VersionDates) {
  EXPECT_EQ(ParseVersionDate("20170112"), 20170112u);
  EXPECT_EQ(ParseVersionDate("2017011"), 0u);
  EXPECT_EQ(ParseVersionDate("201701120"), 0u);
  EXPECT_EQ(ParseVersionDate("2017O112"), 0u);
  EXPECT_EQ(ParseVersionDate("20171301"), 0u);
  EXPECT_EQ(ParseVersionDate(""), 0u);
}

}  // namespace
}  // namespace tessaly::server
