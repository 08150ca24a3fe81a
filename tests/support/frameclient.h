#pragma once
// A small blocking client of the account service for tests and the load
// tool: POSIX sockets and the online codecs, nothing of Qt. Every receive
// is bounded by a time-out, so a server that stops answering fails a test
// instead of hanging it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "online/accounttext.h"
#include "online/document.h"
#include "online/fileops.h"
#include "online/frame.h"
#include "online/remotecall.h"

namespace tessaly::testing {

class FrameClient {
 public:
  FrameClient() = default;
  ~FrameClient() { close(); }
  FrameClient(const FrameClient&) = delete;
  FrameClient& operator=(const FrameClient&) = delete;
  FrameClient(FrameClient&& o) noexcept : fd_(o.fd_), timeoutMs_(o.timeoutMs_) { o.fd_ = -1; }

  bool connect(uint16_t port, int timeoutMs = 10000) {
    close();
    timeoutMs_ = timeoutMs;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close();
      return false;
    }
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Hands the socket over (to an event loop of the caller's); the client is
  // closed afterwards.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  bool sendRaw(const void* bytes, std::size_t n) {
    auto p = static_cast<const uint8_t*>(bytes);
    while (n > 0) {
      const ssize_t w = ::send(fd_, p, n, MSG_NOSIGNAL);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }
  bool sendRaw(const std::vector<uint8_t>& bytes) { return sendRaw(bytes.data(), bytes.size()); }

  // Frames the document and sends it.
  bool send(const online::MsgValue& doc) {
    std::vector<uint8_t> frame;
    std::string error;
    return online::EncodeFrame(online::EncodeDocument(doc), &frame, &error) && sendRaw(frame);
  }

  // Reads one answer frame and decodes it; false (with *error) on a frame
  // error, a time-out or the server closing the connection.
  bool receive(online::MsgValue* doc, std::string* error) {
    uint8_t head[online::kFrameHeaderSize];
    if (!readExactly(head, sizeof head, error)) return false;
    online::FrameHeader header;
    if (!online::ParseFrameHeader(std::span<const uint8_t, online::kFrameHeaderSize>(head, sizeof head), &header,
                                  error))
      return false;
    std::vector<uint8_t> data(header.length);
    if (!readExactly(data.data(), data.size(), error)) return false;
    if (!online::CheckFrameData(header, data, error)) return false;
    online::DocumentLimits limits;
    return online::DecodeDocument(data, limits, doc, error);
  }

  // True when the server closed the connection (or reset it) within the
  // time-out without sending anything more.
  bool closedByPeer(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    uint8_t b;
    const ssize_t r = ::recv(fd_, &b, 1, 0);
    return r == 0 || (r < 0 && errno == ECONNRESET);
  }

  bool call(int index, const std::string& text, online::RemoteAnswer* answer, std::string* error) {
    if (!send(online::RemoteRequestDocument({index, text}))) {
      *error = "send failed";
      return false;
    }
    online::MsgValue doc;
    return receive(&doc, error) && online::ParseRemoteAnswer(doc, answer, error);
  }

  bool file(const online::FileRequest& request, online::FileAnswer* answer, std::string* error) {
    if (!send(online::FileRequestDocument(request))) {
      *error = "send failed";
      return false;
    }
    online::MsgValue doc;
    return receive(&doc, error) && online::ParseFileAnswer(request.op, doc, answer, error);
  }

  // Logs in; true with *sname when the server accepted the password.
  bool login(const std::string& name, const std::string& password, std::string* sname,
             online::RemoteAnswer* answer = nullptr, const std::string& mac = "00-11-22-33-44-55") {
    online::RemoteAnswer a;
    std::string error;
    if (!call(online::kCmdLogin, online::BuildLoginText(name, password, mac), &a, &error)) return false;
    if (answer) *answer = a;
    return a.result && online::ReadLoginSname(a.data, sname, &error);
  }

 private:
  bool readExactly(uint8_t* out, std::size_t n, std::string* error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (n > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        *error = "time-out waiting for the server";
        return false;
      }
      const ssize_t r = ::recv(fd_, out, n, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        *error = "connection closed by the server";
        return false;
      }
      out += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }

  int fd_ = -1;
  int timeoutMs_ = 10000;
};

}  // namespace tessaly::testing
