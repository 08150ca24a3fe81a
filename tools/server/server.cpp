/*
 * Server::start builds the service in a fixed order: data folder, server.ini, account store, file
 * service, listening socket, HTTP side, password pool, account service. Last, it fills the
 * SessionContext that every connection reads. run() installs signal handling, starts the accept
 * loop and runs io_ on several threads, this one included. When io_ stops, run() stops HTTP and
 * the pool. stop() posts the closing of the acceptor and signal set onto io_ itself. The accept
 * loop re-arms after every completion and refuses sockets beyond maxConnections.
 */
#include "server.h"

#include <asio/strand.hpp>
#include <algorithm>
#include <csignal>
#include <system_error>
#include <thread>
#include <vector>

#include "requestlog.h"

namespace tessaly::server {
namespace {

// hardware_concurrency may report 0, so at least 1 is returned.
unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// "host:port", an IPv6 host in brackets (as clients read IP.list).
std::string HostPort(const std::string& host, uint16_t port) {
  // Any colon marks an IPv6 host here. For example, ("::1", 80) gives "[::1]:80".
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// server.ini's "public": "host", "host:port" or "[v6]:port". False when the
// text holds a blank or a port that is no port.
bool SplitPublic(const std::string& text, std::string* host, uint16_t* port) {
  // Blanks, slashes, backslashes and '@' cannot be part of a host or port.
  if (text.empty() || text.find_first_of(" \t/\\@") != std::string::npos) return false;
  std::string portText;
  if (text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) return false;
    *host = text.substr(1, close - 1);
    // "[::1]" with nothing after the bracket is accepted, and *port keeps the caller's value.
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      portText = text.substr(close + 2);
      if (portText.empty()) return false;
    }
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    const auto colon = text.find(':');
    *host = text.substr(0, colon);
    portText = text.substr(colon + 1);
    if (portText.empty()) return false;
  } else {
    *host = text;
  }
  if (host->empty()) return false;
  if (!portText.empty()) {
    // At most five digits and no other characters, so stoul cannot throw or overflow. The range
    // check below then rejects values such as "0" or "70000".
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long p = std::stoul(portText);
    if (p == 0 || p > 65535) return false;
    *port = static_cast<uint16_t>(p);
  }
  return true;
}

}  // namespace

Server::Server(ServerOptions options) : options_(std::move(options)) {}

// HTTP and the pool are stopped here as well, so a Server whose run() never ran still shuts them
// down.
Server::~Server() {
  http_.stop();
  if (pool_) pool_->stop();
}

std::string Server::endpoint() const {
  std::error_code ec;
  // A parsable --listen is shown in normalized form; otherwise the text is shown as given.
  const auto address = asio::ip::make_address(options_.listen, ec);
  return HostPort(ec ? options_.listen : address.to_string(), port_);
}

bool Server::start(std::string* error) {
  std::error_code ec;
  // An existing folder is no error; only a failure to create it is.
  std::filesystem::create_directories(options_.dataDir, ec);
  if (ec) {
    *error = "cannot make " + options_.dataDir.string() + ": " + ec.message();
    return false;
  }
  // The INI is loaded first, because the public address and page defaults below depend on it.
  if (!LoadServerIni(options_.dataDir / "server.ini", &ini_, error)) return false;

  store_ = std::make_unique<SqliteAccountStore>(options_.dataDir / "accounts.db");
  if (!store_->init(error)) return false;
  files_ = std::make_unique<FileService>(options_.dataDir, options_.accountQuota);
  if (!files_->init(error)) return false;

  const auto address = asio::ip::make_address(options_.listen, ec);
  if (ec) {
    *error = "--listen " + options_.listen + " is not an IP address";
    return false;
  }
  // The acceptor exists only after this point, and accept() relies on it.
  acceptor_.emplace(io_);
  const asio::ip::tcp::endpoint where(address, options_.port);
  acceptor_->open(where.protocol(), ec);
  // Each step runs only if the previous one succeeded, so ec holds the first failure.
  if (!ec) acceptor_->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_->bind(where, ec);
  if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = "cannot listen on " + options_.listen + ":" + std::to_string(options_.port) + ": " + ec.message();
    return false;
  }
  // Read back so that port 0 ("any free port") reports the port actually chosen.
  port_ = acceptor_->local_endpoint().port();

  // Where clients should go: server.ini's "public" when set, else where we
  // listen. The web pages live on the same host, on the HTTP port.
  std::string published = endpoint();
  // By default, web pages use the listening address. SplitPublic replaces this with the public
  // host when one is set.
  std::string webHost = address.to_string();
  if (!ini_.publicEndpoint.empty()) {
    // Starts at the listening port, so a public "host" without a port publishes the listening
    // port.
    uint16_t publicPort = port_;
    if (!SplitPublic(ini_.publicEndpoint, &webHost, &publicPort)) {
      *error = "server.ini: public is not host or host:port: " + ini_.publicEndpoint;
      return false;
    }
    published = HostPort(webHost, publicPort);
  } else if (address.is_unspecified()) {
    LogEvent("listening on every address; set public= in server.ini so /IP.list names a reachable host");
  }
  if (!http_.start(options_.listen, options_.httpPort, published, error)) return false;
  const std::string web = HostPort(webHost, http_.port());
  PublishedPages pages;
  pages.lowVersionPage = ini_.lowVersionPage.empty() ? web + "/vqabout.html" : ini_.lowVersionPage;
  pages.announcement = ini_.announce.empty() ? "http://" + web + "/gg.html" : ini_.announce;

  const unsigned workers = options_.hashWorkers ? options_.hashWorkers : Cores();
  // Both arguments scale with the worker count. For example, 4 workers are constructed with 256.
  pool_ = std::make_unique<PasswordPool>(workers, std::size_t{64} * workers);
  accounts_ = std::make_unique<AccountService>(io_, *store_, *pool_, throttle_, ini_, pages, DefaultHashCost());
  if (!accounts_->init(error)) return false;

  // The context is filled only after every service is up, since sessions read it once run()
  // accepts connections.
  context_.accounts = accounts_.get();
  context_.files = files_.get();
  context_.idleTimeout = options_.idleTimeout;
  context_.frameBudget = options_.frameMemory;
  return true;
}

void Server::accept() {
  // Each accepted socket gets its own strand, so the handlers of one Session never run
  // concurrently.
  acceptor_->async_accept(asio::make_strand(io_), [this](const std::error_code& ec, asio::ip::tcp::socket socket) {
    // Once stop() has closed the acceptor, the pending completion ends the loop without re-arming.
    if (!acceptor_->is_open()) return;
    if (!ec) {
      // The count is kept by the Session constructor and destructor.
      if (context_.connections.load() >= options_.maxConnections) {
        LogEvent("connection limit reached, a new connection refused");
        std::error_code ignored;
        socket.close(ignored);
      } else {
        std::make_shared<Session>(std::move(socket), context_)->start();
      }
    } else if (ec == asio::error::no_descriptors) {
      // Out of file descriptors: accepting again at once would spin.
      LogEvent("out of file descriptors: " + ec.message());
      // The sleep blocks only this I/O thread; other threads keep serving connections.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The loop re-arms after success, refusal and any other error alike.
    accept();
  });
}

void Server::run() {
  signals_.emplace(io_, SIGINT, SIGTERM);
  signals_->async_wait([this](const std::error_code& ec, int signal) {
    if (ec) return;
    LogEvent(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    stop();
  });
  accept();
  // count includes the calling thread, which is why the loop starts at 1. For example, 4 cores
  // give 3 extra threads plus this one.
  const unsigned count = options_.ioThreads ? options_.ioThreads : std::max(2u, Cores());
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < count; ++i) threads.emplace_back([this] { io_.run(); });
  io_.run();
  // io_.run() returns on every thread once stop() calls io_.stop(), and only then are the threads
  // joined.
  for (auto& t : threads) t.join();
  http_.stop();
  if (pool_) pool_->stop();
  LogEvent("stopped");
}

void Server::stop() {
  // Posted so that closing runs on an io_ thread, alongside the handlers that use the acceptor and
  // signal set. io_.stop() then makes every run() return.
  asio::post(io_, [this] {
    std::error_code ec;
    if (acceptor_) acceptor_->close(ec);
    if (signals_) signals_->cancel(ec);
    io_.stop();
  });
}

}  // namespace tessaly::server
