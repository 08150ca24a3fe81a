// The account commands of a running tessaly-server: add, login, change of
// password, update check and announcement, and its HTTP side.
#include <httplib.h>
#include <sodium.h>

#include "serverfixture.h"
#include "accountservice.h"
#include "accountstore.h"
#include "passwordpool.h"

namespace tessaly::testing {
namespace {

using online::LoginFailure;

class Accounts : public ServerTest {};

TEST_F(Accounts, AddThenLoginAnswersTheAccountName) {
  ASSERT_TRUE(addAccount("zhang", "s3cret"));
  FrameClient c = connect();
  online::RemoteAnswer answer;
  std::string sname;
  ASSERT_TRUE(c.login("zhang", "s3cret", &sname, &answer)) << log();
  // The answered name is the login name with the prefix "vxq" in front: "zhang" becomes
  // "vxqzhang".
  EXPECT_EQ(sname, "vxqzhang");
  EXPECT_EQ(log().find("s3cret"), std::string::npos) << "a password reached the log";
}

TEST_F(Accounts, WrongPasswordAndUnknownNameGetTheSameErrPass) {
  ASSERT_TRUE(addAccount("zhang", "s3cret"));
  FrameClient c = connect();
  std::string sname;
  online::RemoteAnswer wrong, unknown;
  // Only the case of one letter differs from the stored password.
  EXPECT_FALSE(c.login("zhang", "S3cret", &sname, &wrong));
  EXPECT_FALSE(c.login("nobody", "s3cret", &sname, &unknown));
  for (const auto* a : {&wrong, &unknown}) {
    EXPECT_FALSE(a->result);
    EXPECT_EQ(a->msg, "");  // the client shows the text, it raises no error
    ASSERT_NE(a->data.asText(), nullptr);
    const LoginFailure f = online::ParseLoginFailure(*a->data.asText());
    EXPECT_EQ(f.kind, LoginFailure::Kind::ErrPass);
    EXPECT_EQ(f.message, server::kWrongPasswordText);
  }
  // Identical texts mean the answer does not show whether the name exists.
  EXPECT_EQ(*wrong.data.asText(), *unknown.data.asText());
}

TEST_F(Accounts, APasswordWithCommasLogsIn) {
  // Registration refuses commas, but an account may come from elsewhere (an
  // older server, an operator); the login text is read from both ends so
  // such a password still logs in whole.
  ASSERT_EQ(sodium_init() >= 0, true);
  server::SqliteAccountStore store(dataDir / "accounts.db");
  server::AccountRecord record;
  record.name = "li";
  ASSERT_TRUE(server::HashPassword("p,w,x", server::DefaultHashCost(), &record.passwordHash));
  std::string error;
  ASSERT_EQ(store.add(record, &error), server::AccountStore::Result::kOk) << error;

  FrameClient c = connect();
  std::string sname;
  // Neither the part before the last comma nor the part after the first comma logs in; only the
  // whole password does.
  EXPECT_FALSE(c.login("li", "p,w", &sname));
  EXPECT_FALSE(c.login("li", "w,x", &sname));
  EXPECT_TRUE(c.login("li", "p,w,x", &sname));
  EXPECT_EQ(sname, "vxqli");
}

TEST_F(Accounts, AddRefusesDuplicatesAndBadFieldsWithAText) {
  ASSERT_TRUE(addAccount("zhang", "s3cret"));
  struct Row {
    int line;
    std::string text;
    std::string shown;  // the refusal text in "data"
  };
  // An add text is the prefixed name, the password, then bracketed fields; the rows give a taken
  // name, an empty required field, names holding "/" or "..", and a password with a comma.
  const Row rows[] = {
      {__LINE__, "vxqzhang,other,[1],[2],[a@b.cn],[mac],[tessaly]", server::kDuplicateText},
      {__LINE__, "vxqwang,pw,[1],[2],[],[mac],[tessaly]", "带*标记的项目不能为空！"},
      {__LINE__, "vxqa/b,pw,[1],[2],[a@b.cn],[mac],[tessaly]", ""},
      {__LINE__, "vxq..,pw,[1],[2],[a@b.cn],[mac],[tessaly]", ""},
      {__LINE__, "vxqwang,p,w,[1],[2],[a@b.cn],[mac],[tessaly]", online::kCommaInPasswordText},
  };
  FrameClient c = connect();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const online::RemoteAnswer a = call(c, online::kCmdAddAccount, row.text);
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.msg, "");
    ASSERT_NE(a.data.asText(), nullptr);
    // With no fixed text expected, the refusal only has to mention the name field.
    if (!row.shown.empty()) EXPECT_EQ(*a.data.asText(), row.shown);
    else EXPECT_NE(a.data.asText()->find("用户名"), std::string::npos) << *a.data.asText();
  }
  // None of the refused names reached the accounts.
  std::string sname;
  EXPECT_FALSE(c.login("wang", "pw", &sname));
  // A name of "a/b" accepted as a path would have made this folder.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "vxqlog" / "vxqa"));
}

TEST_F(Accounts, ChangePasswordNeedsTheOldOne) {
  ASSERT_TRUE(addAccount("zhang", "old"));
  FrameClient c = connect();
  std::string text, error, sname;
  ASSERT_TRUE(online::BuildChangePasswordText("zhang", "wrong", "new", &text, &error));
  online::RemoteAnswer a = call(c, online::kCmdChangePassword, text);
  EXPECT_FALSE(a.result);
  ASSERT_NE(a.data.asText(), nullptr);
  EXPECT_EQ(*a.data.asText(), server::kWrongOldPasswordText);
  // The refused change leaves the old password working.
  EXPECT_TRUE(c.login("zhang", "old", &sname));

  ASSERT_TRUE(online::BuildChangePasswordText("zhang", "old", "new", &text, &error));
  a = call(c, online::kCmdChangePassword, text);
  EXPECT_TRUE(a.result) << a.msg;
  EXPECT_FALSE(c.login("zhang", "old", &sname));
  EXPECT_TRUE(c.login("zhang", "new", &sname));

  // A new password with a comma cannot be told from the old one in this
  // text: refused, the password unchanged.
  a = call(c, online::kCmdChangePassword, "vxqzhang,new,a,b");
  EXPECT_FALSE(a.result);
  EXPECT_TRUE(c.login("zhang", "new", &sname));
}

TEST_F(Accounts, UpToDateClientGetsResultFalseAndTheAnnouncementIsOurPage) {
  FrameClient c = connect();
  // With no server.ini written, the client counts as up to date: a false result with an empty msg,
  // not an error.
  online::RemoteAnswer a = call(c, online::kCmdUpdateCheck, online::BuildUpdateCheckText("00-11-22-33-44-55"));
  EXPECT_FALSE(a.result);
  EXPECT_EQ(a.msg, "");

  a = call(c, online::kCmdAnnouncement, online::kAnnouncementText);
  ASSERT_TRUE(a.result);
  ASSERT_NE(a.data.asText(), nullptr);
  // The announcement answer is a URL made from the loopback address, the HTTP port (not the frame
  // port) and /gg.html.
  const std::string expected = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/gg.html";
  EXPECT_EQ(*a.data.asText(), expected);

  // Fetching that URL shows the answer points to a page the server really serves.
  httplib::Client http("127.0.0.1", server.httpPort());
  const auto page = http.Get("/gg.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("公告"), std::string::npos);
}

TEST_F(Accounts, UnknownCommandIsAnError) {
  FrameClient c = connect();
  // 77 is not one of the known commands; the refusal comes in msg, not in data as for the account
  // refusals.
  const online::RemoteAnswer a = call(c, 77, "x");
  EXPECT_FALSE(a.result);
  EXPECT_FALSE(a.msg.empty());
}

TEST_F(Accounts, HttpPublishesTheAccountEndpointAndOurPages) {
  httplib::Client http("127.0.0.1", server.httpPort());
  const auto list = http.Get("/IP.list");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  // The list names the frame port from server.port(), followed by a newline.
  EXPECT_EQ(list->body, "127.0.0.1:" + std::to_string(server.port()) + "\n");
  for (const char* path : {"/vqabout.html", "/pg.html"}) {
    SCOPED_TRACE(path);
    const auto page = http.Get(path);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->get_header_value("Content-Type").find("utf-8"), std::string::npos);
    EXPECT_NE(page->body.find("Tessaly"), std::string::npos);
  }
  const auto missing = http.Get("/accounts.db");
  ASSERT_TRUE(missing);
  // The accounts database sits in the data folder but is not served.
  EXPECT_EQ(missing->status, 404);
}

// server.ini with a newer minimum and a newer release than the client.
class OldClient : public ServerTest {
  void prepare() override {
    writeDataFile("server.ini",
                  "[server]\nminVersion=20200101\nlatestVersion=20250101\nupdateText=请下载 2.0 版\n"
                  "lowVersionText=版本过低,请升级\n");
  }
};

TEST_F(OldClient, LoginIsRefusedWithLowVersionAndTheProductPage) {
  ASSERT_TRUE(addAccount("zhang", "s3cret"));
  FrameClient c = connect();
  std::string sname;
  online::RemoteAnswer a;
  // Login is refused although the password is right, because the version is below the minimum.
  EXPECT_FALSE(c.login("zhang", "s3cret", &sname, &a));
  ASSERT_NE(a.data.asText(), nullptr);
  const LoginFailure f = online::ParseLoginFailure(*a.data.asText());
  EXPECT_EQ(f.kind, LoginFailure::Kind::LowVersion);
  // The ASCII comma of lowVersionText comes back as a full-width comma.
  EXPECT_EQ(f.message, "版本过低，请升级");
  EXPECT_EQ(f.page, "127.0.0.1:" + std::to_string(server.httpPort()) + "/vqabout.html");
}

TEST_F(OldClient, UpdateCheckOffersTheUpdateText) {
  FrameClient c = connect();
  const online::RemoteAnswer a = call(c, online::kCmdUpdateCheck, online::BuildUpdateCheckText(""));
  EXPECT_TRUE(a.result);
  ASSERT_NE(a.data.asText(), nullptr);
  // Even an empty MAC text gets the update text from server.ini.
  EXPECT_EQ(*a.data.asText(), "请下载 2.0 版");
}

}  // namespace
}  // namespace tessaly::testing
