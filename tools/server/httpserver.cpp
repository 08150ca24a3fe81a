/*
 * Serves the list of account endpoints and three fixed HTML pages through cpp-httplib on one
 * background thread. start sets timeouts, the body size limit and the request logger, registers
 * the handlers, binds the port and then runs the accept loop on thread_. stop ends that loop and
 * joins the thread, and the destructor calls stop. Each page is built once, on first use, and kept
 * in a function-local static.
 */
#include "httpserver.h"

#include <httplib.h>

#include <chrono>

#include "requestlog.h"

namespace tessaly::server {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// The title and body are inserted as given, without escaping, so callers pass ready HTML; every
// page gets the same inline style.
std::string Page(const char* title, const char* body) {
  std::string p =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  p += title;
  p += "</title>\n<style>body{font-family:sans-serif;max-width:44em;margin:2em auto;line-height:1.6;"
       "padding:0 1em;color:#222}h1{font-size:1.4em}code{background:#f3f3f3;padding:0 .2em}</style>\n"
       "</head>\n<body>\n";
  p += body;
  p += "</body>\n</html>\n";
  return p;
}

// Built on the first call and kept until exit; the handler registered in start holds only a
// reference to this string.
const std::string& AboutPage() {
  static const std::string page = Page("关于 Tessaly",
      "<h1>关于 Tessaly</h1>\n"
      "<p>Tessaly 是一个面向 A 股和期货主观交易者的复盘训练软件：它逐根K线回放一个品种，"
      "隐藏未来行情，学员在模拟账户中按最新一根K线下单，每一笔交易连同图表截图记入交易日志。</p>\n"
      "<p>图表支持通达信风格的公式语言，可以编写和运行自己的指标。</p>\n"
      "<p>本服务器（tessaly-server）为学员提供登录、账户管理、交易日志的云端保存和下载、"
      "配置下载以及更新和公告服务。学校或交易俱乐部可以自行部署，供数百名学员同时使用。</p>\n");
  return page;
}

const std::string& GuidePage() {
  static const std::string page = Page("Tessaly 使用说明",
      "<h1>使用说明</h1>\n"
      "<ol>\n"
      "<li>启动程序后，用在本服务器注册的账号登录；没有账号时点击“注册账号”。</li>\n"
      "<li>选择品种和周期后开始复盘：每前进一步显示一根新的K线，未来行情始终隐藏。</li>\n"
      "<li>按最新价格开仓、平仓，可设置止损和止盈；每笔交易都会记入交易日志。</li>\n"
      "<li>在交易日志页面可以把日志上传到服务器，也可以在另一台电脑上下载回来；"
      "上传前请先清仓。</li>\n"
      "<li>“下载配置”从服务器取得最新的费率和合约参数表。</li>\n"
      "</ol>\n"
      "<p>期货连续合约的代码以 L9 结尾，例如 IFL9、ICL9。</p>\n");
  return page;
}

const std::string& AnnouncementPage() {
  static const std::string page = Page("公告",
      "<h1>公告</h1>\n"
      "<p>欢迎使用 Tessaly。服务器运行正常；如需帮助请联系本服务器的管理员。</p>\n");
  return page;
}

// Writes one line per request, "http METHOD PATH STATUS", keyed by the peer's address and port,
// with a zero duration.
void Log(const httplib::Request& req, const httplib::Response& res) {
  LogLine(req.remote_addr + ":" + std::to_string(req.remote_port),
          "http " + req.method + " " + req.path + " " + std::to_string(res.status),
          std::chrono::steady_clock::duration::zero());
}

}  // namespace

HttpServer::HttpServer() = default;
HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(const std::string& host, uint16_t port, const std::string& ipList, std::string* error) {
  server_ = std::make_unique<httplib::Server>();
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  // Request bodies longer than 64 KiB are refused by the library before any handler runs.
  server_->set_payload_max_length(64 * 1024);
  server_->set_logger(Log);
  // The list is fixed at start; the newline is appended here once, so each response ends with one.
  const std::string list = ipList + "\n";
  server_->Get("/IP.list", [list](const httplib::Request&, httplib::Response& res) {
    res.set_content(list, "text/plain; charset=utf-8");
  });
  // The returned handler keeps a reference to body. That reference stays valid only because each
  // body is one of the static pages below.
  auto page = [](const std::string& body) {
    return [&body](const httplib::Request&, httplib::Response& res) { res.set_content(body, kHtml); };
  };
  server_->Get("/vqabout.html", page(AboutPage()));
  server_->Get("/pg.html", page(GuidePage()));
  server_->Get("/gg.html", page(AnnouncementPage()));

  // bind_to_any_port returns the port it bound, which port() then reports; a result of zero or
  // less means the bind failed.
  if (port == 0) {
    const int bound = server_->bind_to_any_port(host);
    if (bound <= 0) {
      *error = "cannot listen for HTTP on " + host;
      return false;
    }
    port_ = static_cast<uint16_t>(bound);
  } else {
    if (!server_->bind_to_port(host, port)) {
      *error = "cannot listen for HTTP on " + host + ":" + std::to_string(port);
      return false;
    }
    port_ = port;
  }
  // listen_after_bind blocks in the accept loop until stop() is called.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that has begun its loop; a stop arriving
  // earlier would leave the thread listening forever.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Once the thread has been joined it is no longer joinable, so a later call, such as the one from
// the destructor, only repeats server_->stop().
void HttpServer::stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tessaly::server
