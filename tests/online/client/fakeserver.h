#pragma once
// A scripted peer for the client's error paths: it listens on a free
// loopback port and runs `serve` for each connection it accepts, on its own
// thread, with the connection's socket. The bytes it sends are whatever the
// script writes, so broken frames can be sent on purpose. Every read is
// bounded by a time-out; the destructor ends the thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "online/document.h"
#include "online/frame.h"

namespace tessaly::testing {

class FakeServer {
 public:
  using Serve = std::function<void(int fd, int connection)>;

  explicit FakeServer(Serve serve) : serve_(std::move(serve)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~FakeServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  uint16_t port() const { return port_; }
  int accepted() const { return accepted_; }
  // Connections this side has closed (a peer's close is then on its way).
  int closed() const { return closed_; }

  // Reads one whole frame (header and data) from fd within 5 s; false when
  // the peer closed or nothing came.
  static bool ReadFrame(int fd, std::vector<uint8_t>* data) {
    std::vector<uint8_t> header(online::kFrameHeaderSize);
    if (!ReadExactly(fd, header.data(), header.size())) return false;
    online::FrameHeader h;
    std::string error;
    if (!online::ParseFrameHeader(std::span<const uint8_t, online::kFrameHeaderSize>(header.data(), 10), &h,
                                  &error)) {
      return false;
    }
    data->resize(h.length);
    return ReadExactly(fd, data->data(), data->size());
  }

  static void Send(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // A whole frame carrying `doc`.
  static std::vector<uint8_t> Frame(const online::MsgValue& doc) {
    std::vector<uint8_t> frame;
    std::string error;
    online::EncodeFrame(online::EncodeDocument(doc), &frame, &error);
    return frame;
  }

 private:
  static bool ReadExactly(int fd, uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      const ssize_t got = ::recv(fd, out + done, n - done, 0);
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  void run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      serve_(fd, accepted_++);
      ::close(fd);
      ++closed_;
    }
  }

  Serve serve_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<int> closed_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tessaly::testing
