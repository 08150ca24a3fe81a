#pragma once
// The argument texts of the account commands, built by the client and
// parsed by the server, and the texts that come back.
//
//   3  login      "vxq" name "," password "," mac "," "20170112"
//   9  add        "vxq" name "," password ",[" qq "],[" tel "],[" mail
//                 "],[mac],[" kAddAccountTrailer "]"   ("mac" is literal)
//   10 change     "vxq" name "," old "," new
//   12 update     "vxq," mac "," "20170112"
//   14 announce   kAnnouncementText
//
// Commas: a user name never holds one (the first comma ends it). The login
// text is read from both ends, so its password may hold commas. The add and
// change texts cannot carry a comma in a password unambiguously, so the
// builders refuse such passwords with kCommaInPasswordText and the parsers
// refuse such texts.
//
// Names in these texts are the typed names; the parsers return them with
// the edition code removed and refuse a text that does not start with it.
#include <string>
#include <string_view>

#include "online/msgvalue.h"

namespace tessaly::online {

inline constexpr char kEditionCode[] = "vxq";
inline constexpr char kVersionDate[] = "20170112";
// The fixed text closing the add-account argument.
inline constexpr char kAddAccountTrailer[] = "tessaly";
// The fixed argument of the announcement call.
inline constexpr char kAnnouncementText[] = "vxq,announce";

enum AccountCommand : int {
  kCmdLogin = 3,
  kCmdAddAccount = 9,
  kCmdChangePassword = 10,
  kCmdUpdateCheck = 12,
  kCmdAnnouncement = 14,
};

// Our own refusals, shown to the user (client) or sent back as the failure
// text (server).
inline constexpr char kCommaInPasswordText[] = "密码不能包含逗号！";
inline constexpr char kCommaInNameText[] = "用户名不能包含逗号！";
inline constexpr char kBadFieldText[] = "注册信息不能包含\"],[\"！";
inline constexpr char kBadCommandText[] = "无法识别的命令参数！";

struct LoginText {
  std::string name;  // without the edition code
  std::string password;
  std::string mac;
  std::string versionDate;
};
std::string BuildLoginText(const std::string& name, const std::string& password,
                           const std::string& mac);
// False with kBadCommandText when the text lacks the edition code or one of
// the four fields; the password is what lies between the first comma and
// the second-to-last one.
bool ParseLoginText(std::string_view text, LoginText* out, std::string* error);

struct AddAccountText {
  std::string name;  // without the edition code
  std::string password;
  std::string qq;
  std::string tel;
  std::string mail;
  std::string mac;      // the literal "mac" our client sends
  std::string trailer;  // kAddAccountTrailer from our client
};
// Fills mac with "mac" and trailer with kAddAccountTrailer. False with our
// message when the name or password holds a comma or a field holds "],[".
bool BuildAddAccountText(const std::string& name, const std::string& password,
                         const std::string& qq, const std::string& tel,
                         const std::string& mail, std::string* out, std::string* error);
bool ParseAddAccountText(std::string_view text, AddAccountText* out, std::string* error);

struct ChangePasswordText {
  std::string name;  // without the edition code
  std::string oldPassword;
  std::string newPassword;
};
// False with kCommaInPasswordText / kCommaInNameText.
bool BuildChangePasswordText(const std::string& name, const std::string& oldPassword,
                             const std::string& newPassword, std::string* out,
                             std::string* error);
// False with kCommaInPasswordText when the text holds more than two commas.
bool ParseChangePasswordText(std::string_view text, ChangePasswordText* out, std::string* error);

struct UpdateCheckText {
  std::string mac;
  std::string versionDate;
};
std::string BuildUpdateCheckText(const std::string& mac);
bool ParseUpdateCheckText(std::string_view text, UpdateCheckText* out, std::string* error);

// The login answer's "data" on success: a map {"sname": <account name>},
// the account name being the edition code followed by the typed name.
MsgValue LoginAnswerData(const std::string& sname);
// False with a message when data is not a map with a text "sname".
bool ReadLoginSname(const MsgValue& data, std::string* sname, std::string* error);

// The login failure text: fields split at commas and trimmed, a missing
// field reading "0".
struct LoginFailure {
  enum class Kind {
    ErrPass,     // show `message`
    LowVersion,  // show `message`, open "http://" + `page`, end the program
    Other,       // show `message` (the whole text)
  };
  Kind kind = Kind::Other;
  std::string message;
  std::string page;  // LowVersion only
};
LoginFailure ParseLoginFailure(std::string_view text);
// The server's side of the same rule: "errPass," + message, or
// "lowVersion," + message + "," + page (page without "http://"). The
// message itself must not hold a comma to read back whole.
std::string LoginFailureText(LoginFailure::Kind kind, const std::string& message,
                             const std::string& page = {});

}  // namespace tessaly::online
