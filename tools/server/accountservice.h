#pragma once
// The account commands of the remote call: login (3), add account (9),
// change password (10), update check (12) and announcement (14).
//
// Password work (hashing, verifying) and the account database run on the
// password pool, never on a connection thread; the answer comes back
// through the reply callback, on whatever thread finished the work. Every
// call gets exactly one reply, unless the server is shutting down.
//
// Answers follow the client's rules: a refusal the user should read comes
// as result false with an empty "msg" and the text in "data" (login: the
// "errPass,..." / "lowVersion,..." texts); "msg" is used for failures of the
// call itself (a malformed text, a busy or broken server), which the client
// raises as errors.
//
// A wrong password and an unknown name get the same answer after the same
// work (an unknown name is verified against a hash of nothing), and both
// count against the name in the login throttle, so the answers tell nobody
// which names exist.
#include <asio/io_context.hpp>
#include <functional>
#include <string>

#include "accountstore.h"
#include "loginthrottle.h"
#include "online/remotecall.h"
#include "passwordpool.h"
#include "serverini.h"

namespace tessaly::server {

struct CallOutcome {
  online::RemoteAnswer answer;
  std::string sname;  // the account name, set by a successful login only
  std::string note;   // for the request log: the account and what happened
};

// The addresses the server hands out, made from server.ini and the ports it
// listens on.
struct PublishedPages {
  std::string lowVersionPage;  // without "http://"
  std::string announcement;    // a whole address
};

class AccountService {
 public:
  using Reply = std::function<void(CallOutcome)>;

  AccountService(asio::io_context& io, AccountStore& store, PasswordPool& pool, LoginThrottle& throttle,
                 ServerIni ini, PublishedPages pages, HashCost cost);

  // Hashes the stand-in for unknown names; false when even that fails.
  bool init(std::string* error);

  void call(const online::RemoteRequest& request, Reply reply);

 private:
  void login(const std::string& text, Reply reply);
  void addAccount(const std::string& text, Reply reply);
  void changePassword(const std::string& text, Reply reply);
  void updateCheck(const std::string& text, Reply reply);
  void announcement(Reply reply);

  // Runs `job` on the pool once the throttle lets `name` try; answers busy
  // or throttled itself when it cannot.
  void throttled(const std::string& name, std::function<void()> job, const Reply& reply,
                 const std::string& note);
  void submit(std::function<void()> job, const Reply& reply, const std::string& note);

  asio::io_context& io_;
  AccountStore& store_;
  PasswordPool& pool_;
  LoginThrottle& throttle_;
  const ServerIni ini_;
  const PublishedPages pages_;
  const HashCost cost_;
  std::string unknownHash_;
};

// Texts of our own answers.
inline constexpr char kWrongPasswordText[] = "用户名或密码错误！";
inline constexpr char kThrottledText[] = "登录失败次数过多，请稍后再试！";
inline constexpr char kBusyText[] = "服务器忙，请稍后再试！";
inline constexpr char kServerErrorText[] = "服务器内部错误，请稍后再试！";
inline constexpr char kDuplicateText[] = "该用户名已被注册，请换一个用户名！";
inline constexpr char kAddedText[] = "添加账户成功";
inline constexpr char kWrongOldPasswordText[] = "用户名或原密码错误！";
inline constexpr char kChangedText[] = "密码已修改";

}  // namespace tessaly::server
