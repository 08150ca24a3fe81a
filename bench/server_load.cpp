// server_load: load on a real tessaly-server over loopback.
//
//   server_load [--mode calls|idle|transfer|login|all] [--connections N]
//               [--seconds T] [--rate CALLS_PER_S] [--size-mb M] [--target PORT]
//
// Without --target it starts the tessaly-server of this build on free
// loopback ports with a fresh data folder (its log goes to a file there)
// and stops it at the end; with --target it uses a server already
// listening on 127.0.0.1:PORT (the RSS figure then needs --pid).
//
//   calls     N connections (200) log in and hold their session, then run
//             small calls (update check and file information, one after
//             the other on each connection) for T seconds (10): calls per
//             second in total, p50 / p99 / max latency. With --rate the
//             calls are paced to that total (the speed goal is stated at
//             5 000 calls/s); without it each connection calls again as soon
//             as it has its answer, which finds the most the server can do.
//   idle      N connections (500) opened and each served once, then left
//             idle: the server's resident memory before and after.
//   transfer  a journal of M MiB (100) uploaded in 1 MiB pieces and
//             downloaded back, against zlib alone on the same data (deflate
//             and inflate of the same pieces, as the two sides do).
//   login     logins one after the other against crypto_pwhash_str_verify
//             alone with the same hash settings.
//
// A program rather than a Google Benchmark: the figures are of a separate
// process under many connections, which a benchmark loop cannot drive.
#include <sodium.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "online/checksum.h"
#include "online/zlibcodec.h"
#include "tests/support/frameclient.h"
#include "tests/support/serverprocess.h"
#include "tests/support/tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;
using tessaly::testing::FrameClient;
namespace online = tessaly::online;

struct Options {
  std::string mode = "all";
  int connections = 0;  // 0: the mode's default
  double seconds = 10;
  double rate = 0;  // calls/s in total for the calls mode; 0: as fast as answered
  int sizeMb = 100;
  uint16_t target = 0;
  int pid = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The server this tool started: the process whose command line names our
// data folder.
int FindServerPid(const std::string& dataDir) {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "cmdline", std::ios::binary);
    std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmd.find("tessaly-server") != std::string::npos && cmd.find(dataDir + '\0') != std::string::npos)
      return std::stoi(name);
  }
  return 0;
}

long RssKb(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

std::vector<uint8_t> FrameOf(const online::MsgValue& doc) {
  std::vector<uint8_t> frame;
  std::string error;
  online::EncodeFrame(online::EncodeDocument(doc), &frame, &error);
  return frame;
}

bool AddAccount(uint16_t port, const std::string& name, const std::string& password) {
  FrameClient c;
  if (!c.connect(port)) return false;
  std::string text, error;
  online::BuildAddAccountText(name, password, "1", "2", "a@b.cn", &text, &error);
  online::RemoteAnswer a;
  // A second run against the same server finds the account already there.
  return c.call(online::kCmdAddAccount, text, &a, &error);
}

// One connection of the calls mode: request, answer, next request, until
// the end time; every latency kept.
class Caller : public std::enable_shared_from_this<Caller> {
 public:
  // interval zero: the next call goes out as soon as the answer is in
  // (closed loop). Otherwise calls are due every interval, and a call's
  // latency counts from when it was due, so a server that falls behind is
  // charged for the wait it caused.
  Caller(asio::io_context& io, int fd, const std::vector<std::vector<uint8_t>>& requests, Clock::time_point end,
         Clock::duration interval, Clock::duration offset)
      : socket_(io), timer_(io), requests_(requests), end_(end), interval_(interval), due_(Clock::now() + offset) {
    socket_.assign(asio::ip::tcp::v4(), fd);
  }
  void start() { next(); }
  std::vector<double> latencies;
  int errors = 0;

 private:
  void next() {
    if (interval_ == Clock::duration::zero()) {
      due_ = Clock::now();
    } else if (due_ > Clock::now()) {
      timer_.expires_at(due_);
      timer_.async_wait([self = shared_from_this()](std::error_code) { self->send(); });
      return;
    }
    send();
  }
  void send() {
    if (Clock::now() >= end_) return;
    began_ = due_;
    due_ += interval_;
    const auto& frame = requests_[which_++ % requests_.size()];
    asio::async_write(socket_, asio::buffer(frame), [self = shared_from_this()](std::error_code ec, std::size_t) {
      if (ec) return void(++self->errors);
      asio::async_read(self->socket_, asio::buffer(self->header_),
                       [self](std::error_code ec, std::size_t) { self->onHeader(ec); });
    });
  }
  void onHeader(std::error_code ec) {
    online::FrameHeader h;
    std::string error;
    if (ec || !online::ParseFrameHeader(header_, &h, &error)) return void(++errors);
    data_.resize(h.length);
    header = h;
    asio::async_read(socket_, asio::buffer(data_), [self = shared_from_this()](std::error_code ec, std::size_t) {
      std::string error;
      online::MsgValue doc;
      if (ec || !online::CheckFrameData(self->header, self->data_, &error) ||
          !online::DecodeDocument(self->data_, {}, &doc, &error) || !doc.find("__result"))
        return void(++self->errors);
      self->latencies.push_back(Ms(Clock::now() - self->began_));
      self->next();
    });
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  const std::vector<std::vector<uint8_t>>& requests_;
  Clock::time_point end_;
  Clock::duration interval_;
  Clock::time_point due_, began_;
  std::size_t which_ = 0;
  std::array<uint8_t, online::kFrameHeaderSize> header_{};
  online::FrameHeader header;
  std::vector<uint8_t> data_;
};

void CallsMode(uint16_t port, const Options& o) {
  const int n = o.connections ? o.connections : 200;
  AddAccount(port, "load", "load-pw");
  std::printf("calls: %d connections logging in...\n", n);
  std::fflush(stdout);
  const auto loginStart = Clock::now();
  std::vector<int> fds;
  for (int i = 0; i < n; ++i) {
    FrameClient c;
    std::string sname;
    if (!c.connect(port, 120000) || !c.login("load", "load-pw", &sname)) {
      std::printf("calls: login %d failed\n", i);
      return;
    }
    fds.push_back(c.release());
  }
  std::printf("calls: %d logins in %.1f s\n", n, Ms(Clock::now() - loginStart) / 1000);

  online::FileRequest info;
  info.op = online::FileOp::Info;
  info.fileName = "vxqlog\\vxqload\\Log.mt3";
  const std::vector<std::vector<uint8_t>> requests = {
      FrameOf(online::RemoteRequestDocument({online::kCmdUpdateCheck, online::BuildUpdateCheckText("00-11-22-33-44-55")})),
      FrameOf(online::FileRequestDocument(info)),
  };
  asio::io_context io;
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
  std::vector<std::shared_ptr<Caller>> callers;
  const Clock::duration interval =
      o.rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / o.rate))
                 : Clock::duration::zero();
  for (int fd : fds) {
    // Paced connections start spread over one interval, not all at once.
    const auto offset = interval * static_cast<long>(callers.size()) / n;
    callers.push_back(std::make_shared<Caller>(io, fd, requests, end, interval, offset));
    callers.back()->start();
  }
  io.run();
  const double took = Ms(Clock::now() - begin) / 1000;
  std::vector<double> all;
  int errors = 0;
  for (auto& c : callers) {
    all.insert(all.end(), c->latencies.begin(), c->latencies.end());
    errors += c->errors;
  }
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(p * (all.size() - 1))]; };
  std::printf("calls (%s): %zu calls in %.1f s = %.0f calls/s over %d connections; latency p50 %.2f ms, "
              "p99 %.2f ms, max %.2f ms; %d errors\n",
              o.rate > 0 ? ("paced at " + std::to_string(static_cast<int>(o.rate)) + "/s").c_str() : "closed loop",
              all.size(), took, all.size() / took, n, pct(0.5), pct(0.99), all.empty() ? 0.0 : all.back(), errors);
}

void IdleMode(uint16_t port, int pid, const Options& o) {
  const int n = o.connections ? o.connections : 500;
  const long before = pid ? RssKb(pid) : -1;
  std::vector<FrameClient> clients(n);
  for (int i = 0; i < n; ++i) {
    online::RemoteAnswer a;
    std::string error;
    if (!clients[i].connect(port) ||
        !clients[i].call(online::kCmdUpdateCheck, online::BuildUpdateCheckText(""), &a, &error)) {
      std::printf("idle: connection %d failed: %s\n", i, error.c_str());
      return;
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long after = pid ? RssKb(pid) : -1;
  std::printf("idle: %d idle connections; server RSS %.1f MB before, %.1f MB with them\n", n, before / 1024.0,
              after / 1024.0);
}

// Journal-like bytes: records of text and numbers with some noise, which
// deflate compresses by about the ratio a real journal shows.
std::vector<uint8_t> JournalBytes(std::size_t size) {
  std::vector<uint8_t> v;
  v.reserve(size);
  std::mt19937 gen(7);
  char line[160];
  while (v.size() < size) {
    const auto r = [&gen](unsigned mod) { return static_cast<unsigned>(gen() % mod); };
    const int n = std::snprintf(line, sizeof line, "vxqload|%08u|IFL9|%s|%.4f|%.4f|%u|%08X\n", r(100000000),
                                r(2) ? "买入开仓" : "卖出平仓", 3000 + r(200000) / 100.0, r(100000) / 100.0, r(100),
                                static_cast<unsigned>(gen()));
    v.insert(v.end(), line, line + std::min<int>(n, static_cast<int>(size - v.size())));
  }
  return v;
}

void TransferMode(uint16_t port, const Options& o) {
  AddAccount(port, "load", "load-pw");
  const auto data = JournalBytes(static_cast<std::size_t>(o.sizeMb) << 20);
  const std::string path = "vxqlog\\vxqload\\Log.mt3";
  FrameClient c;
  std::string sname, error;
  if (!c.connect(port, 120000) || !c.login("load", "load-pw", &sname)) {
    std::printf("transfer: login failed\n");
    return;
  }
  // zlib alone: every piece deflated once and inflated once.
  auto t0 = Clock::now();
  std::size_t compressed = 0;
  for (std::size_t start = 0; start < data.size(); start += online::kFilePieceMax) {
    const std::size_t n = std::min(online::kFilePieceMax, data.size() - start);
    const auto z = online::Deflate({data.data() + start, n});
    compressed += z.size();
    std::vector<uint8_t> back;
    online::Inflate(z, n + 1, &back, &error);
  }
  const double zlibMs = Ms(Clock::now() - t0);

  t0 = Clock::now();
  for (std::size_t start = 0; start < data.size(); start += online::kFilePieceMax) {
    online::FileRequest r;
    r.op = online::FileOp::Upload;
    r.fileName = path;
    r.start = static_cast<int64_t>(start);
    const std::size_t n = std::min(online::kFilePieceMax, data.size() - start);
    r.data.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                  data.begin() + static_cast<std::ptrdiff_t>(start + n));
    r.eof = start + n == data.size();
    online::FileAnswer a;
    if (!c.file(r, &a, &error) || !a.result) {
      std::printf("transfer: upload failed at %zu: %s %s\n", start, error.c_str(), a.msg.c_str());
      return;
    }
  }
  const double upMs = Ms(Clock::now() - t0);

  t0 = Clock::now();
  std::vector<uint8_t> got;
  got.reserve(data.size());
  for (;;) {
    online::FileRequest r;
    r.op = online::FileOp::Download;
    r.fileName = path;
    r.start = static_cast<int64_t>(got.size());
    online::FileAnswer a;
    if (!c.file(r, &a, &error) || !a.result) {
      std::printf("transfer: download failed at %zu: %s %s\n", got.size(), error.c_str(), a.msg.c_str());
      return;
    }
    got.insert(got.end(), a.data.begin(), a.data.end());
    if (static_cast<int64_t>(got.size()) >= a.fileSize || a.data.empty()) break;
  }
  const double downMs = Ms(Clock::now() - t0);
  const double mb = data.size() / 1048576.0;
  std::printf("transfer: %.0f MiB journal (deflates to %.0f%%): zlib alone %.2f s (%.1f MiB/s); upload %.2f s "
              "(%.1f MiB/s, %.0f%% of zlib alone); download %.2f s (%.1f MiB/s, %.0f%% of zlib alone); %s\n",
              mb, 100.0 * compressed / data.size(), zlibMs / 1000, mb / (zlibMs / 1000), upMs / 1000,
              mb / (upMs / 1000), 100 * zlibMs / upMs, downMs / 1000, mb / (downMs / 1000), 100 * zlibMs / downMs,
              got == data ? "bytes identical" : "BYTES DIFFER");
}

void LoginMode(uint16_t port, const Options& o) {
  const int n = o.connections ? o.connections : 20;
  AddAccount(port, "load", "load-pw");
  FrameClient c;
  if (!c.connect(port, 120000)) return;
  std::string sname;
  std::vector<double> logins;
  for (int i = 0; i < n; ++i) {
    const auto t = Clock::now();
    if (!c.login("load", "load-pw", &sname)) {
      std::printf("login: failed\n");
      return;
    }
    logins.push_back(Ms(Clock::now() - t));
  }
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, "load-pw", 7, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return;
  std::vector<double> verifies;
  for (int i = 0; i < n; ++i) {
    const auto t = Clock::now();
    if (crypto_pwhash_str_verify(hash, "load-pw", 7) != 0) return;
    verifies.push_back(Ms(Clock::now() - t));
  }
  std::sort(logins.begin(), logins.end());
  std::sort(verifies.begin(), verifies.end());
  const double login = logins[logins.size() / 2], verify = verifies[verifies.size() / 2];
  std::printf("login: median login %.1f ms, median crypto_pwhash_str_verify alone %.1f ms: the hash is %.0f%% of a "
              "login\n",
              login, verify, 100 * verify / login);
}

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--mode") o->mode = v;
    else if (a == "--connections") o->connections = std::stoi(v);
    else if (a == "--seconds") o->seconds = std::stod(v);
    else if (a == "--rate") o->rate = std::stod(v);
    else if (a == "--size-mb") o->sizeMb = std::stoi(v);
    else if (a == "--target") o->target = static_cast<uint16_t>(std::stoi(v));
    else if (a == "--pid") o->pid = std::stoi(v);
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: server_load [--mode calls|idle|transfer|login|all] [--connections N] [--seconds T]\n"
                 "                   [--rate CALLS_PER_S] [--size-mb M] [--target PORT [--pid PID]]\n");
    return 2;
  }
  if (sodium_init() < 0) return 1;
  tessaly::testing::TempDir dir;
  tessaly::testing::ServerProcess server;
  uint16_t port = o.target;
  int pid = o.pid;
  if (!port) {
    if (!server.start(TESSALY_SERVER_EXE, dir.path() / "srv")) {
      std::fprintf(stderr, "server_load: %s\n", server.error().c_str());
      return 1;
    }
    port = server.port();
    pid = FindServerPid((dir.path() / "srv").string());
  }
  const bool all = o.mode == "all";
  if (all || o.mode == "idle") IdleMode(port, pid, o);
  if (all || o.mode == "calls") CallsMode(port, o);
  if (all || o.mode == "login") LoginMode(port, o);
  if (all || o.mode == "transfer") TransferMode(port, o);
  if (pid) std::printf("server RSS at the end: %.1f MB\n", RssKb(pid) / 1024.0);
  if (!o.target) server.stop();
  return 0;
}
