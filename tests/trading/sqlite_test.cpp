// The SQLite helpers: transactions that undo themselves, creation that
// leaves no half-made schema and deletes nothing, busy failures told apart,
// and values that travel only as parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST_F(SqliteTest, FailedCreationDeletesNothingAndTheNextCallFinishesIt) {
  const fs::path other = dir_ / "u.db";
  std::string error;
  bool created = true;
  EXPECT_FALSE(CreateDatabaseFile(other, "create table a (x); create tabel b (y);", &error, &created));
  EXPECT_EQ(error, "near \"tabel\": syntax error");
  EXPECT_FALSE(created);
  // What is left is an empty database, never half a schema; the next call
  // gives it the schema.
  ASSERT_TRUE(CreateDatabaseFile(other, "create table a (x); create table b (y);", &error, &created)) << error;
  EXPECT_TRUE(created);
  ASSERT_TRUE(CreateDatabaseFile(other, "create table c (z);", &error, &created));
  EXPECT_FALSE(created);  // a file with a schema is left as it is
  Database db;
  ASSERT_TRUE(db.open(other));
  Statement st(db, "select group_concat(name) from sqlite_master");
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_EQ(st.text(0), "a,b");
}

TEST_F(SqliteTest, CreationNeverTouchesAnotherConnectionsFile) {
  // Another connection made the file and is writing its schema and a row:
  // the call waits for it, and when the lock outlasts the wait it fails,
  // leaving that connection's file and its -journal alone.
  const fs::path shared = dir_ / "s.db";
  Database other;
  ASSERT_TRUE(other.open(shared, Database::OpenMode::kReadWriteCreate));
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE; create table t (a); insert into t values ('kept');"));
  ASSERT_TRUE(fs::exists(dir_ / "s.db-journal"));
  std::string error;
  bool created = true;
  EXPECT_FALSE(CreateDatabaseFile(shared, "create table t (a);", &error, &created, 20));
  EXPECT_EQ(error, "database is locked");
  EXPECT_FALSE(created);
  EXPECT_TRUE(fs::exists(dir_ / "s.db-journal"));
  ASSERT_TRUE(other.exec("COMMIT"));

  // Once the other is done the call finds its schema and adds nothing.
  ASSERT_TRUE(CreateDatabaseFile(shared, "create table t (a);", &error, &created, 20)) << error;
  EXPECT_FALSE(created);
  Statement st(other, "select group_concat(a) from t");
  ASSERT_EQ(st.step(), Statement::StepResult::kRow);
  EXPECT_EQ(st.text(0), "kept");
}

TEST_F(SqliteTest, EmptyFileGetsTheSchema) {
  // A zero-byte file (an interrupted copy) is an empty database.
  const fs::path empty = dir_ / "e.db";
  { std::ofstream touch(empty); }
  std::string error;
  bool created = false;
  ASSERT_TRUE(CreateDatabaseFile(empty, "create table t (a);", &error, &created)) << error;
  EXPECT_TRUE(created);
  Database db;
  ASSERT_TRUE(db.open(empty));
  Statement st(db, "select count(*) from t");
  EXPECT_EQ(st.step(), Statement::StepResult::kRow);
}

TEST_F(SqliteTest, BusyIsToldApartFromOtherFailures) {
  Database a, b;
  ASSERT_TRUE(a.open(file_));
  ASSERT_TRUE(b.open(file_));
  b.setBusyTimeout(0);
  ASSERT_TRUE(a.exec("BEGIN IMMEDIATE"));
  {
    Transaction tx(b);
    EXPECT_FALSE(tx.begin());
  }
  EXPECT_TRUE(b.busy());
  EXPECT_EQ(b.error(), "database is locked");
  ASSERT_TRUE(a.exec("ROLLBACK"));
  {
    // The rollback of a failed transaction keeps the failing statement's code.
    Transaction tx(b);
    ASSERT_TRUE(tx.begin());
    EXPECT_FALSE(b.exec("insert into nowhere values (1)"));
  }
  EXPECT_FALSE(b.busy());
  EXPECT_EQ(b.error(), "no such table: nowhere");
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
