// The formula library (Stock.Bin): keys in upper case, moves between
// categories, names as data, files it cannot use, whole transactions, the
// tree; and the default library, every formula of which runs on real bars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/sqlite.h"
#include "formula/barfeed.h"
#include "formula/formulafile.h"
#include "formula/library.h"
#include "formula/librarysource.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Reads the file's bytes whole, so a test can compare a file before and after an operation and
// prove that nothing was written to it.
std::string Bytes(const fs::path& p) {
  std::string s;
  ReadWholeFile(p, &s);
  return s;
}

// The tree as the panel shows it: categories, and captions under them.
std::string TreeText(FormulaLibrary& library) {
  // A failed load becomes the returned text, so the mismatch shows the library's error in the
  // expectation diff instead of stopping the test.
  std::vector<LibraryCategory> tree;
  if (!library.LoadTree(&tree)) return "error: " + library.error();
  std::string out;
  for (const auto& c : tree) {
    out += c.name + "\n";
    // With an empty description the caption still ends in its blank, which is why expected trees
    // hold lines such as "  KEEP ".
    for (const auto& f : c.formulas) out += "  " + FormulaCaption(f.name, f.description) + "\n";
  }
  return out;
}

// Opens with create mode, so tests can build files the library never made, with their own tables,
// rows and triggers.
void Exec(const fs::path& file, const char* sql) {
  Database db;
  ASSERT_TRUE(db.open(file, Database::OpenMode::kReadWriteCreate)) << db.error();
  ASSERT_TRUE(db.exec(sql)) << db.error();
}

// A library with the categories 趋势 (序号 1) and 能量 (序号 2).
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Create makes the file that the already constructed lib_ points at; categories can only be
    // added once it exists.
    ASSERT_TRUE(FormulaLibrary::Create(file_, &error)) << error;
    ASSERT_TRUE(lib_.AddCategory("趋势", 1)) << lib_.error();
    ASSERT_TRUE(lib_.AddCategory("能量", 2)) << lib_.error();
  }

  // The members depend on declaration order: file_ needs dir_, and lib_ is built on file_ before
  // SetUp creates the file.
  TempDir dir_;
  const fs::path file_ = dir_.path() / "Stock.Bin";
  FormulaLibrary lib_{file_};
};

// Captions join name and description with one blank, and the name is read back up to the first
// whitespace, which is why a name may not hold a blank.
TEST(FormulaCaption, NameAndDescriptionAndBack) {
  EXPECT_EQ(FormulaCaption("MA", "均线"), "MA 均线");
  EXPECT_EQ(FormulaCaption("MA", ""), "MA ");
  const struct {
    int line;
    const char* caption;
    const char* name;
  } rows[] = {
      {__LINE__, "MA 均线", "MA"},
      {__LINE__, "MA 均线 带 空格", "MA"},
      {__LINE__, "MA", "MA"},  // no blank: the whole caption
      {__LINE__, "均线\t", "均线"},
      {__LINE__, "MA ", "MA"},
      {__LINE__, " MA 均线", ""},  // up to the first blank, which is the first character
      {__LINE__, "", ""},
  };
  // Each row carries its own __LINE__, so a failure names the row rather than the loop.
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line);
    EXPECT_EQ(FormulaNameFromCaption(r.caption), r.name);
  }
}

TEST_F(LibraryTest, NamesAreStoredInUpperCaseAndFoundInAnyCase) {
  ASSERT_TRUE(lib_.Save("趋势", "ma", "均线", "M:MA(C,5);")) << lib_.error();
  // The name is trimmed and upper-cased while the Chinese letters are kept, so " 均线ab " is stored
  // as "均线AB"; an empty description is allowed.
  ASSERT_TRUE(lib_.Save("趋势", " 均线ab ", "", "X:C;")) << lib_.error();
  const struct {
    int line;
    const char* asked;
    const char* stored;
  } rows[] = {
      {__LINE__, "ma", "MA"},    {__LINE__, "Ma", "MA"},         {__LINE__, "MA", "MA"},
      {__LINE__, " ma\t", "MA"}, {__LINE__, "均线AB", "均线AB"}, {__LINE__, "均线aB", "均线AB"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.asked);
    LibraryFormula row;
    bool found = false;
    ASSERT_TRUE(lib_.Find(r.asked, &row, &found)) << lib_.error();
    ASSERT_TRUE(found);
    EXPECT_EQ(row.name, r.stored);
  }
  // Editing "ma" again edits the one row.
  ASSERT_TRUE(lib_.Save("趋势", "mA", "五日线", "M:MA(C,5);")) << lib_.error();
  // There is still one MA row, now with the new description, in its old place ahead of 均线AB.
  EXPECT_EQ(TreeText(lib_), "趋势\n  MA 五日线\n  均线AB \n能量\n");
  LibraryFormula row;
  bool found = false;
  ASSERT_TRUE(lib_.Find("ma", &row, &found));
  EXPECT_EQ(row.text, "M:MA(C,5);");
  EXPECT_EQ(row.category, "趋势");
  // Find succeeds on a missing name and reports the absence through found only; a false return is
  // kept for failures.
  ASSERT_TRUE(lib_.Find("MB", &row, &found));
  EXPECT_FALSE(found);
}

TEST_F(LibraryTest, SavingANameUnderAnotherCategoryMovesIt) {
  ASSERT_TRUE(lib_.Save("趋势", "OBVX", "旧", "A:C;"));
  ASSERT_TRUE(lib_.Save("趋势", "KEEP", "", "B:C;"));
  // Saving an existing name under another category moves that row instead of adding a second one.
  ASSERT_TRUE(lib_.Save("能量", "obvx", "新", "A:V;")) << lib_.error();
  EXPECT_EQ(TreeText(lib_), "趋势\n  KEEP \n能量\n  OBVX 新\n");
  Database db;
  ASSERT_TRUE(db.open(file_));
  // Queries the table directly, past the library: exactly one OBVX row is left, and its 类型 is 1.
  Statement st(db, "SELECT count(*), min(类型) FROM [公式库] WHERE 名称 = 'OBVX'");
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_EQ(st.int64(0), 1);
  EXPECT_EQ(st.int64(1), 1);
}

// Names are bound, never spliced: quotes and SQL in a name are its letters.
TEST_F(LibraryTest, NamesWithQuotesAreData) {
  ASSERT_TRUE(lib_.Save("趋势", "KEEP", "", "K:C;"));
  // Each name is saved, found, compared letter for letter and deleted; KEEP surviving in the final
  // tree shows that no name was run as SQL.
  for (const char* name : {"O'NEIL", "X');DELETE/**/FROM[公式库];--", "'", "A''B"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(lib_.Save("能量", name, "d'q", "T:C;")) << lib_.error();
    LibraryFormula row;
    bool found = false;
    ASSERT_TRUE(lib_.Find(name, &row, &found)) << lib_.error();
    ASSERT_TRUE(found);
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.description, "d'q");
    bool deleted = false;
    ASSERT_TRUE(lib_.Delete(name, &deleted)) << lib_.error();
    EXPECT_TRUE(deleted);
  }
  EXPECT_EQ(TreeText(lib_), "趋势\n  KEEP \n能量\n");
}

TEST_F(LibraryTest, DeletingAMissingNameChangesNothing) {
  ASSERT_TRUE(lib_.Save("趋势", "MA", "", "M:MA(C,5);"));
  const std::string before = Bytes(file_);
  // Preset to true, so the test sees Delete clear it for a missing name.
  bool deleted = true;
  ASSERT_TRUE(lib_.Delete("MB", &deleted)) << lib_.error();
  EXPECT_FALSE(deleted);
  // Byte equality shows that a delete of nothing writes nothing.
  EXPECT_EQ(Bytes(file_), before);
  ASSERT_TRUE(lib_.Delete("ma", &deleted));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(TreeText(lib_), "趋势\n能量\n");
}

// Refusals that need no file: the name decides.
TEST_F(LibraryTest, EmptyNamesAndNamesWithBlanksAreRefused) {
  ASSERT_TRUE(lib_.Save("趋势", "MA", "", "M:MA(C,5);"));
  const std::string before = Bytes(file_);
  LibraryFormula row;
  // Both flags start true, so the loop checks that each refusal sets them false.
  bool found = true, deleted = true;
  for (const char* name : {"", "   ", "\t\r\n"}) {
    SCOPED_TRACE(::testing::Message() << "'" << name << "'");
    EXPECT_FALSE(lib_.Save("趋势", name, "", "X:C;"));
    EXPECT_EQ(lib_.error(), "a formula needs a name");
    // Find and Delete refuse the blank names too, returning false rather than reporting them not
    // found.
    EXPECT_FALSE(lib_.Find(name, &row, &found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(lib_.Delete(name, &deleted));
    EXPECT_FALSE(deleted);
  }
  // The tree would take "MA" from the caption "MA X 说明" and delete MA.
  EXPECT_FALSE(lib_.Save("趋势", "ma x", "说明", "X:C;"));
  // The message shows the name as it would have been stored, trimmed and upper-cased.
  EXPECT_EQ(lib_.error(), "a formula name cannot hold a blank: 'MA X'");
  EXPECT_FALSE(lib_.Save("不存在", "NEW", "", "X:C;"));
  // An unknown category is not created, and the error carries the file's path.
  EXPECT_EQ(lib_.error(), file_.string() + ": no category '不存在'");
  // None of the refusals above wrote to the file.
  EXPECT_EQ(Bytes(file_), before);
}

TEST_F(LibraryTest, TheTreeShowsShownCategoriesBySerialAndFormulasInTableOrder) {
  // Categories with 分类 0 or 2 are left out of the tree. Shown ones sort by 序号 (10, 20, 30)
  // whatever their insertion order, and an empty one such as 二 still appears. Formulas keep
  // insertion order (B before A) whatever their 类型, and Z, whose category does not exist, appears
  // nowhere.
  Exec(file_,
       "DELETE FROM [公式分类];"
       "INSERT INTO [公式分类] VALUES ('三', 1, 30), ('隐藏', 0, 5), ('一', 1, 10), ('二', 1, 20), ('旧', 2, 1);"
       "INSERT INTO [公式库] VALUES ('B', 'b', 'B:C;', '一', 1), ('H', 'h', 'H:C;', '隐藏', 1),"
       " ('A', 'a', 'A:C;', '一', 0), ('C', 'c', 'C:C;', '三', 1), ('Z', 'z', 'Z:C;', '无此分类', 1);");
  EXPECT_EQ(TreeText(lib_), "一\n  B b\n  A a\n二\n三\n  C c\n");
  // A formula of a hidden category is still a formula: found, and moved
  // into sight by saving it under a shown one.
  LibraryFormula row;
  bool found = false;
  ASSERT_TRUE(lib_.Find("h", &row, &found));
  EXPECT_TRUE(found);
  EXPECT_EQ(row.category, "隐藏");
  // Saving H under 二 moves the one row, and 二 now shows it.
  ASSERT_TRUE(lib_.Save("二", "H", "h", "H:C;"));
  EXPECT_EQ(TreeText(lib_), "一\n  B b\n  A a\n二\n  H h\n三\n  C c\n");
}

// A file another tool made: lower-case names, no unique index, duplicates.
TEST(Library, RowsOfAForeignFileAreFoundIgnoringCaseAndEditedTogether) {
  TempDir dir;
  const fs::path file = dir.path() / "Stock.Bin";
  // The tables have no key, and the two rows differ only in case; the library must read such a
  // file as it is.
  Exec(file,
       "CREATE TABLE [公式分类] (名称, 分类, 序号);"
       "CREATE TABLE [公式库] (名称, 描述, 内容, 分类名称, 类型, 备注);"
       "INSERT INTO [公式分类] VALUES ('甲', 1, 1), ('乙', 1, 2);"
       "INSERT INTO [公式库] VALUES ('kd', 'x', 'old', '甲', 0, 'kept'), ('KD', 'y', 'old', '甲', 0, NULL);");
  FormulaLibrary lib(file);
  LibraryFormula row;
  bool found = false;
  ASSERT_TRUE(lib.Find("Kd", &row, &found)) << lib.error();
  EXPECT_TRUE(found);
  // One save updates both rows: each is moved to 乙, renamed KD and given the new description and
  // text.
  ASSERT_TRUE(lib.Save("乙", "kd", "新", "K:C;")) << lib.error();
  EXPECT_EQ(TreeText(lib), "甲\n乙\n  KD 新\n  KD 新\n");
  Database db;
  ASSERT_TRUE(db.open(file));
  // group_concat skips NULL, so "kept" alone shows that the first row's 备注 is unchanged and the
  // second's is still NULL.
  Statement st(db, "SELECT group_concat(备注) FROM [公式库]");
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_EQ(st.text(0), "kept");  // columns of others are left alone
}

// One transaction per save: a failure part way leaves no row changed. Two
// rows of one name (a file without the unique key) are edited by one
// statement; a trigger of the file's own refuses the second after the
// first has changed.
TEST(Library, AFailedSaveLeavesNothingHalfWritten) {
  TempDir dir;
  const fs::path file = dir.path() / "Stock.Bin";
  // RAISE(FAIL) keeps the changes its statement has already made, so the first row comes back only
  // if the library rolls back its own transaction; the byte comparison and the tree both check
  // that.
  Exec(file,
       "CREATE TABLE [公式分类] (名称, 分类, 序号);"
       "CREATE TABLE [公式库] (名称, 描述, 内容, 分类名称, 类型);"
       "INSERT INTO [公式分类] VALUES ('甲', 1, 1);"
       "INSERT INTO [公式库] VALUES ('KD', 'one', 'old', '甲', 0), ('KD', 'two', 'old', '甲', 0);"
       "CREATE TRIGGER refuse BEFORE UPDATE ON [公式库] WHEN old.描述 = 'two'"
       " BEGIN SELECT RAISE(FAIL, 'refused by the file'); END;");
  const std::string before = Bytes(file);
  FormulaLibrary lib(file);
  EXPECT_FALSE(lib.Save("甲", "KD", "new", "K:C;"));
  // The trigger's message reaches the caller behind the file's path.
  EXPECT_EQ(lib.error(), file.string() + ": refused by the file");
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(TreeText(lib), "甲\n  KD one\n  KD two\n");
}

// Files the library cannot use: each operation fails with the file's path
// and the engine's reason, and the file stays as it was.
TEST(Library, UnusableFilesAreNamedWithTheirReasonAndLeftAlone) {
  TempDir dir;
  const fs::path tableless = dir.path() / "tableless.Bin";
  Exec(tableless, "CREATE TABLE other (x); INSERT INTO other VALUES (1);");
  // The fixed seed 7 makes the damaged file the same on each run.
  std::string random(8192, '\0');
  std::mt19937 gen(7);
  for (char& c : random) c = static_cast<char>(gen());
  const fs::path damaged = dir.write("damaged.Bin", random);
  const fs::path locked = dir.path() / "locked.Bin";
  std::string error;
  ASSERT_TRUE(FormulaLibrary::Create(locked, &error)) << error;
  ASSERT_TRUE(FormulaLibrary(locked).AddCategory("甲", 1));
  Database holder;
  ASSERT_TRUE(holder.open(locked));
  // The exclusive transaction keeps every other connection out until the ROLLBACK after the loop.
  ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE")) << holder.error();
  const fs::path missing = dir.path() / "missing.Bin";

  const struct {
    int line;
    fs::path file;
    std::string reason;
  } rows[] = {
      {__LINE__, tableless, "no such table: 公式"},
      {__LINE__, damaged, "file is not a database"},
      {__LINE__, locked, "database is locked"},
      {__LINE__, missing, "no such file"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.file);
    const std::string before = Bytes(r.file);
    FormulaLibrary lib(r.file);
    // A short busy timeout makes the locked file fail quickly instead of waiting.
    lib.setBusyTimeout(20);
    const std::string prefix = r.file.string() + ": ";
    // Each operation must fail, with an error that starts with the file's path and contains the
    // engine's reason somewhere after it.
    auto check = [&](bool ok, const char* op) {
      SCOPED_TRACE(op);
      EXPECT_FALSE(ok);
      EXPECT_EQ(lib.error().substr(0, prefix.size()), prefix) << lib.error();
      EXPECT_NE(lib.error().find(r.reason), std::string::npos) << lib.error();
    };
    std::vector<LibraryCategory> tree;
    LibraryFormula row;
    bool found = false;
    check(lib.LoadTree(&tree), "LoadTree");
    check(lib.Find("MA", &row, &found), "Find");
    check(lib.Save("甲", "MA", "", "M:C;"), "Save");
    check(lib.Delete("MA"), "Delete");
    // AddCategory writes no formula, yet it too must leave the file untouched.
    check(lib.AddCategory("乙", 2), "AddCategory");
    EXPECT_EQ(Bytes(r.file), before);
    EXPECT_EQ(fs::exists(r.file), r.file != missing);  // never created here
  }
  ASSERT_TRUE(holder.exec("ROLLBACK"));
  FormulaLibrary released(locked);
  // Once the lock is gone the file reads as before, with its one category present and 乙 absent, so
  // the failed calls changed nothing.
  EXPECT_EQ(TreeText(released), "甲\n");
}

TEST(Library, CreateRefusesAFileThatExists) {
  TempDir dir;
  // The file exists but is empty; Create still refuses it and leaves it at zero bytes.
  const fs::path file = dir.write("Stock.Bin", "");
  std::string error;
  EXPECT_FALSE(FormulaLibrary::Create(file, &error));
  EXPECT_EQ(error, file.string() + ": exists already");
  EXPECT_EQ(fs::file_size(file), 0u);
}

// A text longer than a formula file may be is refused both ways: a damaged
// file cannot make a read allocate it, and a save of it writes nothing.
TEST_F(LibraryTest, TextsLongerThanAFormulaFileAreRefused) {
  // One byte past the limit is enough for the save to be refused.
  const std::string huge(kMaxFormulaFileBytes + 1, 'x');
  EXPECT_FALSE(lib_.Save("趋势", "BIG", "", huge));
  EXPECT_NE(lib_.error().find("too big"), std::string::npos) << lib_.error();
  // Inserted directly, so the library only ever reads the oversized text and never writes it.
  Exec(file_, "INSERT INTO [公式库] VALUES ('BIG', 'b', zeroblob(4194305), '趋势', 1);");
  // The tree still lists the row; only Find, which reads the text, refuses it.
  EXPECT_EQ(TreeText(lib_), "趋势\n  BIG b\n能量\n");
  LibraryFormula row;
  bool found = false;
  EXPECT_FALSE(lib_.Find("BIG", &row, &found));
  EXPECT_NE(lib_.error().find("too big"), std::string::npos) << lib_.error();
}

// ---- the default library ----

// The daily sample file: date,open,high,low,close,volume,amount per line,
// up to its closing source line.
testing::Bars SampleBars() {
  // Numbers are read as doubles separated by commas. A line gives a bar only when all seven are
  // found, so lines with fewer numbers, such as the closing source line, are skipped.
  testing::Bars b;
  std::ifstream in(std::string(TESSALY_TEST_DATA) + "/sample/DayData/000001.TXT", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    double f[7];
    std::istringstream s(line);
    int n = 0;
    char comma = ',';
    while (n < 7 && comma == ',' && s >> f[n]) {
      ++n;
      // A number not followed by a comma, or the end of the line, stops the reading of that line.
      if (!(s >> comma)) comma = 0;
    }
    if (n != 7) continue;
    b.date.push_back(f[0]);
    // Daily bars carry no time of day, so time is 0 on each.
    b.time.push_back(0);
    b.open.push_back(f[1]);
    b.high.push_back(f[2]);
    b.low.push_back(f[3]);
    b.close.push_back(f[4]);
    b.vol.push_back(f[5]);
    b.amount.push_back(f[6]);
  }
  return b;
}

TEST(DefaultLibrary, EveryFormulaTranslatesAndRunsOnTheSampleData) {
  TempDir dir;
  const fs::path file = dir.path() / "Stock.Bin";
  std::string error;
  ASSERT_TRUE(BuildLibraryFromSource(std::string(TESSALY_TEST_DATA) + "/library", file, &error)) << error;
  FormulaLibrary lib(file);
  std::vector<LibraryCategory> tree;
  ASSERT_TRUE(lib.LoadTree(&tree)) << lib.error();
  std::string categories;
  for (const auto& c : tree) categories += c.name + " ";
  EXPECT_EQ(categories, "趋势 超买超卖 能量 成交量 自定义 ");

  const testing::Bars bars = SampleBars();
  // Guards against a sample file that failed to open or parse, which would give no bars.
  ASSERT_GT(bars.close.size(), 7000u);
  int formulas = 0;
  for (const auto& c : tree) {
    EXPECT_FALSE(c.formulas.empty()) << c.name;
    for (const auto& f : c.formulas) {
      SCOPED_TRACE(c.name + "/" + f.name);
      ++formulas;
      EXPECT_FALSE(f.description.empty());
      LibraryFormula row;
      bool found = false;
      ASSERT_TRUE(lib.Find(f.name, &row, &found)) << lib.error();
      ASSERT_TRUE(found);
      TGS gs;
      ASSERT_TRUE(FeedBars(gs, ColumnsOf(bars))) << gs.FErrorString;
      ASSERT_TRUE(gs.SetProgText(row.text, "")) << gs.FErrorString;
      // Each formula runs on its own fresh TGS fed with the same bars, so no formula's outputs
      // reach another.
      ASSERT_TRUE(RunOverBars(gs, WindowTitle{"000001", "平安银行", "日线"}, "")) << gs.FErrorString;
      // Each output line that is a series holds a number on the last bar.
      int series = 0;
      for (const std::string& entry : gs.LineName) {
        // Only entries that begin with "syline=" are output lines. The name sits between that
        // prefix and "::", so "syline=l::colorred" gives "l".
        if (entry.rfind("syline=", 0) != 0) continue;
        const std::string name = entry.substr(7, entry.find("::") - 7);
        const Tbian* s = gs.check(name);
        if (s == nullptr) continue;  // a constant line
        ++series;
        // A series output spans every bar.
        ASSERT_EQ(s->len, static_cast<int>(bars.close.size())) << name;
        const double last = s->value[s->len - 1];
        EXPECT_TRUE(std::isfinite(last) && !IsEmptyValue(last)) << name;
      }
      // Each formula must draw at least one series, not only constants.
      EXPECT_GT(series, 0);
    }
  }
  EXPECT_GE(formulas, 10);
}

TEST(DefaultLibrary, SourceMistakesNameTheirFile) {
  const struct {
    int line;
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;  // after the source folder
  } rows[] = {
      {__LINE__,
       {{"categories.txt", "甲\n"}, {"甲/A.txt", "A:C;"}, {"乙/B.txt", "B:C;"}},
       "/乙: a formula folder categories.txt does not list"},
      {__LINE__,
       {{"categories.txt", "# comment\n甲\n乙\n"}, {"甲/A.txt", "A:C;"}},
       "/乙: no folder for the listed category"},
      {__LINE__,
       {{"categories.txt", "甲\n"}, {"甲/A.txt", "TECHNAME:=B;\nA:C;"}},
       "/甲/A.txt: TECHNAME B is not the file's name"},
      {__LINE__,
       {{"categories.txt", "甲\n乙\n"}, {"甲/A.txt", "A:C;"}, {"乙/a.txt", "A:C;"}},
       "/乙/a.txt: a formula named A is there already"},
      {__LINE__,
       {{"categories.txt", "甲\n"}, {"甲/A B.txt", "A:C;"}},
       "/甲/A B.txt: a formula name cannot hold a blank: 'A B'"},
      {__LINE__, {{"categories.txt", "甲\n"}, {"甲/A.txt", "A:\xff;"}}, "/甲/A.txt: not UTF-8 text"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line);
    TempDir dir;
    // Files are written under src/, and the row checks the error text that follows the src
    // folder's path.
    for (const auto& [path, text] : r.files) dir.write("src/" + path, text);
    std::string error;
    EXPECT_FALSE(BuildLibraryFromSource(dir.path() / "src", dir.path() / "Stock.Bin", &error));
    EXPECT_EQ(error, (dir.path() / "src").string() + r.error);
  }
}

TEST(DefaultLibrary, TextsKeepTheirLinesJoinedByCrLfAndTitlesBecomeDescriptions) {
  TempDir dir;
  // categories.txt starts with a UTF-8 byte-order mark and ends its line with CRLF, yet the
  // category read is plain 甲.
  dir.write("src/categories.txt", "\xEF\xBB\xBF甲\r\n");
  dir.write("src/甲/mine.txt", "TECHNAME:=MINE;\n techtitle := 我的 公式 ;\nM:MA(C,5);\n\n");
  dir.write("src/甲/NOTITLE.txt", "X:C;");
  std::string error;
  ASSERT_TRUE(BuildLibraryFromSource(dir.path() / "src", dir.path() / "Stock.Bin", &error)) << error;
  FormulaLibrary lib(dir.path() / "Stock.Bin");
  // TECHNAME gives the stored name MINE, accepted for mine.txt since case is ignored. The trimmed
  // techtitle, inner blank kept, becomes the description, and NOTITLE has an empty one.
  EXPECT_EQ(TreeText(lib), "甲\n  NOTITLE \n  MINE 我的 公式\n");
  LibraryFormula row;
  bool found = false;
  ASSERT_TRUE(lib.Find("mine", &row, &found));
  // Lines are joined with CRLF, the leading blanks of a line are kept, and the trailing empty
  // lines are dropped.
  EXPECT_EQ(row.text, "TECHNAME:=MINE;\r\n techtitle := 我的 公式 ;\r\nM:MA(C,5);");
}

}  // namespace
}  // namespace tessaly
