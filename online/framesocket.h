#pragma once
// One blocking connection to the account server that exchanges documents
// as frames: one frame out, then exactly one frame back. The account
// client and the file channel each own one.
//
// Invariants:
// - every answer is read through the core's FrameDecoder, which judges the
//   header before storing any data, and only the bytes of the frame being
//   read are taken from the socket, so nothing of a hostile or confused
//   peer is held beyond one frame (and the socket's bounded read buffer);
// - after any failure of an exchange (socket error, time-out, frame error,
//   an answer that does not decode) the connection is closed: a late answer
//   must never be read as the answer to the next request;
// - open() finds a connection the server has closed meanwhile (its idle
//   time-out, a restart) and makes a new one, counted by connectionSerial(),
//   so a caller that set up state on the old connection (the file channel's
//   login) knows to do it again.
//
// Blocking waits run without an event loop, but Qt's sockets still need an
// application object: the program has one; the headless tool and the tests
// make a QCoreApplication first. Use one FrameSocket from one thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "online/endpoint.h"
#include "online/msgvalue.h"

class QTcpSocket;

namespace tessaly::online {

// The account service's blocking client waits this long for an answer.
inline constexpr std::chrono::milliseconds kDefaultReadTimeout{660'000};
// A connection that is not made by then counts as failed, so an
// unreachable host does not hold the window for the whole read time-out.
inline constexpr std::chrono::milliseconds kDefaultConnectTimeout{20'000};

class FrameSocket {
 public:
  explicit FrameSocket(Endpoint endpoint);
  ~FrameSocket();
  FrameSocket(const FrameSocket&) = delete;
  FrameSocket& operator=(const FrameSocket&) = delete;

  const Endpoint& endpoint() const { return endpoint_; }
  void setReadTimeout(std::chrono::milliseconds timeout) { readTimeout_ = timeout; }
  void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }

  // Connected, and no close by the peer has arrived. Bytes nobody asked for
  // mean the connection is out of step; it is closed and this says false.
  bool isOpen();
  // Connects unless isOpen(). False with error() (the socket's text).
  bool open();
  void close();
  // Incremented by every connection open() makes.
  uint64_t connectionSerial() const { return serial_; }

  // Sends `request`, opening the connection first when it is not open, and
  // reads one answer document. False with error(): the frame encoder's
  // refusal of data above the limit (the connection stays), a socket error
  // or time-out, a frame error (its exact text), or an answer that does not
  // inflate or decode.
  bool exchange(const MsgValue& request, MsgValue* answer);

  const std::string& error() const { return error_; }

 private:
  bool send(const std::vector<uint8_t>& frame);
  bool receive(std::vector<uint8_t>* data);
  bool fail(std::string error);

  Endpoint endpoint_;
  std::chrono::milliseconds readTimeout_ = kDefaultReadTimeout;
  std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
  std::unique_ptr<QTcpSocket> socket_;
  uint64_t serial_ = 0;
  std::string error_;
};

}  // namespace tessaly::online
