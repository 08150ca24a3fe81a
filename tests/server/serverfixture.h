#pragma once
// A fresh tessaly-server on free loopback ports for each test, and the
// account steps most tests begin with.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "online/accounttext.h"
#include "tests/support/frameclient.h"
#include "tests/support/serverprocess.h"
#include "tests/support/tempdir.h"

namespace tessaly::testing {

class ServerTest : public ::testing::Test {
 protected:
  // Runs before the server starts: a test may write DIR/server.ini or
  // DIR/data files here, or pass options.
  virtual void prepare() {}
  std::vector<std::string> extraArgs;

  void SetUp() override {
    dataDir = temp.path() / "srv";
    std::filesystem::create_directories(dataDir);
    prepare();
    ASSERT_TRUE(server.start(TESSALY_SERVER_EXE, dataDir, 0, 0, extraArgs)) << server.error() << "\n" << log();
  }

  // The server's request log so far.
  std::string log() const {
    std::ifstream in(dataDir / "server.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  FrameClient connect() {
    FrameClient c;
    EXPECT_TRUE(c.connect(server.port()));
    return c;
  }

  online::RemoteAnswer call(FrameClient& c, int index, const std::string& text) {
    online::RemoteAnswer a;
    std::string error;
    EXPECT_TRUE(c.call(index, text, &a, &error)) << error << "\n" << log();
    return a;
  }

  // Adds an account; the answer's result.
  bool addAccount(const std::string& name, const std::string& password) {
    FrameClient c = connect();
    std::string text, error;
    if (!online::BuildAddAccountText(name, password, "10001", "13800000000", "a@b.cn", &text, &error)) return false;
    return call(c, online::kCmdAddAccount, text).result;
  }

  // A connection logged in as name; fails the test when the login fails.
  FrameClient loggedIn(const std::string& name, const std::string& password) {
    FrameClient c = connect();
    std::string sname;
    EXPECT_TRUE(c.login(name, password, &sname)) << log();
    EXPECT_EQ(sname, "vxq" + name);
    return c;
  }

  void writeDataFile(const std::string& relative, const std::string& bytes) { temp.write("srv/" + relative, bytes); }

  TempDir temp;
  std::filesystem::path dataDir;
  ServerProcess server;
};

}  // namespace tessaly::testing
