#pragma once
// The small HTTP side of the server: "/IP.list" (where clients find the
// account service) and our own short pages about Tessaly, "vqabout.html",
// "pg.html" and the announcement page "gg.html". Runs on threads of its
// own; nothing in it touches the account data.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace tessaly::server {

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (port 0: any free port) and starts serving. ipList is
  // the account endpoint "host:port" the service publishes.
  bool start(const std::string& host, uint16_t port, const std::string& ipList, std::string* error);
  uint16_t port() const { return port_; }
  void stop();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
};

}  // namespace tessaly::server
