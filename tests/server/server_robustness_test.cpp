// A running tessaly-server under hostile or careless clients: broken
// frames close only their own connection, malformed documents get an
// error answer, a login storm and a flood of garbage leave a good client
// served, idle connections are closed, and SIGTERM ends the process
// cleanly.
#include <atomic>
#include <random>
#include <thread>

#include "online/checksum.h"
#include "online/zlibcodec.h"
#include "serverfixture.h"

namespace tessaly::testing {
namespace {

std::vector<uint8_t> Frame(uint16_t mark, uint32_t sum, uint32_t length, const std::vector<uint8_t>& data) {
  const uint8_t header[online::kFrameHeaderSize] = {
      static_cast<uint8_t>(mark),         static_cast<uint8_t>(mark >> 8),    static_cast<uint8_t>(sum),
      static_cast<uint8_t>(sum >> 8),     static_cast<uint8_t>(sum >> 16),    static_cast<uint8_t>(sum >> 24),
      static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
      static_cast<uint8_t>(length)};
  std::vector<uint8_t> f(sizeof header + data.size());
  std::copy(std::begin(header), std::end(header), f.begin());
  std::copy(data.begin(), data.end(), f.begin() + sizeof header);
  return f;
}

// A well-formed frame around arbitrary data.
std::vector<uint8_t> GoodFrame(const std::vector<uint8_t>& data) {
  return Frame(online::kFrameMark, online::ByteSum(data), static_cast<uint32_t>(data.size()), data);
}

class Robustness : public ServerTest {
 protected:
  bool updateCheckWorks(FrameClient& c) {
    online::RemoteAnswer a;
    std::string error;
    return c.call(online::kCmdUpdateCheck, online::BuildUpdateCheckText(""), &a, &error) && !a.result &&
           a.msg.empty();
  }
};

TEST_F(Robustness, ABrokenFrameClosesItsConnectionOnly) {
  FrameClient good = connect();
  const std::vector<uint8_t> data = online::Deflate(std::vector<uint8_t>{0x80});
  struct Row {
    int line;
    std::vector<uint8_t> bytes;
  };
  const Row rows[] = {
      {__LINE__, Frame(0x0D11, online::ByteSum(data), static_cast<uint32_t>(data.size()), data)},  // mark
      {__LINE__, Frame(online::kFrameMark, 0, online::kMaxFrameData + 1, {})},                      // length
      {__LINE__, Frame(online::kFrameMark, online::ByteSum(data) + 1, static_cast<uint32_t>(data.size()), data)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    FrameClient bad = connect();
    ASSERT_TRUE(bad.sendRaw(row.bytes));
    EXPECT_TRUE(bad.closedByPeer(5000));
    EXPECT_TRUE(updateCheckWorks(good));
  }
}

TEST_F(Robustness, AnIntactFrameWithBadContentGetsAnErrorAnswer) {
  // A document nested deeper than any request of ours.
  std::vector<uint8_t> deep(100, 0x91);  // arrays of one element...
  deep.push_back(0xC0);                  // ...around a nil
  // 20 MiB of zeros, a few kilobytes once deflated.
  const std::vector<uint8_t> bomb = online::Deflate(std::vector<uint8_t>(20u << 20, 0));
  struct Row {
    int line;
    std::vector<uint8_t> data;
  };
  const Row rows[] = {
      {__LINE__, {}},                                                         // no data at all
      {__LINE__, {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}},                   // not a zlib stream
      {__LINE__, online::Deflate(std::vector<uint8_t>{0xC1})},               // not MessagePack
      {__LINE__, online::Deflate(deep)},                                      // too deep
      {__LINE__, bomb},                                                       // inflates too far
      {__LINE__, online::Deflate(online::EncodeMsg(online::MsgValue::text("x")))},  // not a request
      {__LINE__, online::Deflate(online::EncodeMsg(online::MsgValue::map().set(
                     "cmd", online::MsgValue::map().set("index", online::MsgValue::text("3")))))},
  };
  FrameClient c = connect();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ASSERT_TRUE(c.sendRaw(GoodFrame(row.data)));
    online::MsgValue doc;
    std::string error;
    ASSERT_TRUE(c.receive(&doc, &error)) << error;
    online::RemoteAnswer a;
    ASSERT_TRUE(online::ParseRemoteAnswer(doc, &a, &error)) << error;
    EXPECT_FALSE(a.result);
    EXPECT_FALSE(a.msg.empty());
  }
  // The same connection goes on.
  EXPECT_TRUE(updateCheckWorks(c));
}

TEST_F(Robustness, ALoginStormAndAFloodOfGarbageLeaveAGoodClientServed) {
  constexpr int kAccounts = 10;
  for (int i = 0; i < kAccounts; ++i) ASSERT_TRUE(addAccount("user" + std::to_string(i), "pw"));
  FrameClient good = connect();
  std::atomic<bool> stop{false};
  std::atomic<int> goodCalls{0}, goodFailures{0};
  std::thread goodThread([&] {
    while (!stop) {
      if (updateCheckWorks(good))
        ++goodCalls;
      else
        ++goodFailures;
    }
  });

  constexpr int kLogins = 50;
  std::atomic<int> loggedIn{0};
  std::vector<std::thread> storm;
  for (int i = 0; i < kLogins; ++i) {
    storm.emplace_back([&, i] {
      FrameClient c;
      std::string sname;
      if (c.connect(server.port(), 60000) && c.login("user" + std::to_string(i % kAccounts), "pw", &sname))
        ++loggedIn;
    });
  }
  std::vector<std::thread> flood;
  for (int t = 0; t < 4; ++t) {
    flood.emplace_back([&, t] {
      std::mt19937 gen(static_cast<uint32_t>(t));
      for (int i = 0; i < 100; ++i) {
        FrameClient c;
        if (!c.connect(server.port())) continue;
        std::vector<uint8_t> junk(1 + gen() % 64);
        for (auto& b : junk) b = static_cast<uint8_t>(gen());
        c.sendRaw(i % 2 ? junk : GoodFrame(junk));
        c.closedByPeer(i % 2 ? 50 : 2000);
      }
    });
  }
  for (auto& t : storm) t.join();
  for (auto& t : flood) t.join();
  stop = true;
  goodThread.join();

  EXPECT_EQ(loggedIn.load(), kLogins) << log();
  EXPECT_GT(goodCalls.load(), 0);
  EXPECT_EQ(goodFailures.load(), 0);
  EXPECT_TRUE(updateCheckWorks(good));
}

TEST_F(Robustness, RepeatedWrongPasswordsAreRefusedWithoutLockingOutOthers) {
  ASSERT_TRUE(addAccount("zhang", "pw"));
  ASSERT_TRUE(addAccount("li", "pw"));
  // Many guesses in parallel: the throttle refuses those past the bound on
  // attempts in flight (the server log says so), each still reads as
  // errPass, and another account logs in meanwhile.
  std::vector<std::thread> guesses;
  std::atomic<int> refused{0};
  for (int i = 0; i < 12; ++i) {
    guesses.emplace_back([&, i] {
      FrameClient c;
      std::string sname;
      online::RemoteAnswer a;
      if (c.connect(server.port(), 120000) && !c.login("zhang", "guess" + std::to_string(i), &sname, &a) &&
          a.data.asText() && a.data.asText()->rfind("errPass,", 0) == 0)
        ++refused;
    });
  }
  FrameClient li = connect();
  std::string sname;
  EXPECT_TRUE(li.login("li", "pw", &sname));
  for (auto& t : guesses) t.join();
  EXPECT_EQ(refused.load(), 12);
  EXPECT_NE(log().find("throttled"), std::string::npos);
}

class ShortIdle : public ServerTest {
  void prepare() override { extraArgs = {"--idle-timeout", "1"}; }
};

TEST_F(ShortIdle, AnIdleConnectionIsClosedEvenMidFrame) {
  FrameClient quiet = connect();
  FrameClient half = connect();
  const std::vector<uint8_t> partial = {0x10, 0x0D, 0, 0, 0, 0, 0, 0, 0, 100, 1, 2};
  ASSERT_TRUE(half.sendRaw(partial));
  EXPECT_TRUE(quiet.closedByPeer(10000));
  EXPECT_TRUE(half.closedByPeer(10000));
  FrameClient fresh = connect();
  online::RemoteAnswer a;
  std::string error;
  EXPECT_TRUE(fresh.call(online::kCmdAnnouncement, online::kAnnouncementText, &a, &error)) << error;
}

class SmallFrameMemory : public Robustness {
  void prepare() override { extraArgs = {"--frame-memory-mb", "1"}; }
};

TEST_F(SmallFrameMemory, AFramePastTheServersFrameMemoryClosesItsConnectionOnly) {
  const std::vector<uint8_t> big(1u << 20, 0x5A);
  const std::vector<uint8_t> whole = GoodFrame(big);
  const std::size_t firstPart = online::kFrameHeaderSize + 700 * 1024;
  FrameClient a = connect();
  ASSERT_TRUE(a.sendRaw(whole.data(), firstPart));
  // Let the server take in a's first part (its buffer is then the whole
  // megabyte the budget allows).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  FrameClient b = connect();
  ASSERT_TRUE(b.sendRaw(whole.data(), online::kFrameHeaderSize + 100 * 1024));
  EXPECT_TRUE(b.closedByPeer(5000));

  // a's frame completes: intact, though no document, so it is answered.
  ASSERT_TRUE(a.sendRaw(whole.data() + firstPart, whole.size() - firstPart));
  online::MsgValue doc;
  std::string error;
  ASSERT_TRUE(a.receive(&doc, &error)) << error << "\n" << log();
  // Its memory is given back: a new large frame is taken in whole.
  FrameClient c = connect();
  ASSERT_TRUE(c.sendRaw(whole));
  ASSERT_TRUE(c.receive(&doc, &error)) << error << "\n" << log();
  EXPECT_TRUE(updateCheckWorks(a));
}

class FewConnections : public ServerTest {
  void prepare() override { extraArgs = {"--max-connections", "2"}; }
};

TEST_F(FewConnections, ConnectionsPastTheLimitAreClosedAtOnce) {
  FrameClient a = connect(), b = connect();
  online::RemoteAnswer r;
  std::string error;
  ASSERT_TRUE(a.call(online::kCmdAnnouncement, online::kAnnouncementText, &r, &error)) << error;
  ASSERT_TRUE(b.call(online::kCmdAnnouncement, online::kAnnouncementText, &r, &error)) << error;
  FrameClient c = connect();
  EXPECT_TRUE(c.closedByPeer(5000));
  b.close();
  // The freed place is taken again (the server notices the close shortly).
  bool served = false;
  for (int i = 0; i < 50 && !served; ++i) {
    FrameClient d = connect();
    served = d.call(online::kCmdAnnouncement, online::kAnnouncementText, &r, &error);
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(served);
}

TEST_F(Robustness, SigtermEndsTheServerWithExitZeroWhileClientsAreConnected) {
  ASSERT_TRUE(addAccount("zhang", "pw"));
  FrameClient idle = connect();
  FrameClient logged = loggedIn("zhang", "pw");
  FrameClient half = connect();
  ASSERT_TRUE(half.sendRaw(std::vector<uint8_t>{0x10, 0x0D, 0}));
  const int status = server.stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log();
  EXPECT_TRUE(idle.closedByPeer(1000));
  EXPECT_NE(log().find("stopping on SIGTERM"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::testing
