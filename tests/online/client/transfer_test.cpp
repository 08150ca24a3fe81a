// Journal upload and download and the fee-table download against a real
// tessaly-server: pieces, the checksum shortcut, and the local journal
// surviving every transfer that does not complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "online/journaltransfer.h"
#include "tests/online/client/serverfixture.h"

namespace tessaly::online {
namespace {

namespace fs = std::filesystem;

class TransferTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_.emplace(endpoint());
    channel_.emplace(endpoint());
    sname_ = registerAndLogin(*client_, &*channel_, "trader", "pw-1");
    ASSERT_EQ(sname_, "vxqtrader");
  }

  fs::path localJournal() const { return home() / "Log.mt3"; }
  fs::path remoteJournal() const { return data() / "vxqlog" / sname_ / "Log.mt3"; }
  // Names in the program folder: a transfer must leave no temporary file.
  std::set<std::string> homeEntries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(home())) names.insert(e.path().filename().string());
    return names;
  }

  // Made once the server has its port.
  std::optional<RemoteClient> client_;
  std::optional<FileChannel> channel_;
  std::string sname_;
};

TEST_F(TransferTest, JournalAboveOnePieceGoesUpInPiecesAndComesBackWhole) {
  const std::string journal = Noise(kFilePieceMax + 4321, 7);
  dir_.write("home/Log.mt3", journal);
  RecordingPrompter prompter;
  TransferReport up;
  ASSERT_TRUE(UploadJournal(&*channel_, home(), sname_, 0, prompter, &up));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kUploadedText});
  EXPECT_EQ(up.pieces, 2);
  EXPECT_EQ(ReadFile(remoteJournal()), journal);

  dir_.write("home/Log.mt3", "an older journal");
  prompter.clear();
  bool restored = false;
  TransferReport down;
  ASSERT_TRUE(DownloadJournal(&*channel_, home(), sname_, prompter,
                              [&] {
                                // The journal is in place before the window restores from it.
                                restored = ReadFile(localJournal()) == journal;
                                return true;
                              },
                              &down));
  EXPECT_TRUE(restored);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kDownloadedText});
  EXPECT_TRUE(down.transferred);
  EXPECT_EQ(down.pieces, 2);
  EXPECT_EQ(ReadFile(localJournal()), journal);
  EXPECT_EQ(homeEntries(), std::set<std::string>{"Log.mt3"});
}

TEST_F(TransferTest, RefusalsSendNothing) {
  RecordingPrompter prompter;
  EXPECT_FALSE(UploadJournal(&*channel_, home(), sname_, 0, prompter));
  EXPECT_EQ(prompter.entries().back().kind, "error");
  EXPECT_EQ(prompter.entries().back().text, "指定的文件[" + localJournal().string() + "]不存在");

  dir_.write("home/Log.mt3", "journal with a position open");
  prompter.clear();
  EXPECT_FALSE(UploadJournal(&*channel_, home(), sname_, 300, prompter));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kClosePositionText});
  EXPECT_FALSE(fs::exists(remoteJournal()));

  // No file channel: every operation says so and does nothing else.
  prompter.clear();
  EXPECT_FALSE(UploadJournal(nullptr, home(), sname_, 0, prompter));
  EXPECT_FALSE(DownloadJournal(nullptr, home(), sname_, prompter));
  EXPECT_FALSE(DownloadSettings(nullptr, home(), prompter));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>(3, kNoFileChannelText));
  EXPECT_EQ(ReadFile(localJournal()), "journal with a position open");
}

TEST_F(TransferTest, NothingOnTheServerLeavesTheLocalJournalAlone) {
  dir_.write("home/Log.mt3", "my only journal");
  RecordingPrompter prompter;
  bool restored = false;
  EXPECT_FALSE(DownloadJournal(&*channel_, home(), sname_, prompter, [&] { return restored = true; }));
  EXPECT_EQ(prompter.texts(), std::vector<std::string>{kNoRemoteJournalText});
  EXPECT_FALSE(restored);
  EXPECT_EQ(ReadFile(localJournal()), "my only journal");
}

TEST_F(TransferTest, SettingsDownloadedTwiceTransferOnlyOnce) {
  const std::string table = Noise(50000, 3);
  dir_.write("server/data/sxf.db", table);
  RecordingPrompter prompter;
  TransferReport first, second, third;
  ASSERT_TRUE(DownloadSettings(&*channel_, home(), prompter, &first));
  ASSERT_TRUE(DownloadSettings(&*channel_, home(), prompter, &second));
  EXPECT_TRUE(first.transferred);
  EXPECT_FALSE(second.transferred);
  EXPECT_EQ(second.pieces, 0);
  EXPECT_EQ(prompter.texts(), std::vector<std::string>(2, kDownloadedText));
  EXPECT_EQ(ReadFile(home() / "sxf.db"), table);

  // A changed table on the server is fetched again.
  const std::string newer = Noise(50000, 4);
  dir_.write("server/data/sxf.db", newer);
  ASSERT_TRUE(DownloadSettings(&*channel_, home(), prompter, &third));
  EXPECT_TRUE(third.transferred);
  EXPECT_EQ(ReadFile(home() / "sxf.db"), newer);
}

TEST_F(TransferTest, DownloadCutHalfWayLeavesTheLocalJournalUntouched) {
  const std::string journal = Noise(2 * kFilePieceMax + 100, 11);
  dir_.write("home/Log.mt3", journal);
  RecordingPrompter prompter;
  ASSERT_TRUE(UploadJournal(&*channel_, home(), sname_, 0, prompter));

  dir_.write("home/Log.mt3", "the journal of this computer");
  int pieces = 0;
  channel_->setProgress([&](int64_t done, int64_t total) {
    EXPECT_LT(done, total);
    // The server dies after the first piece has arrived.
    if (++pieces == 1) server_.stop(/*hard=*/true);
  });
  prompter.clear();
  EXPECT_FALSE(DownloadJournal(&*channel_, home(), sname_, prompter));
  EXPECT_EQ(pieces, 1);
  ASSERT_EQ(prompter.entries().size(), 1u);
  EXPECT_EQ(prompter.entries()[0].kind, "error");
  EXPECT_EQ(ReadFile(localJournal()), "the journal of this computer");
  EXPECT_EQ(homeEntries(), std::set<std::string>{"Log.mt3"});
}

TEST_F(TransferTest, ChannelLogsInAgainAfterTheServerRestarted) {
  dir_.write("server/data/sxf.db", "fees");
  ASSERT_TRUE(startServer()) << server_.error();
  // The channel's connection died with the old process; the new connection
  // is a stranger to the server until the channel logs in on it again.
  RecordingPrompter prompter;
  ASSERT_TRUE(DownloadSettings(&*channel_, home(), prompter)) << prompter.texts().back();
  EXPECT_EQ(ReadFile(home() / "sxf.db"), "fees");
  EXPECT_TRUE(channel_->loggedIn());
  EXPECT_EQ(channel_->socket().connectionSerial(), 2u);
}

}  // namespace
}  // namespace tessaly::online
