// The index of quote files in the program folder.
#include <gtest/gtest.h>

#include "base/prompter.h"
#include "market/datafileindex.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

TEST(DataFileIndex, ListsQuoteFilesRecursivelyIgnoringCase) {
  TempDir home;
  home.write("DayData/600000.txt", "");
  home.write("DayData/sub/000002.TXT", "");
  home.write("DayData/notes.csv", "");
  home.write("MinData/IFL8.TXT", "");
  RecordingPrompter p;
  const DataFileIndex index = BuildDataFileIndex(home.path(), &p);
  EXPECT_TRUE(p.entries().empty());
  EXPECT_EQ(index.files.size(), 3u);
  EXPECT_TRUE(index.HasData("600000", false));
  EXPECT_TRUE(index.HasData(" 600000 ", false));
  EXPECT_FALSE(index.HasData("600000", true));
  EXPECT_TRUE(index.HasData("ifl8", true));
  // Listed, but a code's file is always looked for directly in the folder.
  EXPECT_FALSE(index.HasData("000002", false));
  EXPECT_EQ(index.PathFor("600000", false), home.path() / "DayData" / "600000.txt");
}

TEST(DataFileIndex, EmptyFoldersAreReported) {
  TempDir home;
  RecordingPrompter p;
  BuildDataFileIndex(home.path(), &p);
  ASSERT_EQ(p.entries().size(), 1u);
  EXPECT_EQ(p.entries()[0].text, "路径'" + (home.path() / "MinData").string() + "/'没有数据文件，请先导入数据文件！");
}

}  // namespace
}  // namespace tessaly
