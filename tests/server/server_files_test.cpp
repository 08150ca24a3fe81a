// The file service of a running tessaly-server: uploads in pieces, the
// stored journal surviving broken uploads, downloads and checksums, and
// every path that must not reach a file.
#include <random>

#include "fileservice.h"
#include "online/checksum.h"
#include "serverfixture.h"

namespace tessaly::testing {
namespace {

using online::FileAnswer;
using online::FileOp;
using online::FileRequest;

std::vector<uint8_t> Bytes(std::size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

class Files : public ServerTest {
 protected:
  void prepare() override { writeDataFile("data/sxf.db", "fee table bytes"); }

  void SetUp() override {
    ServerTest::SetUp();
    ASSERT_TRUE(addAccount("me", "pw"));
    ASSERT_TRUE(addAccount("other", "pw"));
  }

  FileAnswer op(FrameClient& c, const FileRequest& r) {
    FileAnswer a;
    std::string error;
    EXPECT_TRUE(c.file(r, &a, &error)) << error << "\n" << log();
    return a;
  }

  FileAnswer info(FrameClient& c, const std::string& path, bool checksum = true) {
    FileRequest r;
    r.op = FileOp::Info;
    r.fileName = path;
    r.checksum = checksum;
    return op(c, r);
  }

  FileAnswer piece(FrameClient& c, const std::string& path, const std::vector<uint8_t>& all, std::size_t start,
                   std::size_t n, bool eof) {
    FileRequest r;
    r.op = FileOp::Upload;
    r.fileName = path;
    r.start = static_cast<int64_t>(start);
    r.data.assign(all.begin() + static_cast<std::ptrdiff_t>(start),
                  all.begin() + static_cast<std::ptrdiff_t>(start + n));
    r.eof = eof;
    return op(c, r);
  }

  // Uploads as the client does: pieces of at most 1 MiB, "eof" on the last.
  void upload(FrameClient& c, const std::string& path, const std::vector<uint8_t>& all) {
    for (std::size_t start = 0; start < all.size(); start += online::kFilePieceMax) {
      const std::size_t n = std::min(online::kFilePieceMax, all.size() - start);
      const FileAnswer a = piece(c, path, all, start, n, start + n == all.size());
      ASSERT_TRUE(a.result) << a.msg;
    }
  }

  std::vector<uint8_t> download(FrameClient& c, const std::string& path) {
    std::vector<uint8_t> got;
    for (int guard = 0; guard < 1000; ++guard) {
      FileRequest r;
      r.op = FileOp::Download;
      r.fileName = path;
      r.start = static_cast<int64_t>(got.size());
      const FileAnswer a = op(c, r);
      EXPECT_TRUE(a.result) << a.msg;
      if (!a.result) break;
      got.insert(got.end(), a.data.begin(), a.data.end());
      if (static_cast<int64_t>(got.size()) >= a.fileSize || a.data.empty()) break;
    }
    return got;
  }

  static constexpr const char* kJournal = "vxqlog\\vxqme\\Log.mt3";
};

TEST_F(Files, AJournalOverOneMebibyteGoesUpInTwoPiecesAndComesBackWhole) {
  FrameClient c = loggedIn("me", "pw");
  const auto journal = Bytes(online::kFilePieceMax + 300000, 1);
  EXPECT_EQ(info(c, kJournal).infoSize, 0);  // nothing stored yet

  // Before the last piece the stored file does not exist yet.
  ASSERT_TRUE(piece(c, kJournal, journal, 0, online::kFilePieceMax, false).result);
  EXPECT_EQ(info(c, kJournal).infoSize, 0);
  ASSERT_TRUE(piece(c, kJournal, journal, online::kFilePieceMax, journal.size() - online::kFilePieceMax, true).result);

  const FileAnswer i = info(c, kJournal);
  EXPECT_EQ(i.infoSize, static_cast<int64_t>(journal.size()));
  EXPECT_EQ(i.infoChecksum, online::ByteSum(journal));
  EXPECT_EQ(info(c, kJournal, false).infoChecksum, 0u);  // not computed unless asked

  EXPECT_EQ(download(c, kJournal), journal);
  // Stored where the account's folder is, under the name the client gave.
  EXPECT_EQ(std::filesystem::file_size(dataDir / "vxqlog" / "vxqme" / "Log.mt3"), journal.size());
}

TEST_F(Files, AnUploadCutOffHalfWayLeavesTheStoredJournal) {
  const auto first = Bytes(1500000, 2);
  {
    FrameClient c = loggedIn("me", "pw");
    upload(c, kJournal, first);
  }
  {
    // The first piece of a new journal, then the connection drops.
    FrameClient c = loggedIn("me", "pw");
    const auto second = Bytes(1500000, 3);
    ASSERT_TRUE(piece(c, kJournal, second, 0, online::kFilePieceMax, false).result);
  }
  FrameClient c = loggedIn("me", "pw");
  // A piece that does not follow on is refused and spoils nothing either.
  const auto third = Bytes(1500000, 4);
  ASSERT_TRUE(piece(c, kJournal, third, 0, 1000, false).result);
  const FileAnswer gap = piece(c, kJournal, third, 2000, 1000, true);
  EXPECT_FALSE(gap.result);
  EXPECT_EQ(gap.msg, server::kUploadGapText);
  // A piece that claims a start without a beginning is refused too.
  EXPECT_FALSE(piece(c, kJournal, third, 1000, 1000, true).result);

  EXPECT_EQ(info(c, kJournal).infoChecksum, online::ByteSum(first));
  EXPECT_EQ(download(c, kJournal), first);
  // No temporary file is left behind once the connections are gone.
  c.close();
  for (int i = 0; i < 100; ++i) {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dataDir / "vxqlog" / "vxqme")) ++entries;
    if (entries == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_LT(i, 99) << "temporary upload files left";
  }
}

TEST_F(Files, TheSharedDataFilesAreReadOnly) {
  FrameClient c = loggedIn("me", "pw");
  const FileAnswer i = info(c, "data/sxf.db");
  EXPECT_EQ(i.infoSize, 15);
  const std::string expected = "fee table bytes";
  EXPECT_EQ(download(c, "data/sxf.db"), std::vector<uint8_t>(expected.begin(), expected.end()));

  const std::vector<uint8_t> bytes = {1, 2, 3};
  const FileAnswer up = piece(c, "data/sxf.db", bytes, 0, 3, true);
  EXPECT_FALSE(up.result);
  EXPECT_EQ(up.msg, server::kReadOnlyText);
  EXPECT_EQ(download(c, "data/sxf.db"), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(Files, NothingBeforeALoginOnThatConnection) {
  {
    FrameClient me = loggedIn("me", "pw");
    upload(me, kJournal, Bytes(1000, 5));
  }
  FrameClient c = connect();
  for (const char* path : {kJournal, "data/sxf.db"}) {
    SCOPED_TRACE(path);
    const FileAnswer a = info(c, path);
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.msg, server::kNotLoggedInText);
  }
  // A failed login on the connection opens nothing either.
  std::string sname;
  EXPECT_FALSE(c.login("me", "wrong", &sname));
  EXPECT_FALSE(info(c, kJournal).result);
}

TEST_F(Files, PathsOutsideTheAccountsFolderAreRefused) {
  {
    FrameClient other = loggedIn("other", "pw");
    upload(other, "vxqlog\\vxqother\\Log.mt3", Bytes(1000, 6));
  }
  FrameClient c = loggedIn("me", "pw");
  const std::string paths[] = {
      "../x",
      "../../../../etc/passwd",
      "/etc/passwd",
      "vxqlog\\vxqother\\Log.mt3",
      "vxqlog/..\\..",
      "vxqlog\\vxqme\\..\\vxqother\\Log.mt3",
      "vxqlog/vxqme/../../accounts.db",
      "data/../server.ini",
      "accounts.db",
      std::string("vxqlog\\vxqme\\Log.mt3\0/../../x", 30),
      "C:\\Windows\\win.ini",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    for (FileOp kind : {FileOp::Info, FileOp::Download, FileOp::Upload}) {
      FileRequest r;
      r.op = kind;
      r.fileName = path;
      r.checksum = true;
      r.data = {1, 2, 3};
      r.eof = true;
      const FileAnswer a = op(c, r);
      EXPECT_FALSE(a.result) << static_cast<int>(kind);
      EXPECT_EQ(a.msg.rfind("不允许访问的文件路径[", 0), 0u) << a.msg;
    }
  }
  // The other account's journal is as it was, and nothing was written
  // beside the data folder.
  EXPECT_EQ(std::filesystem::file_size(dataDir / "vxqlog" / "vxqother" / "Log.mt3"), 1000u);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "x"));
}

TEST_F(Files, ALinkPlacedInAnAccountFolderDoesNotLeadOut) {
  temp.write("secret.txt", "outside");
  std::filesystem::create_directories(dataDir / "vxqlog" / "vxqme");
  std::filesystem::create_symlink(temp.path() / "secret.txt", dataDir / "vxqlog" / "vxqme" / "Log.mt3");
  FrameClient c = loggedIn("me", "pw");
  EXPECT_FALSE(info(c, kJournal).result);
  FileRequest r;
  r.op = FileOp::Download;
  r.fileName = kJournal;
  EXPECT_FALSE(op(c, r).result);
  EXPECT_FALSE(piece(c, kJournal, {9, 9}, 0, 2, true).result);
  std::string outside;
  {
    std::ifstream in(temp.path() / "secret.txt");
    std::getline(in, outside);
  }
  EXPECT_EQ(outside, "outside");
}

class SmallQuota : public Files {
  void prepare() override {
    Files::prepare();
    extraArgs = {"--quota-mb", "1"};
  }
};

TEST_F(SmallQuota, AnUploadPastTheAccountsQuotaIsRefusedAndTheStoredFileKept) {
  FrameClient c = loggedIn("me", "pw");
  const auto small = Bytes(500000, 7);
  upload(c, kJournal, small);
  const auto big = Bytes(online::kFilePieceMax + 10, 8);
  ASSERT_TRUE(piece(c, kJournal, big, 0, online::kFilePieceMax, false).result);
  const FileAnswer a = piece(c, kJournal, big, online::kFilePieceMax, 10, true);
  EXPECT_FALSE(a.result);
  EXPECT_EQ(a.msg, server::kQuotaText);
  EXPECT_EQ(download(c, kJournal), small);
}

// A new data folder: the server makes the program's empty fee table, so a
// first "下载配置" finds a file; the operator's own file is kept (above).
class NewDataFolder : public Files {
 protected:
  void prepare() override {}
};

TEST_F(NewDataFolder, ServesAnEmptyFeeTableOfItsOwn) {
  FrameClient c = loggedIn("me", "pw");
  const std::vector<uint8_t> bytes = download(c, "data/sxf.db");
  const std::string header = "SQLite format 3";
  ASSERT_GT(bytes.size(), header.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header.size())), header);
}

}  // namespace
}  // namespace tessaly::testing
