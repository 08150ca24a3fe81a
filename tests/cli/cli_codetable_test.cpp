// tessaly-cli codetable and the code table of a new program folder: the
// table written from a list, a bad line refused by number with the old
// table kept, and init placing the built table without replacing the
// user's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/binaryio.h"
#include "market/stockinfo.h"
#include "tests/cli/clirun.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using ::testing::HasSubstr;
using testing::RunCli;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which
// Codes then turns into an empty list.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The codes of a table file, in file order; the file's layout is checked
// on the way (header, count, whole records).
std::vector<std::string> Codes(const std::string& bytes) {
  std::vector<std::string> codes;
  // Anything shorter than the 8-byte header, such as a missing file, gives no codes rather than a
  // failed read.
  if (bytes.size() < 8) return codes;
  // Only the first 4 bytes are skipped; the 32-bit record count sits at offset 4.
  BinaryReader header(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), 8));
  header.skip(4);
  const int32_t count = header.i32();
  // The size must match the header plus whole records exactly: a table of two codes is 8 + 2 *
  // TStockinfo::kSize bytes.
  EXPECT_EQ(bytes.size(), 8 + static_cast<size_t>(count) * TStockinfo::kSize);
  for (int32_t i = 0; i < count; ++i) {
    TStockinfo r;
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) + 8 + i * TStockinfo::kSize;
    // Stops at the first record ReadStockinfo refuses, so the codes read before it are still
    // returned.
    if (!ReadStockinfo({at, TStockinfo::kSize}, &r)) break;
    // The code field is padded with zero bytes; only the text before the first one is kept, so
    // "600000" followed by padding compares as "600000".
    codes.push_back(r.GP.code.substr(0, r.GP.code.find('\0')));
  }
  return codes;
}

class CliCodeTableTest : public ::testing::Test {
 protected:
  // Each command gets the fixture's temporary folder, the same folder the input lists are written
  // under.
  CliResult Run(std::vector<std::string> args) { return RunCli(std::move(args), temp_.path()); }
  testing::TempDir temp_;
};

TEST_F(CliCodeTableTest, WritesTheTableAndRefusesABadLineByNumber) {
  const auto csv = temp_.write("codes.csv", "600000,浦发银行\nIF2412,沪深300股指期货\n");
  const auto out = temp_.path() / "Winbase.dat";
  // The second name is longer than the name field, yet the run still succeeds with exit code 0.
  CliResult r = Run({"codetable", "--from", csv.string(), "--out", out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A cut name is only a warning on stderr; it names the line and shows the part of the name that
  // was kept.
  EXPECT_THAT(r.err, HasSubstr("line 2: the name is cut to 8 bytes: 沪深300"));
  // Both codes appear in list order, with no header line expected in the list.
  EXPECT_EQ(Codes(Slurp(out)), (std::vector<std::string>{"600000", "IF2412"}));

  const std::string before = Slurp(out);
  const auto bad = temp_.write("bad.csv", "000001,平安银行\n000001,平安银行\n");
  r = Run({"codetable", "--from", bad.string(), "--out", out.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("bad.csv line 2: the code 000001 (market 0) is already on line 1"));
  // A refused list leaves the earlier table byte for byte as it was.
  EXPECT_EQ(Slurp(out), before);

  // The rows cover a missing --from, a missing --out, and a --from file that does not exist; each
  // must exit 2 without touching the table.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"codetable", "--out", out.string()},
           {"codetable", "--from", csv.string()},
           {"codetable", "--from", (temp_.path() / "none.csv").string(), "--out", out.string()}}) {
    r = Run(args);
    // The argument count is printed on failure to help tell the rows apart.
    EXPECT_EQ(r.exitCode, 2) << args.size();
    EXPECT_EQ(Slurp(out), before);
  }
}

TEST_F(CliCodeTableTest, InitPlacesTheBuiltTableAndKeepsAnEditedOne) {
  const fs::path home = temp_.path() / "W";
  ASSERT_EQ(Run({"init", "--home", home.string()}).exitCode, 0);
  const std::vector<std::string> codes = Codes(Slurp(home / "Winbase.dat"));
  // A new folder gets a built table holding at least these codes; other codes may be present too.
  EXPECT_THAT(codes, ::testing::IsSupersetOf({"000001", "000151", "IFL8"}));

  // Replaces the table with a few bytes that are not a valid table, standing for the user's own
  // edit.
  std::ofstream(home / "Winbase.dat", std::ios::binary | std::ios::trunc) << "edited";
  ASSERT_EQ(Run({"init", "--home", home.string()}).exitCode, 0);
  // A second init must keep the existing file rather than overwrite it, while still exiting 0.
  EXPECT_EQ(Slurp(home / "Winbase.dat"), "edited");
}

}  // namespace
}  // namespace tessaly
