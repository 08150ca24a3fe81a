/*
 * Runs the login, add-account and change-password commands over a RemoteClient. Each command
 * checks its input, builds the argument text with the accounttext builders, makes one call and
 * turns the result and reply data into an outcome. Login hands everything back to its caller, and
 * on success also logs the optional file channel in with the same text. The other two go through
 * Send, which reports every outcome to the Prompter, so the AccountReply they return only says
 * which message has already been shown.
 */
#include "online/accountcalls.h"

namespace tessaly::online {
namespace {

// Drops every byte up to and including the space at both ends, so tabs, line breaks and other
// control characters go too.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Sends one account command whose outcome the window shows as a message.
AccountReply Send(RemoteClient& client, int64_t index, const std::string& argument, const std::string& success,
                  Prompter& prompter) {
  bool result = false;
  MsgValue data;
  // A failed call means no answer was read, so the client's own error text goes to the error box
  // rather than to an info message.
  if (!client.call(index, argument, &result, &data)) {
    prompter.error(client.error());
    return AccountReply::Error;
  }
  if (result) {
    prompter.info(success);
    return AccountReply::Done;
  }
  // A refusal with no text is still a refusal; the user is told it failed
  // rather than nothing at all.
  const std::string text = DataText(data);
  prompter.info(text.empty() ? std::string(kAccountRefusedText) : text);
  return AccountReply::Refused;
}

}  // namespace

LoginOutcome Login(RemoteClient& client, FileChannel* files, const std::string& name, const std::string& password,
                   const std::string& mac) {
  // kind starts as Error, so any early return below that sets only error is reported as an error.
  LoginOutcome outcome;
  // The comma check is made here because BuildLoginText does not refuse commas.
  if (name.find(',') != std::string::npos) {
    outcome.kind = LoginOutcome::Kind::Refused;
    outcome.failure.message = kCommaInNameText;
    return outcome;
  }
  const std::string text = BuildLoginText(name, password, mac);
  bool result = false;
  MsgValue data;
  if (!client.call(kCmdLogin, text, &result, &data)) {
    outcome.error = client.error();
    return outcome;
  }
  if (!result) {
    outcome.kind = LoginOutcome::Kind::Refused;
    // The refusal text is split into its kind and fields by ParseLoginFailure.
    outcome.failure = ParseLoginFailure(DataText(data));
    return outcome;
  }
  // A success answer without a text sname leaves kind at Error, with ReadLoginSname's message in
  // error.
  if (!ReadLoginSname(data, &outcome.sname, &outcome.error)) return outcome;
  outcome.kind = LoginOutcome::Kind::Success;
  // This runs only after the account login has succeeded; a failure here keeps the outcome at
  // Success and only records the channel's error.
  if (files != nullptr && !files->login(text)) outcome.fileChannelError = files->error();
  return outcome;
}

AccountReply AddAccount(RemoteClient& client, const NewAccount& account, Prompter& prompter) {
  // Fields are checked in order, and the first empty one stops the command before anything is
  // built or sent.
  for (const std::string* field : {&account.name, &account.password, &account.qq, &account.tel, &account.mail}) {
    if (field->empty()) {
      prompter.info(kFieldsRequiredText);
      return AccountReply::Refused;
    }
  }
  std::string text, error;
  if (!BuildAddAccountText(account.name, account.password, account.qq, account.tel, account.mail, &text, &error)) {
    prompter.info(error);
    return AccountReply::Refused;
  }
  return Send(client, kCmdAddAccount, text, kAccountAddedText, prompter);
}

AccountReply ChangePassword(RemoteClient& client, const std::string& name, const std::string& oldPassword,
                            const std::string& newPassword, Prompter& prompter) {
  // Both passwords are trimmed before comparing, so " abc" and "abc" count as the same password;
  // the trimmed forms are what is sent.
  const std::string oldTrimmed = Trim(oldPassword), newTrimmed = Trim(newPassword);
  if (oldTrimmed == newTrimmed) {
    prompter.info(kSamePasswordText);
    return AccountReply::Refused;
  }
  std::string text, error;
  if (!BuildChangePasswordText(name, oldTrimmed, newTrimmed, &text, &error)) {
    prompter.info(error);
    return AccountReply::Refused;
  }
  // The success message shows the trimmed new password, which is the one actually sent.
  return Send(client, kCmdChangePassword, text, "密码已修改为" + newTrimmed + "  请妥善保管！", prompter);
}

}  // namespace tessaly::online
