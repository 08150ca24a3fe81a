#pragma once
// A real tessaly-server for a test, on free loopback ports, with its data
// folder and a program folder of the client's in one temporary folder.
// Without the server program (a build without it) the tests are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/prompter.h"
#include "online/accountcalls.h"
#include "online/filechannel.h"
#include "online/remoteclient.h"
#include "tests/support/serverprocess.h"
#include "tests/support/tempdir.h"

namespace tessaly::online {

inline constexpr char kTestMac[] = "00-1A-2B-3C-4D-5E";

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Bytes that neither repeat nor compress much, so pieces are real pieces.
inline std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
  return s;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TESSALY_SERVER_BIN
    GTEST_SKIP() << "tessaly-server is not built";
#else
    std::filesystem::create_directories(home());
    ASSERT_TRUE(startServer()) << server_.error();
#endif
  }

  // (Re)starts the server on the ports it had, or on free ones the first
  // time. serverIni, when given, replaces DIR/server.ini first.
  bool startServer(const std::string& serverIni = {}) {
#ifdef TESSALY_SERVER_BIN
    if (!serverIni.empty()) dir_.write("server/server.ini", serverIni);
    const uint16_t port = server_.port(), http = server_.httpPort();
    server_.stop();
    return server_.start(TESSALY_SERVER_BIN, data(), port, http);
#else
    (void)serverIni;
    return false;
#endif
  }

  std::filesystem::path data() const { return dir_.path() / "server"; }
  std::filesystem::path home() const { return dir_.path() / "home"; }
  Endpoint endpoint() const { return Endpoint{"127.0.0.1", server_.port()}; }

  // Registers the account and logs in, the file channel included; the
  // account name.
  std::string registerAndLogin(RemoteClient& client, FileChannel* channel, const std::string& name,
                               const std::string& password) {
    RecordingPrompter prompter;
    EXPECT_EQ(AddAccount(client, {name, password, "10001", "555-0100", name + "@example.org"}, prompter),
              AccountReply::Done)
        << (prompter.entries().empty() ? "" : prompter.entries().back().text);
    const LoginOutcome login = Login(client, channel, name, password, kTestMac);
    EXPECT_EQ(login.kind, LoginOutcome::Kind::Success) << login.error << login.failure.message;
    EXPECT_EQ(login.fileChannelError, "");
    return login.sname;
  }

  testing::TempDir dir_;
  testing::ServerProcess server_;
};

}  // namespace tessaly::online
