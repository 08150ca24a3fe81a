#pragma once
// A real tessaly-server process for a test: loopback only, ports chosen by
// the system (or given, to restart on the same ports), data in a folder the
// test owns. Every wait is bounded, so a server that does not come up fails
// the test instead of hanging it. The server's request log (stderr) goes to
// <data>/server.log for reading after a failure.
//
// Plain POSIX, so suites with and without Qt can use it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tessaly::testing {

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts `binary --data dataDir --listen 127.0.0.1 --port P --http-port H`
  // and waits (at most 20 s) for its "listening on" line. False with
  // error() when it does not start or exits first.
  bool start(const std::string& binary, const std::filesystem::path& dataDir, uint16_t port = 0,
             uint16_t httpPort = 0, std::vector<std::string> extra = {}) {
    stop();
    std::filesystem::create_directories(dataDir);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return fail("pipe failed");
    std::vector<std::string> args = {binary, "--data", dataDir.string(), "--listen", "127.0.0.1", "--port",
                                     std::to_string(port), "--http-port", std::to_string(httpPort)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = (dataDir / "server.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
      ::close(out[0]);
      pid_ = -1;
      return fail("cannot start " + binary);
    }
    const bool ok = readBanner(out[0]);
    ::close(out[0]);
    if (!ok) stop();
    return ok;
  }

  // SIGTERM (or SIGKILL when hard) and wait for the exit; returns the exit
  // status as waitpid gave it, -1 when nothing was running.
  int stop(bool hard = false) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, hard ? SIGKILL : SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return status;
  }

  bool running() const { return pid_ > 0; }
  uint16_t port() const { return port_; }
  uint16_t httpPort() const { return httpPort_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string text) {
    error_ = std::move(text);
    return false;
  }

  // "tessaly-server: listening on HOST:PORT http HTTPPORT"
  bool readBanner(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return fail("no banner from the server within 20 s");
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return fail("the server exited before listening: " + line);
      line.append(buf, static_cast<size_t>(n));
    }
    const std::string marker = "listening on ";
    const size_t at = line.find(marker);
    const size_t http = line.find(" http ");
    if (at == std::string::npos || http == std::string::npos) return fail("unexpected banner: " + line);
    const std::string endpoint = line.substr(at + marker.size(), http - at - marker.size());
    const size_t colon = endpoint.rfind(':');
    if (colon == std::string::npos) return fail("unexpected banner: " + line);
    port_ = static_cast<uint16_t>(std::stoi(endpoint.substr(colon + 1)));
    httpPort_ = static_cast<uint16_t>(std::stoi(line.substr(http + 6)));
    return true;
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0, httpPort_ = 0;
  std::string error_;
};

}  // namespace tessaly::testing
