#pragma once
// One client connection of the account service.
//
//   read 10-byte header -> judge mark and length -> read the data, the
//   buffer growing with what has arrived -> check the sum -> inflate
//   (bounded) -> decode (bounded) -> dispatch -> write the answer -> read
//   the next header
//
// Invariants:
//  - One request at a time: the next header is read only after the answer
//    went out, so a client cannot queue work on the server faster than it
//    reads the answers.
//  - Memory for a frame grows with the bytes that really arrived (at most
//    twice that), never with the length a header merely declares, and all
//    connections together stay within the context's frame budget.
//  - A frame error (mark, length, sum) or a socket error closes this
//    connection and nothing else. A frame that is intact but whose content
//    does not read (not zlib, too large inflated, not a document of ours)
//    gets an error answer and the connection goes on.
//  - A connection that neither sends nor reads for the idle limit is
//    closed, in the middle of a frame too.
//  - All handlers of a connection run on its strand; work handed to the
//    password pool comes back through it.
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accountservice.h"
#include "fileservice.h"
#include "online/frame.h"
#include "online/msgvalue.h"

namespace tessaly::server {

// What every connection shares.
struct SessionContext {
  AccountService* accounts = nullptr;
  const FileService* files = nullptr;
  std::chrono::seconds idleTimeout{900};
  std::atomic<int> connections{0};
  // Bytes all connections hold for frames still arriving, and the most
  // they may hold together: a connection whose frame would pass it is
  // closed, so many slow senders of large frames cannot exhaust memory.
  std::atomic<std::size_t> frameBytes{0};
  std::size_t frameBudget = std::size_t{512} << 20;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  using Executor = asio::strand<asio::io_context::executor_type>;

  // The socket must have been accepted onto `strand`.
  Session(asio::ip::tcp::socket socket, SessionContext& context);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start();
  void close();

 private:
  void readHeader();
  void readData();
  void onFrame();
  void dispatch(const online::MsgValue& doc);
  void answer(const online::MsgValue& doc, const std::string& what);
  void armTimer();
  void releaseFrameBytes();

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  SessionContext& context_;
  FileChannel files_;
  std::string peer_;
  std::string sname_;  // set by a login on this connection

  std::array<uint8_t, online::kFrameHeaderSize> headerBytes_{};
  online::FrameHeader header_;
  std::vector<uint8_t> data_;
  std::size_t reserved_ = 0;  // of data_, counted in the context's frameBytes
  std::vector<uint8_t> out_;
  std::chrono::steady_clock::time_point began_;
  bool closed_ = false;
};

}  // namespace tessaly::server
