// tessaly-cli remote run as a program against a real tessaly-server: what
// each action prints, its exit code, and the files a transfer leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/clirun.h"
#include "tests/support/serverprocess.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::RunCli;

// Reads the whole file in binary, so the comparison with the journal is byte for byte, zero bytes
// included; a file that cannot be opened yields an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own temporary folder and a server started in it, with the server's files
// under temp/server, which the file test reads directly.
class CliRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion in SetUp ends the test before its body runs, and prints the server's own error.
    ASSERT_TRUE(server_.start(TESSALY_SERVER_BIN, temp_.path() / "server")) << server_.error();
  }

  // tessaly-cli remote against the test's server, with a fixed adapter
  // address and a short time-out.
  CliResult remote(std::vector<std::string> args) {
    // The fixed options go in front, so the action and its operands come last; the run lambda
    // below puts --user and --password between the fixed options and the action.
    args.insert(args.begin(), {"remote", "--host", "127.0.0.1", "--port", std::to_string(server_.port()), "--mac",
                               "00-1A-2B-3C-4D-5E", "--timeout", "20"});
    return RunCli(args, temp_.path());
  }

  // temp_ is declared first, so it exists before server_ is constructed and is destroyed after it.
  testing::TempDir temp_;
  testing::ServerProcess server_;
};

TEST_F(CliRemoteTest, AccountActions) {
  // Each row carries its source line so SCOPED_TRACE names the row that failed.
  struct Row {
    int line;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } rows[] = {
      {__LINE__, {"register", "bob", "pw", "10001", "555", ""}, 1, "message: 带*标记的项目不能为空！\n"},
      {__LINE__, {"register", "bob", "pw", "10001", "555", "b@x.org"}, 0, "message: 添加账户成功！\n"},
      {__LINE__, {"login", "bob", "pw"}, 0, "sname: vxqbob\n"},
      {__LINE__, {"passwd", "bob", "pw", "pw"}, 1, "message: 新密码不能与旧密码相同！\n"},
      {__LINE__, {"passwd", "bob", "pw", "new"}, 0, "message: 密码已修改为new  请妥善保管！\n"},
      // a password may start with dashes after "--"
      {__LINE__, {"passwd", "bob", "new", "--", "--pw"}, 0, "message: 密码已修改为--pw  请妥善保管！\n"},
      {__LINE__, {"login", "--", "bob", "--pw"}, 0, "sname: vxqbob\n"},
      {__LINE__, {"update-check"}, 0, "message: 当前版本已是最新版本，无需更新！\n"},
  };
  // The rows share one server and run in order, each relying on what the earlier ones left: bob's
  // password goes from pw to new to --pw, and the last login uses --pw.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliResult r = remote(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    EXPECT_EQ(r.out, row.out);
  }
  // After the changes pw is no longer bob's password, so login fails; only the "message: " prefix
  // is checked, with rfind(x, 0) == 0 acting as a starts-with test.
  const CliResult wrong = remote({"login", "bob", "pw"});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.out.rfind("message: ", 0), 0u) << wrong.out;
  const CliResult announce = remote({"announce"});
  EXPECT_EQ(announce.exitCode, 0);
  EXPECT_EQ(announce.out.rfind("address: ", 0), 0u) << announce.out;
}

TEST_F(CliRemoteTest, FileActionsLogInOnTheFileChannel) {
  ASSERT_EQ(remote({"register", "amy", "pw", "1", "2", "a@x.org"}).exitCode, 0);
  // 1048576 + 999 = 1049575 bytes, the count the transfer lines below report, sent in 2 pieces.
  std::string journal(1048576 + 999, '\0');
  uint32_t x = 5;
  // Each byte is the top 8 bits of a 32-bit linear congruential state seeded with 5; unsigned
  // arithmetic wraps, so the content is the same on every run.
  for (char& c : journal) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  const fs::path local = temp_.write("Log.mt3", journal);
  const std::vector<std::string> login = {"--user", "amy", "--password", "pw"};
  // The remote path uses backslashes; the server stores it under server/vxqlog/vxqamy, as the
  // Slurp after the upload checks.
  const std::string remotePath = "vxqlog\\vxqamy\\Log.mt3";
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), login.begin(), login.end());
    return remote(args);
  };

  CliResult r = run({"upload", local.string(), remotePath});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "message: 上传文件成功!\ntransferred: 1049575 bytes in 2 pieces\n");
  EXPECT_EQ(Slurp(temp_.path() / "server" / "vxqlog" / "vxqamy" / "Log.mt3"), journal);

  r = run({"size", remotePath});
  EXPECT_EQ(r.out, "size: 1049575\n");
  const fs::path copy = temp_.path() / "copy.mt3";
  r = run({"download", remotePath, copy.string()});
  EXPECT_EQ(r.out, "message: 下载文件成功!\ntransferred: 1049575 bytes in 2 pieces\n");
  EXPECT_EQ(Slurp(copy), journal);
  // A second download onto the identical local copy reports that nothing was transferred.
  r = run({"download", remotePath, copy.string()});
  EXPECT_EQ(r.out, "message: 下载文件成功!\ntransferred: nothing\n");

  // Refused by the server, or by us before sending: exit 1, nothing written.
  r = run({"download", "..\\..\\etc\\passwd", (temp_.path() / "stolen").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(temp_.path() / "stolen"));
  r = run({"download", "vxqlog\\vxqamy\\none.mt3", (temp_.path() / "none").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "message: 远程文件[vxqlog\\vxqamy\\none.mt3]不存在!\n");
  EXPECT_FALSE(fs::exists(temp_.path() / "none"));
  // The message for a missing local file names the full local path that was given.
  r = run({"upload", (temp_.path() / "missing").string(), remotePath});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "message: 指定的文件[" + (temp_.path() / "missing").string() + "]不存在\n");
  // A wrong password fails the size query with exit 1; its output is not compared.
  r = remote({"--user", "amy", "--password", "bad", "size", remotePath});
  EXPECT_EQ(r.exitCode, 1);
}

TEST_F(CliRemoteTest, CommandLineMistakesAndAnAbsentServer) {
  struct Row {
    int line;
    std::vector<std::string> args;
    int exitCode;
  } rows[] = {
      {__LINE__, {"remote"}, 2},
      {__LINE__, {"remote", "fly"}, 2},
      {__LINE__, {"remote", "login", "bob"}, 2},
      {__LINE__, {"remote", "size", "x"}, 2},  // no --user / --password
      {__LINE__, {"remote", "--port", "70000", "update-check"}, 2},
      {__LINE__, {"remote", "--host", "a b", "update-check"}, 2},
      {__LINE__, {"remote", "--colour", "red", "update-check"}, 2},
  };
  // These rows call RunCli directly, so "remote" is part of each row and no host, port, adapter or
  // time-out is added; each must exit 2 with an empty standard output.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliResult r = RunCli(row.args, temp_.path());
    EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The port is read before the server stops, so the address below points where the server no
  // longer runs.
  const uint16_t port = server_.port();
  server_.stop();
  // The port is given inside --host as host:port rather than with --port, and the default time-out
  // applies.
  const CliResult r =
      RunCli({"remote", "--host", "127.0.0.1:" + std::to_string(port), "update-check"}, temp_.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.rfind("message: ", 0), 0u) << r.out;
}

}  // namespace
}  // namespace tessaly
