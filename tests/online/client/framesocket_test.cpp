// The blocking client against a scripted peer: the exact texts of frame
// errors, what a broken or late answer does to the connection, and the
// reconnection before a call when the peer has gone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/frame.h"
#include "online/remotecall.h"
#include "online/remoteclient.h"
#include "tests/online/client/fakeserver.h"

namespace tessaly::online {
namespace {

using testing::FakeServer;

std::vector<uint8_t> Answer(bool result, const std::string& msg, const std::string& data) {
  return FakeServer::Frame(RemoteAnswerDocument(RemoteAnswer{result, msg, MsgValue::text(data)}));
}

// A frame header with the given fields followed by `data`.
std::vector<uint8_t> RawFrame(uint16_t mark, uint32_t sum, uint32_t length, std::vector<uint8_t> data) {
  std::vector<uint8_t> f = {static_cast<uint8_t>(mark), static_cast<uint8_t>(mark >> 8),
                            static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
                            static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24),
                            static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                            static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  for (uint8_t b : data) f.push_back(b);
  return f;
}

// A client of the scripted peer that gives up after 5 s rather than the
// program's 660, so a fault fails the test instead of stalling it.
struct TestClient : RemoteClient {
  explicit TestClient(const FakeServer& server) : RemoteClient(Endpoint{"127.0.0.1", server.port()}) {
    socket().setReadTimeout(std::chrono::seconds(5));
  }
};

TEST(FrameSocket, BrokenAnswerIsReportedAndTheNextCallReconnects) {
  const std::vector<uint8_t> good = Answer(true, "", "fine");
  const std::vector<uint8_t> garbage = {1, 2, 3, 4};
  const std::vector<uint8_t> notAnAnswer = FakeServer::Frame(MsgValue::map().set("x", MsgValue::integer(1)));
  struct Row {
    int line;
    std::vector<uint8_t> bytes;
    std::string error;  // empty: any text
  } rows[] = {
      {__LINE__, RawFrame(0x0D11, 0, 0, {}), kBadHeaderText},
      {__LINE__, RawFrame(kFrameMark, 0, kMaxFrameData + 1, {}), kBadLengthText},
      {__LINE__, RawFrame(kFrameMark, 11, 4, garbage), kBadSumText},
      // a frame whose data is no zlib stream
      {__LINE__, RawFrame(kFrameMark, 10, 4, garbage), ""},
      // a document without "__result"
      {__LINE__, notAnAnswer, ""},
      // the peer closes half-way through a frame
      {__LINE__, std::vector<uint8_t>(good.begin(), good.begin() + 12), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    FakeServer server([&](int fd, int connection) {
      std::vector<uint8_t> request;
      if (connection == 0) {
        if (FakeServer::ReadFrame(fd, &request)) FakeServer::Send(fd, row.bytes);
        return;
      }
      while (FakeServer::ReadFrame(fd, &request)) FakeServer::Send(fd, good);
    });
    TestClient client(server);
    bool result = false;
    MsgValue data;
    EXPECT_FALSE(client.call(12, "vxq,AA,20170112", &result, &data));
    if (!row.error.empty()) {
      EXPECT_EQ(client.error(), row.error);
    } else {
      EXPECT_FALSE(client.error().empty());
    }
    EXPECT_FALSE(client.socket().isOpen());
    ASSERT_TRUE(client.call(12, "vxq,AA,20170112", &result, &data)) << client.error();
    EXPECT_TRUE(result);
    EXPECT_EQ(DataText(data), "fine");
    EXPECT_EQ(server.accepted(), 2);
  }
}

TEST(FrameSocket, FalseResultRaisesItsMessageOnlyWhenItHasOne) {
  FakeServer server([](int fd, int) {
    std::vector<uint8_t> request;
    int n = 0;
    while (FakeServer::ReadFrame(fd, &request)) {
      FakeServer::Send(fd, n++ == 0 ? Answer(false, "账户已存在", "") : Answer(false, "", "the data"));
    }
  });
  TestClient client(server);
  bool result = true;
  MsgValue data;
  EXPECT_FALSE(client.call(9, "x", &result, &data));
  EXPECT_EQ(client.error(), "账户已存在");
  // A raised "msg" is the server's answer, not a broken connection.
  EXPECT_TRUE(client.socket().isOpen());
  ASSERT_TRUE(client.call(9, "x", &result, &data));
  EXPECT_FALSE(result);
  EXPECT_EQ(DataText(data), "the data");
  EXPECT_EQ(server.accepted(), 1);
}

TEST(FrameSocket, ReadTimeOutDropsTheConnectionSoTheLateAnswerIsNeverTaken) {
  FakeServer server([](int fd, int connection) {
    std::vector<uint8_t> request;
    if (connection == 0) {
      // Answers only after the client has given up.
      if (FakeServer::ReadFrame(fd, &request)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        FakeServer::Send(fd, Answer(true, "", "late"));
      }
      return;
    }
    while (FakeServer::ReadFrame(fd, &request)) FakeServer::Send(fd, Answer(true, "", "fresh"));
  });
  TestClient client(server);
  client.socket().setReadTimeout(std::chrono::milliseconds(200));
  bool result = false;
  MsgValue data;
  EXPECT_FALSE(client.call(12, "x", &result, &data));
  EXPECT_FALSE(client.error().empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(client.call(12, "x", &result, &data)) << client.error();
  EXPECT_EQ(DataText(data), "fresh");
}

// The client can only notice a close that has reached it.
void WaitForClose(const FakeServer& server, int count) {
  for (int i = 0; i < 500 && server.closed() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(server.closed(), count);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(FrameSocket, ConnectionClosedByThePeerIsMadeAgainBeforeTheNextCall) {
  FakeServer server([](int fd, int connection) {
    std::vector<uint8_t> request;
    // The first connection answers once and closes (an idle time-out, a
    // restart); the second sends two frames for one request, which must
    // not leave the second one to be taken as the next answer.
    if (connection == 0) {
      if (FakeServer::ReadFrame(fd, &request)) FakeServer::Send(fd, Answer(true, "", "one"));
      return;
    }
    if (connection == 1) {
      if (FakeServer::ReadFrame(fd, &request)) {
        std::vector<uint8_t> two = Answer(true, "", "two");
        const std::vector<uint8_t> stale = Answer(true, "", "stale");
        two.insert(two.end(), stale.begin(), stale.end());
        FakeServer::Send(fd, two);
        FakeServer::ReadFrame(fd, &request);
      }
      return;
    }
    while (FakeServer::ReadFrame(fd, &request)) FakeServer::Send(fd, Answer(true, "", "three"));
  });
  TestClient client(server);
  bool result = false;
  MsgValue data;
  ASSERT_TRUE(client.call(12, "x", &result, &data)) << client.error();
  EXPECT_EQ(DataText(data), "one");
  WaitForClose(server, 1);
  ASSERT_TRUE(client.call(12, "x", &result, &data)) << client.error();
  EXPECT_EQ(DataText(data), "two");
  // The second frame came in the same write as the first: it is here.
  ASSERT_TRUE(client.call(12, "x", &result, &data)) << client.error();
  EXPECT_EQ(DataText(data), "three");
  EXPECT_EQ(client.socket().connectionSerial(), 3u);
}

TEST(FrameSocket, RequestAboveTheFrameLimitIsRefusedBeforeSending) {
  FakeServer server([](int fd, int) {
    std::vector<uint8_t> request;
    while (FakeServer::ReadFrame(fd, &request)) FakeServer::Send(fd, Answer(true, "", "ok"));
  });
  TestClient client(server);
  // Random bytes do not deflate: the frame data stays above the limit.
  std::string big(kMaxFrameData + 1024, '\0');
  uint32_t x = 12345;
  for (char& c : big) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  bool result = false;
  MsgValue data;
  EXPECT_FALSE(client.call(12, big, &result, &data));
  EXPECT_EQ(client.error(), FrameTooLargeText());
  EXPECT_EQ(server.accepted(), 0);
}

TEST(FrameSocket, UnreachableServerGivesTheSocketsText) {
  uint16_t port = 0;
  {
    FakeServer gone([](int, int) {});
    port = gone.port();
  }
  RemoteClient client(Endpoint{"127.0.0.1", port});
  EXPECT_FALSE(client.connect());
  EXPECT_FALSE(client.error().empty());
}

}  // namespace
}  // namespace tessaly::online
