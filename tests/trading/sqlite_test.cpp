// The SQLite helpers: transactions that undo themselves, creation that
// leaves no half-made file, and values that travel only as parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/sqlite.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDatabaseFile(file_, "create table t (a TEXT, b NUMERIC);", nullptr));
  }

  int64_t Count() {
    Database db;
    EXPECT_TRUE(db.open(file_));
    Statement st(db, "select count(*) from t");
    EXPECT_EQ(st.step(), Statement::StepResult::kRow);
    return st.int64(0);
  }

  tessaly::testing::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  const fs::path file_ = dir_ / "t.db";
};

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
  {
    Database db;
    ASSERT_TRUE(db.open(file_));
    Transaction tx(db);
    ASSERT_TRUE(tx.begin());
    ASSERT_TRUE(db.exec("insert into t values ('x', 1)"));
    Statement bad(db, "insert into nowhere values (1)");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(db.error(), "no such table: nowhere");
  }
  EXPECT_EQ(Count(), 0);
  {
    Database db;
    ASSERT_TRUE(db.open(file_));
    Transaction tx(db);
    ASSERT_TRUE(tx.begin());
    ASSERT_TRUE(db.exec("insert into t values ('x', 1)"));
    ASSERT_TRUE(tx.commit());
  }
  EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteTest, FailedCreationLeavesNoFile) {
  const fs::path other = dir_ / "u.db";
  std::string error;
  bool created = true;
  EXPECT_FALSE(CreateDatabaseFile(other, "create table a (x); create tabel b (y);", &error, &created));
  EXPECT_EQ(error, "near \"tabel\": syntax error");
  EXPECT_FALSE(created);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_FALSE(fs::exists(dir_ / "u.db-journal"));
}

TEST_F(SqliteTest, BoundValuesKeepEveryCharacter) {
  Database db;
  ASSERT_TRUE(db.open(file_));
  const std::string odd = std::string("a\"b'c;--") + '\0' + "d";
  {
    Statement ins(db, "insert into t values (?1, ?2)");
    ASSERT_TRUE(ins.bind(1, odd));
    ASSERT_TRUE(ins.bind(2, std::string("12.5000")));
    ASSERT_TRUE(ins.run());
    ASSERT_TRUE(ins.reset());
    ASSERT_TRUE(ins.bindNull(1));
    ASSERT_TRUE(ins.bind(2, int64_t{7}));
    ASSERT_TRUE(ins.run());
  }
  Statement st(db, "select A as Name, typeof(b), b from t where a = ?1 or a is null order by rowid");
  ASSERT_TRUE(st.bind(1, odd));
  EXPECT_EQ(st.columnIndex("name"), 0);
  EXPECT_EQ(st.columnIndex("nam"), -1);
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_EQ(st.text("NAME"), odd);
  EXPECT_EQ(st.text(1), "real");  // the NUMERIC column converted the text
  EXPECT_EQ(st.text(2), "12.5");
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_TRUE(st.isNull(0));
  EXPECT_EQ(st.text(0), "");
  EXPECT_EQ(st.step(), Statement::StepResult::kDone);
}

}  // namespace
}  // namespace tessaly
