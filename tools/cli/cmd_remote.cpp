// tessaly-cli remote: the account service's client operations from the
// command line, over the same client code the login and main windows use.
//
//   remote [--host H] [--port P] [--user NAME --password PASS] [--mac ADDR]
//          [--timeout SECONDS] ACTION ARGS...
//
// The server is --host (HOST or HOST:PORT) with --port above its port,
// else TESSALY_SERVER, else 127.0.0.1:19995.
// The file actions (upload, download, size) run on a file channel that
// logs in first with --user and --password, as the login window does.
//
// Output: every message the window would show is one line "message: <text>";
// data the window would act on is one line "<what>: <value>" (the login's
// account name, the page of a "lowVersion" answer, the announcement
// address, a remote size, what a transfer moved). Exit codes: 0 done, 1 the
// operation failed or was refused (its message printed), 2 a bad command
// line.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "online/accountcalls.h"
#include "online/adapteraddress.h"
#include "online/endpoint.h"
#include "online/filechannel.h"
#include "online/journaltransfer.h"
#include "online/remoteclient.h"
#include "online/updatecheck.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

using namespace tessaly::online;

constexpr const char* kUsage =
    "remote [--host H[:P]] [--port P] [--user NAME --password PASS] [--mac ADDR] [--timeout S] ACTION ...   "
    "account service client";

constexpr const char* kActionsHelp =
    "actions:\n"
    "  login NAME PASS                   log in; prints the account name\n"
    "  register NAME PASS QQ TEL MAIL    add an account\n"
    "  passwd NAME OLD NEW               change a password\n"
    "  upload LOCAL REMOTE               file channel, needs --user and --password\n"
    "  download REMOTE LOCAL             (the local file is replaced only when complete)\n"
    "  size REMOTE\n"
    "  update-check | announce";

void Print(const std::string& text) { std::printf("message: %s\n", text.c_str()); }

// Messages as the window shows them; remembers whether one was an error.
class PrintingPrompter : public Prompter {
 public:
  void info(const std::string& text) override { Print(text); }
  void warning(const std::string& text) override { Print(text); }
  void error(const std::string& text) override {
    failed_ = true;
    Print(text);
  }
  bool ask(const std::string& text) override {
    Print(text);
    return true;
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

struct Action {
  const char* name;
  size_t operands;
  bool files;  // runs on the file channel, which logs in first
};
constexpr Action kActions[] = {
    {"login", 2, false},    {"register", 5, false}, {"passwd", 3, false},      {"upload", 2, true},
    {"download", 2, true},  {"size", 1, true},      {"update-check", 0, false}, {"announce", 0, false},
};

// Options may stand anywhere; "--" ends them, so an operand may start with
// dashes (a password, say).
void SplitArguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                    std::vector<std::string>* options, std::vector<std::string>* operands) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.rfind("--", 0) == 0) {
      options->push_back(a);
      const std::string name = a.substr(2);
      bool takesValue = false;
      for (const auto& v : valued) takesValue |= v == name;
      if (takesValue && i + 1 < args.size()) options->push_back(args[++i]);
    } else {
      operands->push_back(a);
    }
  }
}

void PrintTransfer(const TransferReport& report) {
  if (report.transferred) {
    std::printf("transferred: %lld bytes in %d pieces\n", static_cast<long long>(report.bytes), report.pieces);
  } else {
    std::printf("transferred: nothing\n");
  }
}

int LoginAction(RemoteClient& client, const std::vector<std::string>& w, const std::string& mac) {
  const LoginOutcome outcome = Login(client, nullptr, w[1], w[2], mac);
  switch (outcome.kind) {
    case LoginOutcome::Kind::Success:
      std::printf("sname: %s\n", outcome.sname.c_str());
      return 0;
    case LoginOutcome::Kind::Refused:
      Print(outcome.failure.message);
      if (outcome.failure.kind == LoginFailure::Kind::LowVersion) {
        std::printf("page: http://%s\n", outcome.failure.page.c_str());
      }
      return 1;
    case LoginOutcome::Kind::Error:
      Print(outcome.error);
      return 1;
  }
  return 1;
}

int FileAction(FileChannel& channel, const std::vector<std::string>& w, const std::string& user,
               const std::string& password, const std::string& mac) {
  if (!channel.login(BuildLoginText(user, password, mac))) {
    Print(channel.error());
    return 1;
  }
  TransferReport report;
  if (w[0] == "size") {
    int64_t size = 0;
    if (!channel.size(w[1], &size)) {
      Print(channel.error());
      return 1;
    }
    std::printf("size: %lld\n", static_cast<long long>(size));
    return 0;
  }
  if (w[0] == "upload") {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(w[1], ec)) {
      Print(FileText(kLocalMissingText, w[1]));
      return 1;
    }
    if (!channel.upload(w[1], w[2], &report)) {
      Print(channel.error());
      return 1;
    }
    Print(kUploadedText);
  } else {
    if (!channel.download(w[1], w[2], &report)) {
      Print(channel.error());
      return 1;
    }
    Print(kDownloadedText);
  }
  PrintTransfer(report);
  return 0;
}

int Run(const std::vector<std::string>& args) {
  const std::vector<std::string> valued = {"host", "port", "user", "password", "mac", "timeout"};
  std::vector<std::string> optionArgs, w;
  SplitArguments(args, valued, &optionArgs, &w);
  Options opt;
  if (!opt.parse(optionArgs, valued)) return Fail(opt.error() + "\nusage: " + kUsage + "\n" + kActionsHelp);
  const Action* action = nullptr;
  for (const Action& a : kActions) {
    if (!w.empty() && w[0] == a.name) action = &a;
  }
  if (action == nullptr) {
    return Fail((w.empty() ? std::string("remote needs an action") : "unknown action '" + w[0] + "'") +
                "\nusage: " + kUsage + "\n" + kActionsHelp);
  }
  if (w.size() != action->operands + 1) {
    return Fail(std::string(action->name) + " takes " + std::to_string(action->operands) +
                " arguments\nusage: " + kUsage + "\n" + kActionsHelp);
  }
  if (action->files && (!opt.has("user") || !opt.has("password"))) {
    return Fail(std::string(action->name) + " needs --user NAME and --password PASS (the file channel logs in)");
  }

  Endpoint endpoint;
  std::string error;
  if (!ResolveAccountEndpoint("", std::getenv(kAccountServerEnv), "", &endpoint, &error)) return Fail(error);
  if (opt.has("host")) {
    auto given = ParseEndpoint(opt.get("host"), endpoint.port);
    if (!given) return Fail("--host takes HOST or HOST:PORT, not '" + opt.get("host") + "'");
    endpoint = *given;
  }
  int64_t port = 0, timeout = 0;
  if (!opt.integer("port", endpoint.port, 1, 65535, &port) || !opt.integer("timeout", 660, 1, 86400, &timeout)) {
    return Fail(opt.error());
  }
  endpoint.port = static_cast<uint16_t>(port);

  // Qt's sockets need an application object.
  static int argc = 1;
  static char name[] = "tessaly-cli";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const std::string mac = opt.has("mac") ? opt.get("mac") : SystemAdapterAddress().Get();
  const std::chrono::milliseconds readTimeout(timeout * 1000);
  const auto connectTimeout = std::min(readTimeout, kDefaultConnectTimeout);

  if (action->files) {
    FileChannel channel(endpoint);
    channel.socket().setReadTimeout(readTimeout);
    channel.socket().setConnectTimeout(connectTimeout);
    return FileAction(channel, w, opt.get("user"), opt.get("password"), mac);
  }
  RemoteClient client(endpoint);
  client.socket().setReadTimeout(readTimeout);
  client.socket().setConnectTimeout(connectTimeout);
  PrintingPrompter prompter;
  if (w[0] == "login") return LoginAction(client, w, mac);
  if (w[0] == "register") {
    return AddAccount(client, {w[1], w[2], w[3], w[4], w[5]}, prompter) == AccountReply::Done ? 0 : 1;
  }
  if (w[0] == "passwd") return ChangePassword(client, w[1], w[2], w[3], prompter) == AccountReply::Done ? 0 : 1;
  if (w[0] == "update-check") {
    CheckUpdate(client, mac, prompter);
    return prompter.failed() ? 1 : 0;
  }
  const std::optional<std::string> address = Announcement(client, prompter);
  if (address) std::printf("address: %s\n", address->c_str());
  return prompter.failed() ? 1 : 0;
}

Registrar reg("remote", kUsage, Run);

}  // namespace
}  // namespace tessaly::cli
