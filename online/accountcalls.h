#pragma once
// The account commands as the login and account windows run them: login
// (3), add account (9) and change password (10), over the remote call.
//
// Login returns what happened for the window to act on (it clears boxes,
// opens a page, ends the program). The add and change operations show
// their messages through the Prompter themselves, so the window and the
// headless tool say the same things; the window keeps its own checks that
// involve its boxes only (the confirmation box) and the journal record.
#include <string>

#include "base/prompter.h"
#include "online/accounttext.h"
#include "online/filechannel.h"
#include "online/remoteclient.h"

namespace tessaly::online {

struct LoginOutcome {
  enum class Kind {
    Success,  // sname holds the account name
    Refused,  // the server's failure text (or our own refusal), as `failure`
    Error,    // an error was raised: `error` for the standard error box
  };
  Kind kind = Kind::Error;
  std::string sname;
  LoginFailure failure;
  std::string error;
  // Success only: why the file channel could not log in as well (empty when
  // it did). Not fatal: the channel logs in again before its next operation,
  // and that operation reports the error if it persists.
  std::string fileChannelError;
};

// Command 3 with "vxq" + name + "," + password + "," + mac + ",20170112".
// On success, and when `files` is given, the file channel logs in with the
// same text. A name holding a comma is refused before anything is sent
// (kCommaInNameText): the server reads the name up to the first comma.
LoginOutcome Login(RemoteClient& client, FileChannel* files, const std::string& name,
                   const std::string& password, const std::string& mac);

enum class AccountReply {
  Done,     // the success message has been shown
  Refused,  // refused before sending or by the server; its text shown
  Error,    // an error was raised and shown with prompter.error
};

// Messages of the account window.
inline constexpr char kFieldsRequiredText[] = "带*标记的项目不能为空！";
inline constexpr char kAccountAddedText[] = "添加账户成功！";
inline constexpr char kSamePasswordText[] = "新密码不能与旧密码相同！";
// Our own: a refusal by the server that came without a text.
inline constexpr char kAccountRefusedText[] = "服务器拒绝了该操作！";

struct NewAccount {
  std::string name, password, qq, tel, mail;
};

// Command 9. Every field is required (kFieldsRequiredText, nothing sent);
// a comma in the name or password or "],[" in a field is refused with the
// builder's text; success shows kAccountAddedText, a refusal the server's
// "data" text.
AccountReply AddAccount(RemoteClient& client, const NewAccount& account, Prompter& prompter);

// Command 10 with both passwords trimmed. A new password equal to the old
// one (once trimmed) is refused with kSamePasswordText; success shows
// "密码已修改为" + the new password + "  请妥善保管！".
AccountReply ChangePassword(RemoteClient& client, const std::string& name, const std::string& oldPassword,
                            const std::string& newPassword, Prompter& prompter);

}  // namespace tessaly::online
