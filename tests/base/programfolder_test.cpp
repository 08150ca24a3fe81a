// The program folder: its choice, case-insensitive paths, first start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/firstrun.h"
#include "base/programfolder.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

// ResolvePath lays a relative path, written with either separator, onto root. Each component that
// exists on disk in any case takes the on-disk spelling. A component with no match keeps the
// spelling it was given.
TEST(ResolvePath, MatchesExistingEntriesIgnoringCaseAndKeepsNewSpellings) {
  TempDir dir;
  // This mixed-case spelling is what both lookups below must return, whatever case they use.
  dir.write("DayData/000001.TXT", "x");
  const auto root = dir.path();
  EXPECT_EQ(ResolvePath(root, "daydata\\000001.txt"), root / "DayData" / "000001.TXT");
  EXPECT_EQ(ResolvePath(root, "DAYDATA/000001.TXT"), root / "DayData" / "000001.TXT");
  // A missing file under an existing folder: the folder's spelling, the
  // file's given spelling.
  EXPECT_EQ(ResolvePath(root, "daydata\\600000.TXT"), root / "DayData" / "600000.TXT");
  // Nothing named log exists under root, so both components keep the spelling they were given.
  EXPECT_EQ(ResolvePath(root, "log\\ABC.jpg"), root / "log" / "ABC.jpg");
  // An empty relative path resolves to the root itself.
  EXPECT_EQ(ResolvePath(root, ""), root);
}

// The folder is chosen in this order: the explicit argument, then TESSALY_HOME, then the candidate
// folder if it holds a tessaly.portable marker. Otherwise some other folder is used; the test only
// checks that it is not the candidate.
TEST(ProgramFolder, HomeArgumentThenEnvironmentThenPortableThenDataHome) {
  TempDir dir;
  const char* old_home = std::getenv("TESSALY_HOME");
  // The value is copied into a string because the setenv and unsetenv calls below may invalidate
  // the pointer getenv returned.
  const std::string saved = old_home ? old_home : "";
  // The variable is cleared so each check starts from a known environment, not the one the test
  // runs in.
  unsetenv("TESSALY_HOME");
  EXPECT_EQ(ChooseProgramFolder((dir.path() / "a").string(), dir.path()), dir.path() / "a");
  setenv("TESSALY_HOME", (dir.path() / "b").c_str(), 1);
  EXPECT_EQ(ChooseProgramFolder("", dir.path()), dir.path() / "b");
  unsetenv("TESSALY_HOME");
  // With neither argument, variable nor marker, the candidate folder is not chosen.
  EXPECT_NE(ChooseProgramFolder("", dir.path()), dir.path());
  // The marker file is empty, which shows its presence alone decides.
  dir.write("tessaly.portable", "");
  EXPECT_EQ(ChooseProgramFolder("", dir.path()), dir.path());
  // Only a non-empty earlier value is put back; an empty or absent one leaves the variable unset.
  if (!saved.empty()) setenv("TESSALY_HOME", saved.c_str(), 1);
}

// InitProgramFolder copies the data folder's sample tree into home and creates the working
// folders. It keeps files the user already has, matching folder names without regard to case.
TEST(FirstRun, MakesFoldersPlacesSampleDataAndKeepsWhatIsThere) {
  TempDir data, home;
  data.write("sample/DayData/000001.TXT", "shipped");
  data.write("sample/999999.bin", "index");
  // The user's folder is daydata while the sample's is DayData; the copy must reuse the existing
  // folder and not overwrite the file in it.
  home.write("daydata/000001.TXT", "mine");  // the user's own file, other case
  std::string error;
  ASSERT_TRUE(InitProgramFolder(home.path(), data.path(), &error)) << error;
  std::string text;
  ASSERT_TRUE(ReadWholeFile(home.path() / "daydata" / "000001.TXT", &text));
  EXPECT_EQ(text, "mine");
  // No DayData appears beside daydata, so folder names are matched case-insensitively rather than
  // created anew.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "DayData"));
  // A file at the sample's top level lands at home's top level, so the sample/ prefix is dropped.
  EXPECT_TRUE(std::filesystem::exists(home.path() / "999999.bin"));
  // The working folders are looked up through ResolvePath, so a folder already present in another
  // case also passes.
  for (const char* d : {"log", "pic", "mindata", "min5data", "export", "temp", "set"})
    EXPECT_TRUE(std::filesystem::is_directory(ResolvePath(home.path(), d))) << d;
}

// The formula library: the data folder's own, else the one the build made;
// a library the folder holds, in any spelling, is kept.
TEST(FirstRun, PlacesTheDataFoldersLibraryElseTheBuiltOneAndKeepsTheUsers) {
  // BuiltLibraryFile takes its path from TESSALY_BUILT_LIBRARY. In the rows below, the data
  // folder's library wins over the built one, and a user's library in any case stops both from
  // being placed.
  TempDir dir;
  const auto built = dir.write("build/Stock.Bin", "built");
  const char* old = std::getenv("TESSALY_BUILT_LIBRARY");
  const std::string saved = old ? old : "";
  setenv("TESSALY_BUILT_LIBRARY", built.c_str(), 1);
  EXPECT_EQ(BuiltLibraryFile(), built);
  // Each row records __LINE__ so that SCOPED_TRACE names the failing row.
  const struct {
    int line;
    const char* dataLibrary;  // nullptr: the data folder has none
    const char* homeFile;     // the user's file, nullptr: none
    const char* expectFile;
    const char* expect;
  } rows[] = {
      {__LINE__, nullptr, nullptr, "Stock.Bin", "built"},
      {__LINE__, "shipped", nullptr, "Stock.Bin", "shipped"},
      {__LINE__, nullptr, "stock.bin", "stock.bin", "mine"},
      {__LINE__, "shipped", "Stock.Bin", "Stock.Bin", "mine"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line);
    TempDir data, home;
    if (r.dataLibrary) data.write("Stock.Bin", r.dataLibrary);
    if (r.homeFile) home.write(r.homeFile, "mine");
    std::string error, text;
    ASSERT_TRUE(InitProgramFolder(home.path(), data.path(), &error)) << error;
    ASSERT_TRUE(ReadWholeFile(home.path() / r.expectFile, &text));
    EXPECT_EQ(text, r.expect);
    // The count takes every name starting with Stock.Bin, which catches a leftover temporary, plus
    // the exact name stock.bin. In the third row, a Stock.Bin placed beside the user's stock.bin
    // would make the count 2.
    size_t entries = 0;  // one library, no temporary left behind
    for (const auto& e : std::filesystem::directory_iterator(home.path()))
      entries += e.path().filename().string().rfind("Stock.Bin", 0) == 0 || e.path().filename() == "stock.bin";
    EXPECT_EQ(entries, 1u);
  }
  // The variable is restored to its earlier value, or cleared if it had none.
  if (saved.empty()) {
    unsetenv("TESSALY_BUILT_LIBRARY");
  } else {
    setenv("TESSALY_BUILT_LIBRARY", saved.c_str(), 1);
  }
}

// WriteWholeFileAtomic replaces the whole content. With a missing parent folder it returns false
// and fills error instead of creating the folders.
TEST(AtomicWrite, ReplacesTheFileWhole) {
  TempDir dir;
  const auto p = dir.write("f.txt", "old contents");
  std::string error, text;
  ASSERT_TRUE(WriteWholeFileAtomic(p, "new", &error)) << error;
  ASSERT_TRUE(ReadWholeFile(p, &text));
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(WriteWholeFileAtomic(dir.path() / "no" / "such" / "f.txt", "x", &error));
  EXPECT_FALSE(error.empty());
}

// A file of exactly the limit is read: 5 bytes with a limit of 5 passes. With a limit of 4 the
// call fails with this exact message, and the output string keeps its old text.
TEST(WholeFile, ALimitRefusesALargerFileBeforeReadingIt) {
  TempDir dir;
  const auto p = dir.write("f.txt", "12345");
  std::string error, text = "kept";
  EXPECT_TRUE(ReadWholeFile(p, &text, &error, 5));
  EXPECT_EQ(text, "12345");
  text = "kept";
  EXPECT_FALSE(ReadWholeFile(p, &text, &error, 4));
  EXPECT_EQ(error, p.string() + " is larger than 4 bytes");
  EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace tessaly
