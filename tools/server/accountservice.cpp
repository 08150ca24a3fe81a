/*
 * Answers the account commands of the remote call. call dispatches on the command index to a
 * handler, which parses the text and does the cheap checks on the calling thread. Store access,
 * hashing and verifying go to the password pool. Login and password change first pass the per-name
 * throttle, possibly after a wait on an asio timer, while adding an account goes straight to the
 * pool. Each path ends in one reply with a CallOutcome whose note feeds the request log. Passwords
 * travel in shared Secret objects, so the copy is wiped once the last job holding it is gone.
 */
#include "accountservice.h"

#include <sodium.h>

#include <asio/steady_timer.hpp>
#include <memory>
#include <utility>

#include "accountrules.h"
#include "online/accounttext.h"

namespace tessaly::server {
namespace {

using online::LoginFailure;
using online::MsgValue;

// Leaves msg empty, so the client reads the answer from data and does not raise an error.
CallOutcome Answer(bool result, MsgValue data, std::string note) {
  CallOutcome o;
  o.answer.result = result;
  o.answer.data = std::move(data);
  o.note = std::move(note);
  return o;
}

// A refusal the client shows from "data".
CallOutcome Refusal(const std::string& text, std::string note) {
  return Answer(false, MsgValue::text(text), std::move(note));
}

// A failure of the call itself: the client raises "msg".
CallOutcome Failure(std::string msg, std::string note) {
  CallOutcome o;
  o.answer.result = false;
  o.answer.msg = std::move(msg);
  o.note = std::move(note);
  return o;
}

// The edition-prefixed name appears only in log notes and in the login answer; the store is always
// queried with the bare typed name.
std::string Sname(const std::string& name) { return std::string(online::kEditionCode) + name; }

// Wipes a password copy when the job that carried it is done.
struct Secret {
  std::string text;
  explicit Secret(std::string t) : text(std::move(t)) {}
  ~Secret() {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
};

}  // namespace

AccountService::AccountService(asio::io_context& io, AccountStore& store, PasswordPool& pool,
                               LoginThrottle& throttle, ServerIni ini, PublishedPages pages, HashCost cost)
    : io_(io), store_(store), pool_(pool), throttle_(throttle), ini_(std::move(ini)), pages_(std::move(pages)),
      cost_(cost) {}

// Hashes 32 random bytes with the current cost. Login and password change verify unknown names
// against unknownHash_, so init must succeed before call is used.
bool AccountService::init(std::string* error) {
  unsigned char random[32];
  randombytes_buf(random, sizeof random);
  const std::string nothing(reinterpret_cast<const char*>(random), sizeof random);
  if (!HashPassword(nothing, cost_, &unknownHash_)) {
    *error = "cannot compute a password hash (out of memory?)";
    return false;
  }
  return true;
}

void AccountService::call(const online::RemoteRequest& request, Reply reply) {
  switch (request.index) {
    case online::kCmdLogin:
      return login(request.data, std::move(reply));
    case online::kCmdAddAccount:
      return addAccount(request.data, std::move(reply));
    case online::kCmdChangePassword:
      return changePassword(request.data, std::move(reply));
    case online::kCmdUpdateCheck:
      return updateCheck(request.data, std::move(reply));
    case online::kCmdAnnouncement:
      return announcement(std::move(reply));
  }
  // Any index that is not one of the five cases reaches this failure.
  reply(Failure("无法识别的命令[" + std::to_string(request.index) + "]！", "unknown command"));
}

void AccountService::submit(std::function<void()> job, const Reply& reply, const std::string& note) {
  // If the pool refuses the job, the job never runs, so this busy answer is the only reply.
  if (!pool_.submit(std::move(job))) reply(Failure(kBusyText, note + " busy"));
}

void AccountService::throttled(const std::string& name, std::function<void()> job, const Reply& reply,
                               const std::string& note) {
  LoginThrottle::Duration wait;
  // reserve either refuses now or grants an attempt after *wait. A refusal is shown to the user as
  // a wrong-password login failure carrying the throttled text.
  if (!throttle_.reserve(name, LoginThrottle::Clock::now(), &wait)) {
    reply(Refusal(online::LoginFailureText(LoginFailure::Kind::ErrPass, kThrottledText), note + " throttled"));
    return;
  }
  // The job holds the attempt: the throttle hears how it ended from the job
  // itself, or here when the pool refuses it.
  auto run = [this, name, job = std::move(job), reply, note]() mutable {
    if (!pool_.submit(job)) {
      throttle_.release(name);
      reply(Failure(kBusyText, note + " busy"));
    }
  };
  // With no wait, the job is submitted right away on the calling thread.
  if (wait.count() == 0) return run();
  // The handler holds the timer's shared_ptr, which keeps the timer alive until it fires. On an
  // error code, such as operation_aborted from a cancelled timer, nothing runs and no reply is
  // sent.
  auto timer = std::make_shared<asio::steady_timer>(io_, wait);
  timer->async_wait([timer, run = std::move(run)](const std::error_code& ec) mutable {
    if (!ec) run();
  });
}

void AccountService::login(const std::string& text, Reply reply) {
  online::LoginText t;
  std::string error;
  // A malformed login text is a call failure (msg), whereas add and change-password report theirs
  // as refusals.
  if (!online::ParseLoginText(text, &t, &error)) return reply(Failure(error, "login malformed"));
  const std::string note = "login " + Sname(t.name);
  // The version is checked before the throttle, so an outdated client uses up no attempts.
  if (ParseVersionDate(t.versionDate) < ini_.minVersion) {
    return reply(Refusal(online::LoginFailureText(LoginFailure::Kind::LowVersion, ini_.lowVersionText,
                                                  pages_.lowVersionPage),
                         note + " lowVersion " + t.versionDate));
  }
  auto password = std::make_shared<Secret>(std::move(t.password));
  const std::string name = t.name;
  throttled(
      name,
      [this, name, password, reply, note] {
        AccountRecord record;
        std::string err;
        const auto found = store_.find(name, &record, &err);
        // A store error releases the reservation without counting it as a failed attempt.
        if (found == AccountStore::Result::kError) {
          throttle_.release(name);
          return reply(Failure(kServerErrorText, note + " store: " + err));
        }
        const bool known = found == AccountStore::Result::kOk;
        // The hash is verified even for an unknown name, and known is tested only afterwards, so
        // both cases do the same hashing work before answering.
        const bool match = VerifyPassword(known ? record.passwordHash : unknownHash_, password->text) && known;
        if (!match) {
          throttle_.failed(name, LoginThrottle::Clock::now());
          return reply(Refusal(online::LoginFailureText(LoginFailure::Kind::ErrPass, kWrongPasswordText),
                               note + " errPass"));
        }
        throttle_.succeeded(name);
        // A hash made with weaker settings than today's is renewed while
        // the password is at hand.
        if (crypto_pwhash_str_needs_rehash(record.passwordHash.c_str(), cost_.opslimit, cost_.memlimit) != 0) {
          std::string renewed;
          if (HashPassword(password->text, cost_, &renewed)) store_.setPasswordHash(name, renewed, &err);
        }
        CallOutcome o = Answer(true, online::LoginAnswerData(Sname(name)), note + " ok");
        // Only a successful login sets sname, and FileChannel::handle refuses every request whose
        // sname is empty.
        o.sname = Sname(name);
        reply(std::move(o));
      },
      reply, note);
}

void AccountService::addAccount(const std::string& text, Reply reply) {
  online::AddAccountText t;
  std::string error;
  if (!online::ParseAddAccountText(text, &t, &error)) return reply(Refusal(error, "add malformed"));
  const std::string note = "add " + Sname(t.name);
  // All five checks are computed first, and the first non-empty message in this order is returned.
  for (const std::string& check : {CheckAccountName(t.name), CheckNewPassword(t.password), CheckContactField(t.qq),
                                   CheckContactField(t.tel), CheckContactField(t.mail)}) {
    if (!check.empty()) return reply(Refusal(check, note + " refused"));
  }
  auto record = std::make_shared<AccountRecord>();
  record->name = t.name;
  record->qq = t.qq;
  record->tel = t.tel;
  record->mail = t.mail;
  // An over-long mac is stored as empty rather than refusing the account.
  record->mac = t.mac.size() <= kMaxFieldBytes ? t.mac : std::string();
  auto password = std::make_shared<Secret>(std::move(t.password));
  submit(
      [this, record, password, reply, note] {
        std::string err;
        AccountRecord existing;
        auto r = store_.find(record->name, &existing, &err);
        // This check avoids hashing for a name that is already taken. add still reports kDuplicate
        // for two additions that both pass it.
        if (r == AccountStore::Result::kOk) return reply(Refusal(kDuplicateText, note + " duplicate"));
        if (r == AccountStore::Result::kError) return reply(Failure(kServerErrorText, note + " store: " + err));
        if (!HashPassword(password->text, cost_, &record->passwordHash))
          return reply(Failure(kServerErrorText, note + " hash failed"));
        r = store_.add(*record, &err);
        if (r == AccountStore::Result::kDuplicate) return reply(Refusal(kDuplicateText, note + " duplicate"));
        if (r != AccountStore::Result::kOk) return reply(Failure(kServerErrorText, note + " store: " + err));
        reply(Answer(true, MsgValue::text(kAddedText), note + " ok"));
      },
      reply, note);
}

void AccountService::changePassword(const std::string& text, Reply reply) {
  online::ChangePasswordText t;
  std::string error;
  if (!online::ParseChangePasswordText(text, &t, &error)) return reply(Refusal(error, "passwd malformed"));
  const std::string note = "passwd " + Sname(t.name);
  // Only the new password goes through the rules; the old one only has to verify.
  if (const std::string check = CheckNewPassword(t.newPassword); !check.empty())
    return reply(Refusal(check, note + " refused"));
  auto oldPassword = std::make_shared<Secret>(std::move(t.oldPassword));
  auto newPassword = std::make_shared<Secret>(std::move(t.newPassword));
  const std::string name = t.name;
  throttled(
      name,
      [this, name, oldPassword, newPassword, reply, note] {
        AccountRecord record;
        std::string err;
        const auto found = store_.find(name, &record, &err);
        if (found == AccountStore::Result::kError) {
          throttle_.release(name);
          return reply(Failure(kServerErrorText, note + " store: " + err));
        }
        const bool known = found == AccountStore::Result::kOk;
        // Same equal-work rule as login: verify first, then require that the name is known.
        if (!(VerifyPassword(known ? record.passwordHash : unknownHash_, oldPassword->text) && known)) {
          throttle_.failed(name, LoginThrottle::Clock::now());
          return reply(Refusal(kWrongOldPasswordText, note + " wrong old password"));
        }
        // The attempt counts as a success once the old password matches, even if hashing or
        // storing the new one then fails.
        throttle_.succeeded(name);
        std::string hash;
        if (!HashPassword(newPassword->text, cost_, &hash))
          return reply(Failure(kServerErrorText, note + " hash failed"));
        if (store_.setPasswordHash(name, hash, &err) != AccountStore::Result::kOk)
          return reply(Failure(kServerErrorText, note + " store: " + err));
        reply(Answer(true, MsgValue::text(kChangedText), note + " ok"));
      },
      reply, note);
}

void AccountService::updateCheck(const std::string& text, Reply reply) {
  online::UpdateCheckText t;
  std::string error;
  if (!online::ParseUpdateCheckText(text, &t, &error)) return reply(Failure(error, "update malformed"));
  const uint32_t version = ParseVersionDate(t.versionDate);
  // A version date that parses to 0 is refused as a bad command.
  if (version == 0) return reply(Failure(online::kBadCommandText, "update bad version " + t.versionDate));
  // Any version older than latestVersion gets result true with the update text; equal or newer
  // versions fall through to "current".
  if (version < ini_.latestVersion)
    return reply(Answer(true, MsgValue::text(ini_.updateText), "update " + t.versionDate + " offered"));
  // result false without a message: the client says it is up to date.
  reply(Answer(false, MsgValue(), "update " + t.versionDate + " current"));
}

void AccountService::announcement(Reply reply) {
  reply(Answer(true, MsgValue::text(pages_.announcement), "announce"));
}

}  // namespace tessaly::server
