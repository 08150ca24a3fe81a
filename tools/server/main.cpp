// tessaly-server: the account, file and web service of Tessaly.
//
//   tessaly-server --data DIR [--port 19995] [--http-port 19996]
//                  [--listen 127.0.0.1] [--idle-timeout SECONDS]
//                  [--max-connections N] [--quota-mb N] [--frame-memory-mb N]
//
// Once both ports are bound it prints one line on stdout,
//   tessaly-server: listening on HOST:PORT http HTTPPORT
// (the ports actually bound, so a test may ask for port 0), and then logs
// one line per request on stderr. SIGINT or SIGTERM stops it: it stops
// accepting, closes every connection and exits with 0.
#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "requestlog.h"
#include "server.h"

namespace {

using tessaly::server::ServerOptions;

constexpr const char* kUsage =
    "usage: tessaly-server --data DIR [--port 19995] [--http-port 19996] [--listen 127.0.0.1]\n"
    "                      [--idle-timeout SECONDS] [--max-connections N] [--quota-mb N]\n"
    "                      [--frame-memory-mb N]\n";

bool ReadNumber(std::string_view text, unsigned long long low, unsigned long long high, unsigned long long* out) {
  if (text.empty() || text.size() > 12) return false;
  unsigned long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// False with *error for an unknown option, a missing value or a value out
// of range.
bool ParseArguments(int argc, char** argv, ServerOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *error = "";
      return false;
    }
    if (i + 1 >= argc) {
      *error = "unknown option or missing value: " + std::string(arg);
      return false;
    }
    const std::string_view value = argv[++i];
    unsigned long long n = 0;
    auto number = [&](unsigned long long low, unsigned long long high) {
      if (ReadNumber(value, low, high, &n)) return true;
      *error = std::string(arg) + " needs a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not " + std::string(value);
      return false;
    };
    if (arg == "--data") {
      options->dataDir = std::string(value);
    } else if (arg == "--listen") {
      options->listen = std::string(value);
    } else if (arg == "--port") {
      if (!number(0, 65535)) return false;
      options->port = static_cast<uint16_t>(n);
    } else if (arg == "--http-port") {
      if (!number(0, 65535)) return false;
      options->httpPort = static_cast<uint16_t>(n);
    } else if (arg == "--idle-timeout") {
      if (!number(1, 7 * 24 * 3600)) return false;
      options->idleTimeout = std::chrono::seconds(n);
    } else if (arg == "--max-connections") {
      if (!number(1, 1000000)) return false;
      options->maxConnections = static_cast<int>(n);
    } else if (arg == "--quota-mb") {
      if (!number(1, 1024 * 1024)) return false;
      options->accountQuota = n << 20;
    } else if (arg == "--frame-memory-mb") {
      if (!number(1, 1024 * 1024)) return false;
      options->frameMemory = static_cast<std::size_t>(n) << 20;
    } else {
      *error = "unknown option: " + std::string(arg);
      return false;
    }
  }
  if (options->dataDir.empty()) {
    *error = "--data DIR is required";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  std::string error;
  if (!ParseArguments(argc, argv, &options, &error)) {
    if (!error.empty()) std::cerr << "tessaly-server: " << error << "\n";
    std::cerr << kUsage;
    return error.empty() ? 0 : 2;
  }
  // A peer that closes its end while we write must cost that write, not the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  if (sodium_init() < 0) {
    std::cerr << "tessaly-server: libsodium cannot start\n";
    return 1;
  }

  tessaly::server::Server server(options);
  if (!server.start(&error)) {
    std::cerr << "tessaly-server: " << error << "\n";
    return 1;
  }
  std::printf("tessaly-server: listening on %s http %u\n", server.endpoint().c_str(),
              static_cast<unsigned>(server.httpPort()));
  std::fflush(stdout);
  tessaly::server::LogEvent("serving " + options.dataDir.string());
  server.run();
  return 0;
}
