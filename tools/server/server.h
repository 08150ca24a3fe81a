#pragma once
// tessaly-server as an object: the account service on one TCP port, the
// HTTP side on another, state in the data folder.
//
//   DIR/accounts.db        accounts (SQLite, password hashes only)
//   DIR/server.ini         versions, update text, addresses (serverini.h)
//   DIR/vxqlog/<sname>/    each account's uploaded files
//   DIR/data/              files every logged-in client may download
//
// Threads: the connections run on a few I/O threads (as many as cores, at
// least two), password work on the password pool (as many workers as
// cores), HTTP on cpp-httplib's own threads.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/signal_set.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "accountservice.h"
#include "accountstore.h"
#include "fileservice.h"
#include "httpserver.h"
#include "loginthrottle.h"
#include "passwordpool.h"
#include "serverini.h"
#include "session.h"

namespace tessaly::server {

struct ServerOptions {
  std::filesystem::path dataDir;
  std::string listen = "127.0.0.1";
  uint16_t port = 19995;       // 0: any free port
  uint16_t httpPort = 19996;   // 0: any free port
  std::chrono::seconds idleTimeout{15 * 60};
  int maxConnections = 4096;
  uint64_t accountQuota = uint64_t{1} << 30;
  std::size_t frameMemory = std::size_t{512} << 20;  // frames arriving, all connections together
  unsigned ioThreads = 0;      // 0: as many as cores, at least 2
  unsigned hashWorkers = 0;    // 0: as many as cores
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Prepares the data folder, opens the accounts, binds both ports. False
  // with a message when any of it fails.
  bool start(std::string* error);
  uint16_t port() const { return port_; }
  uint16_t httpPort() const { return http_.port(); }
  std::string endpoint() const;  // the listening "host:port"

  // Serves until SIGINT or SIGTERM (or stop()).
  void run();
  void stop();

 private:
  void accept();

  ServerOptions options_;
  ServerIni ini_;
  std::unique_ptr<SqliteAccountStore> store_;
  LoginThrottle throttle_;
  std::unique_ptr<FileService> files_;
  SessionContext context_;
  HttpServer http_;

  // Destroyed in reverse: the account service, then the pool (its jobs may
  // hold connections), then the I/O context and the connections with it.
  asio::io_context io_;
  std::optional<asio::ip::tcp::acceptor> acceptor_;
  std::optional<asio::signal_set> signals_;
  std::unique_ptr<PasswordPool> pool_;
  std::unique_ptr<AccountService> accounts_;
  uint16_t port_ = 0;
};

}  // namespace tessaly::server
