// Login, account commands, update check and announcement against a real
// tessaly-server.
#include <gtest/gtest.h>

#include <optional>

#include "online/updatecheck.h"
#include "tests/online/client/serverfixture.h"

namespace tessaly::online {
namespace {

// Runs against a live server; SetUp returns early when the base setup skipped or failed fatally,
// so the client is only built for a running server.
class AccountsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_.emplace(endpoint());
  }
  // server.ini with the given [server] lines.
  bool restartWith(const std::string& lines) { return startServer("[server]\n" + lines); }

  // Kept optional because the client is constructed from endpoint(), which is known only once
  // SetUp has started the server.
  std::optional<RemoteClient> client_;
};

// The order matters: wrong password, then a name refused for its comma, then success, then a
// restart with a minimum version far ahead to force LowVersion with the configured text and page,
// and last a stopped server, giving Error with a message.
TEST_F(AccountsTest, LoginOutcomes) {
  registerAndLogin(*client_, nullptr, "alice", "secret");
  FileChannel channel(endpoint());

  LoginOutcome wrong = Login(*client_, &channel, "alice", "guess", kTestMac);
  EXPECT_EQ(wrong.kind, LoginOutcome::Kind::Refused);
  EXPECT_EQ(wrong.failure.kind, LoginFailure::Kind::ErrPass);
  EXPECT_FALSE(wrong.failure.message.empty());
  // A refused login leaves the file channel logged out; only the successful one logs it in.
  EXPECT_FALSE(channel.loggedIn());

  LoginOutcome comma = Login(*client_, &channel, "al,ice", "secret", kTestMac);
  EXPECT_EQ(comma.kind, LoginOutcome::Kind::Refused);
  EXPECT_EQ(comma.failure.message, kCommaInNameText);

  LoginOutcome good = Login(*client_, &channel, "alice", "secret", kTestMac);
  ASSERT_EQ(good.kind, LoginOutcome::Kind::Success) << good.error << good.failure.message;
  EXPECT_EQ(good.sname, "vxqalice");
  EXPECT_EQ(good.fileChannelError, "");
  EXPECT_TRUE(channel.loggedIn());

  ASSERT_TRUE(restartWith("minVersion=20990101\nlowVersionText=请升级\nlowVersionPage=example.org/get\n"))
      << server_.error();
  LoginOutcome old = Login(*client_, &channel, "alice", "secret", kTestMac);
  EXPECT_EQ(old.kind, LoginOutcome::Kind::Refused);
  EXPECT_EQ(old.failure.kind, LoginFailure::Kind::LowVersion);
  EXPECT_EQ(old.failure.message, "请升级");
  EXPECT_EQ(old.failure.page, "example.org/get");

  server_.stop();
  LoginOutcome down = Login(*client_, &channel, "alice", "secret", kTestMac);
  EXPECT_EQ(down.kind, LoginOutcome::Kind::Error);
  EXPECT_FALSE(down.error.empty());
}

// The client checks the fields before sending: an empty mail gives the required-fields text and a
// comma in the password gives its own text, each recorded by the prompter.
TEST_F(AccountsTest, AddAccountChecksEveryFieldBeforeSending) {
  RecordingPrompter prompter;
  EXPECT_EQ(AddAccount(*client_, {"bob", "pw", "10001", "555-0100", ""}, prompter), AccountReply::Refused);
  EXPECT_EQ(AddAccount(*client_, {"bob", "p,w", "10001", "555-0100", "b@x.org"}, prompter), AccountReply::Refused);
  EXPECT_EQ(prompter.texts(), (std::vector<std::string>{kFieldsRequiredText, kCommaInPasswordText}));
  // Nothing reached the server: there is no such account.
  EXPECT_EQ(Login(*client_, nullptr, "bob", "pw", kTestMac).failure.kind, LoginFailure::Kind::ErrPass);

  prompter.clear();
  EXPECT_EQ(AddAccount(*client_, {"bob", "pw", "10001", "555-0100", "b@x.org"}, prompter), AccountReply::Done);
  // The second add under the same name is refused by the server, whose message is shown, rather
  // than by the client's own checks.
  EXPECT_EQ(AddAccount(*client_, {"bob", "pw2", "10001", "555-0100", "b@x.org"}, prompter), AccountReply::Refused);
  ASSERT_EQ(prompter.entries().size(), 2u);
  EXPECT_EQ(prompter.entries()[0].text, kAccountAddedText);
  EXPECT_FALSE(prompter.entries()[1].text.empty());
  EXPECT_EQ(Login(*client_, nullptr, "bob", "pw", kTestMac).kind, LoginOutcome::Kind::Success);
}

TEST_F(AccountsTest, ChangePassword) {
  registerAndLogin(*client_, nullptr, "carol", "first");
  RecordingPrompter prompter;
  // The new password is trimmed before it is compared, so " first " counts as the same password
  // and is refused locally.
  EXPECT_EQ(ChangePassword(*client_, "carol", "first", " first ", prompter), AccountReply::Refused);
  EXPECT_EQ(ChangePassword(*client_, "carol", "wrong", "second", prompter), AccountReply::Refused);
  // The change succeeds with " second ", the confirmation shows "second" without the spaces, and
  // only the trimmed password logs in afterwards.
  EXPECT_EQ(ChangePassword(*client_, "carol", "first", " second ", prompter), AccountReply::Done);
  ASSERT_EQ(prompter.entries().size(), 3u);
  EXPECT_EQ(prompter.entries()[0].text, kSamePasswordText);
  EXPECT_FALSE(prompter.entries()[1].text.empty());
  EXPECT_EQ(prompter.entries()[2].text, "密码已修改为second  请妥善保管！");
  EXPECT_EQ(Login(*client_, nullptr, "carol", "second", kTestMac).kind, LoginOutcome::Kind::Success);
  EXPECT_EQ(Login(*client_, nullptr, "carol", "first", kTestMac).kind, LoginOutcome::Kind::Refused);
}

TEST_F(AccountsTest, UpdateCheckBothWaysAndAnnouncement) {
  RecordingPrompter prompter;
  CheckUpdate(*client_, kTestMac, prompter);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kUpToDateText});

  // The restart sets a latest version far ahead, so the check now shows the configured update
  // text, and the announcement returns the configured page.
  ASSERT_TRUE(restartWith("latestVersion=20990101\nupdateText=新版本已发布\nannounce=example.org/notice\n"))
      << server_.error();
  prompter.clear();
  CheckUpdate(*client_, kTestMac, prompter);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{"新版本已发布"});
  EXPECT_EQ(Announcement(*client_, prompter), std::optional<std::string>("example.org/notice"));

  // An error raised by the call is shown, and nothing else.
  server_.stop();
  prompter.clear();
  // With the server stopped, each of the two calls records exactly one error entry, and the
  // announcement yields nothing.
  CheckUpdate(*client_, kTestMac, prompter);
  EXPECT_EQ(Announcement(*client_, prompter), std::nullopt);
  ASSERT_EQ(prompter.entries().size(), 2u);
  EXPECT_EQ(prompter.entries()[0].kind, "error");
  EXPECT_EQ(prompter.entries()[1].kind, "error");
}

}  // namespace
}  // namespace tessaly::online
