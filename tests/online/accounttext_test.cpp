/*
 * Tests the comma-separated texts of the account commands: each Build function forms a line of the
 * name after a fixed prefix and the command's fields, and each Parse function reads it back into a
 * struct or fails with a fixed error text. Valid texts are round-tripped through the parser,
 * including fields that hold commas or brackets, and malformed texts must fail with the exact
 * error constant. Login failure replies are parsed separately into a kind, a message and a page.
 */
#include "online/accounttext.h"

#include <gtest/gtest.h>

namespace tessaly::online {
namespace {

// The built line is the prefixed name, password, mac and a fixed version date.
TEST(AccountText, LoginBuiltAndParsedFromBothEnds) {
  EXPECT_EQ(BuildLoginText("zhang", "pw", "00-1A-2B-3C-4D-5E"),
            "vxqzhang,pw,00-1A-2B-3C-4D-5E,20170112");
  struct Row {
    int line;
    std::string password;
    std::string mac;
  };
  // The round trips of "a,b,,c" and "," only hold if the parser takes the name before the first
  // comma and the mac and date from the last two fields, leaving everything between as the
  // password.
  const Row rows[] = {
      {__LINE__, "pw", "00-1A-2B-3C-4D-5E"},
      {__LINE__, "a,b,,c", "00-1A-2B-3C-4D-5E"},
      {__LINE__, ",", ""},
      {__LINE__, "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    LoginText t;
    std::string error;
    ASSERT_TRUE(ParseLoginText(BuildLoginText("zhang", r.password, r.mac), &t, &error));
    EXPECT_EQ(t.name, "zhang");
    EXPECT_EQ(t.password, r.password);
    EXPECT_EQ(t.mac, r.mac);
    EXPECT_EQ(t.versionDate, "20170112");
  }
  // Refused in turn: a missing prefix, too few fields, and an empty text.
  for (const char* bad : {"zhang,pw,mac,20170112", "vxqzhang,pw", "vxqzhang,20170112", ""}) {
    LoginText t;
    std::string error;
    EXPECT_FALSE(ParseLoginText(bad, &t, &error)) << bad;
    EXPECT_EQ(error, kBadCommandText);
  }
}

TEST(AccountText, AddAccount) {
  std::string text, error;
  ASSERT_TRUE(BuildAddAccountText("li", "secret", "12345", "13800000000", "li@example.org", &text,
                                  &error));
  // The name and password stay bare; the remaining fields, a mac placeholder and a trailer are
  // each wrapped in brackets.
  EXPECT_EQ(text, "vxqli,secret,[12345],[13800000000],[li@example.org],[mac],[tessaly]");
  AddAccountText a;
  ASSERT_TRUE(ParseAddAccountText(text, &a, &error)) << error;
  EXPECT_EQ(a.name, "li");
  EXPECT_EQ(a.password, "secret");
  EXPECT_EQ(a.qq, "12345");
  EXPECT_EQ(a.tel, "13800000000");
  EXPECT_EQ(a.mail, "li@example.org");
  EXPECT_EQ(a.mac, "mac");
  EXPECT_EQ(a.trailer, kAddAccountTrailer);
  // Fields may hold commas and single brackets; a password may start with one.
  ASSERT_TRUE(BuildAddAccountText("li", "[pw]", "1,2", "[", "a]b", &text, &error));
  ASSERT_TRUE(ParseAddAccountText(text, &a, &error)) << error;
  EXPECT_EQ(a.password, "[pw]");
  EXPECT_EQ(a.qq, "1,2");
  EXPECT_EQ(a.tel, "[");
  EXPECT_EQ(a.mail, "a]b");

  struct Row {
    int line;
    std::string name, password, mail;
    const char* error;
  };
  // The builder refuses commas in the password or the name; a field holding "],[" is refused
  // because that sequence is the separator between bracketed fields.
  const Row refused[] = {
      {__LINE__, "li", "a,b", "m", "密码不能包含逗号！"},
      {__LINE__, "l,i", "ab", "m", "用户名不能包含逗号！"},
      {__LINE__, "li", "ab", "x],[y", kBadFieldText},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.line);
    EXPECT_FALSE(BuildAddAccountText(r.name, r.password, "1", "2", r.mail, &text, &error));
    EXPECT_EQ(error, r.error);
  }
  // A comma in the password shows as an extra bare field and gets its own error; a missing,
  // unclosed or surplus trailer field, or a missing prefix, gives the general bad-command text.
  const std::pair<const char*, const char*> badTexts[] = {
      {"vxqli,a,b,[1],[2],[3],[mac],[t]", kCommaInPasswordText},
      {"vxqli,ab,[1],[2],[3],[mac]", kBadCommandText},
      {"vxqli,ab,[1],[2],[3],[mac],[t", kBadCommandText},
      {"vxqli,ab,[1],[2],[3],[mac],[t],[u]", kBadCommandText},
      {"li,ab,[1],[2],[3],[mac],[t]", kBadCommandText},
      {"vxqli", kBadCommandText},
  };
  for (const auto& [bad, why] : badTexts) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseAddAccountText(bad, &a, &error));
    EXPECT_EQ(error, why);
  }
}

TEST(AccountText, ChangePassword) {
  std::string text, error;
  ASSERT_TRUE(BuildChangePasswordText("wang", "old", "new", &text, &error));
  EXPECT_EQ(text, "vxqwang,old,new");
  ChangePasswordText c;
  ASSERT_TRUE(ParseChangePasswordText(text, &c, &error));
  EXPECT_EQ(c.name, "wang");
  EXPECT_EQ(c.oldPassword, "old");
  EXPECT_EQ(c.newPassword, "new");
  EXPECT_FALSE(BuildChangePasswordText("wang", "o,ld", "new", &text, &error));
  EXPECT_EQ(error, "密码不能包含逗号！");
  EXPECT_FALSE(BuildChangePasswordText("wang", "old", "n,ew", &text, &error));
  EXPECT_EQ(error, "密码不能包含逗号！");
  // "a,b,c" could be old "a,b" and new "c" or old "a" and new "b,c".
  EXPECT_FALSE(ParseChangePasswordText("vxqwang,a,b,c", &c, &error));
  EXPECT_EQ(error, "密码不能包含逗号！");
  // A text with only one password field is malformed rather than ambiguous, so it gets the general
  // error.
  EXPECT_FALSE(ParseChangePasswordText("vxqwang,old", &c, &error));
  EXPECT_EQ(error, kBadCommandText);
}

// The update check carries the prefix, mac and date with no name, and an empty mac round-trips; a
// text without that three-field shape is refused.
TEST(AccountText, UpdateCheckAndLoginData) {
  EXPECT_EQ(BuildUpdateCheckText("00-1A-2B-3C-4D-5E"), "vxq,00-1A-2B-3C-4D-5E,20170112");
  UpdateCheckText u;
  std::string error;
  ASSERT_TRUE(ParseUpdateCheckText(BuildUpdateCheckText(""), &u, &error));
  EXPECT_EQ(u.mac, "");
  EXPECT_EQ(u.versionDate, "20170112");
  EXPECT_FALSE(ParseUpdateCheckText("vxq00,20170112", &u, &error));

  std::string sname;
  ASSERT_TRUE(ReadLoginSname(LoginAnswerData("vxqzhang"), &sname, &error));
  EXPECT_EQ(sname, "vxqzhang");
  // Only the login answer form is accepted; a plain text value holding the same string is refused.
  EXPECT_FALSE(ReadLoginSname(MsgValue::text("vxqzhang"), &sname, &error));
}

// Fields are trimmed and extras ignored; the keywords are case-sensitive, so "errpass" falls to
// Other, which keeps the whole text with its commas; a missing message or page of a known kind
// reads as "0", while ErrPass never carries a page.
TEST(AccountText, LoginFailureRule) {
  using K = LoginFailure::Kind;
  struct Row {
    int line;
    std::string text;
    K kind;
    std::string message;
    std::string page;
  };
  const Row rows[] = {
      {__LINE__, "errPass,密码错误", K::ErrPass, "密码错误", ""},
      {__LINE__, " errPass , 密码错误 ,extra", K::ErrPass, "密码错误", ""},
      {__LINE__, "errPass", K::ErrPass, "0", ""},
      {__LINE__, "lowVersion,请升级,example.org/dl", K::LowVersion, "请升级", "example.org/dl"},
      {__LINE__, "lowVersion,请升级", K::LowVersion, "请升级", "0"},
      {__LINE__, "lowVersion", K::LowVersion, "0", "0"},
      {__LINE__, "帐号已停用, 请联系管理员", K::Other, "帐号已停用, 请联系管理员", ""},
      {__LINE__, "errpass,x", K::Other, "errpass,x", ""},
      {__LINE__, "", K::Other, "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const LoginFailure f = ParseLoginFailure(r.text);
    EXPECT_EQ(f.kind, r.kind);
    EXPECT_EQ(f.message, r.message);
    EXPECT_EQ(f.page, r.page);
  }
  // A reply built for the low-version case parses back whole, including a page holding a colon and
  // slashes.
  const LoginFailure back =
      ParseLoginFailure(LoginFailureText(K::LowVersion, "版本过低", "127.0.0.1:19996/pg.html"));
  EXPECT_EQ(back.kind, K::LowVersion);
  EXPECT_EQ(back.message, "版本过低");
  EXPECT_EQ(back.page, "127.0.0.1:19996/pg.html");
}

}  // namespace
}  // namespace tessaly::online
