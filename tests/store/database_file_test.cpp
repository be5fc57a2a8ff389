#include "common/other_program.h"
#include "common/test_directory.h"
#include "delivered_database.h"
#include "store/cursor.h"
#include "store/database.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

using store::Cursor;
using store::Database;
using testing_support::OtherProgram;
using testing_support::TestDirectory;

TEST(Database, OpenWithoutCreateNeverMakesAFile) {
    TestDirectory dir;
    Database db;
    EXPECT_FALSE(db.Open(dir.file("cysj.db").string()));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.file("cysj.db")));

    EXPECT_TRUE(db.Open(dir.file("cysj.db").string(), true));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.file("cysj.db")));
}

TEST(Database, InMemoryOnlyWhenCreating) {
    Database db;
    EXPECT_FALSE(db.Open(""));
    EXPECT_FALSE(db.Open(":MEMORY:"));
    EXPECT_TRUE(db.Open(":Memory:", true));
    EXPECT_TRUE(db.Open("", true));
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.Close()) << "closing a closed database is not a failure";
}

// A step that could not read must never look like one that found nothing.
TEST(Database, AStepTheEngineRefusesIsCountedNotTakenForNothingFound) {
    TestDirectory dir;
    ASSERT_TRUE(data::createDatabase(
        "CREATE TABLE t (a TEXT, n INTEGER); INSERT INTO t VALUES ('x', 99999999999);",
        dir.file("t.db")));
    Database db;
    db.SetBusyTimeout(20);
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    Cursor table;
    ASSERT_TRUE(table.Open("t", db));

    store::FaultWatch nothingFound(db.Faults());
    EXPECT_FALSE(table.FindFirst({{"a", std::string("y")}}));
    EXPECT_FALSE(nothingFound.failed());
    ASSERT_TRUE(table.FindFirst({{"a", std::string("x")}}));
    EXPECT_EQ(table.ReadInt("n"), 99999999999LL) << "numbers are read in 64 bits";

    {
        OtherProgram backup(dir.file("t.db"), OtherProgram::Hold::Everything);
        store::FaultWatch busy(db.Faults());
        EXPECT_FALSE(table.FindFirst({{"a", std::string("x")}}));
        EXPECT_TRUE(busy.failed());
        store::FaultWatch walk(db.Faults());
        int visited = 0;
        table.ForEachRecord([&] { ++visited; });
        EXPECT_EQ(visited, 0);
        EXPECT_TRUE(walk.failed());
        store::FaultWatch write(db.Faults());
        EXPECT_FALSE(db.BeginWriteTransaction());
        EXPECT_TRUE(write.failed());
    }
    EXPECT_FALSE(db.Damaged()) << "a busy file is not a damaged one";
    store::FaultWatch after(db.Faults());
    EXPECT_TRUE(table.FindFirst({{"a", std::string("x")}}));
    EXPECT_FALSE(after.failed());

    // A file that cannot be opened is a failure too.
    store::FaultWatch missing(db.Faults());
    EXPECT_FALSE(db.Open(dir.file("gone.db").string()));
    EXPECT_TRUE(missing.failed());
}

TEST(Database, AFileFoundDamagedTakesNoMoreWrites) {
    TestDirectory dir;
    std::string script = "CREATE TABLE kept (a INTEGER); CREATE TABLE hurt (a INTEGER);"
                         "INSERT INTO kept VALUES (1); INSERT INTO hurt VALUES (1);";
    ASSERT_TRUE(data::createDatabase(script, dir.file("t.db")));
    testing_support::damageTable(dir.file("t.db"), "hurt");
    const std::string damaged = testing_support::fileBytes(dir.file("t.db"));

    Database db;
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    Cursor kept, hurt;
    ASSERT_TRUE(kept.Open("kept", db));
    ASSERT_TRUE(hurt.Open("hurt", db));
    ASSERT_TRUE(kept.First()) << "the sound table reads before the damage is met";
    EXPECT_FALSE(db.Damaged());
    EXPECT_EQ(hurt.RecordCount(), 0);
    EXPECT_TRUE(db.Damaged());

    // Not even the sound table is written now, and the damage outlives a reopening.
    EXPECT_FALSE(db.BeginTransaction());
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    ASSERT_TRUE(kept.Open("kept", db));
    ASSERT_TRUE(kept.First());
    EXPECT_TRUE(kept.BeginAdd());
    kept.Write("a", 2);
    EXPECT_FALSE(kept.Commit());
    EXPECT_FALSE(kept.Delete());
    EXPECT_FALSE(kept.DeleteWhere({{"a", 1}}));
    EXPECT_TRUE(db.Damaged());
    db.Close();
    EXPECT_TRUE(testing_support::fileBytes(dir.file("t.db")) == damaged) << "the file was written";
}

// Write-ahead logging keeps no count in the file: none is given.
// A file is shared with other programs, which write it with SQL of their own: their commits count
// too, and a real number written into a whole-number column stays real, as the engine keeps it.
TEST(Database, AnotherProgramsCommitCountsAndARealStaysReal) {
    TestDirectory dir;
    ASSERT_TRUE(data::createDatabase("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);",
                                     dir.file("t.db")));
    Database db;
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    const auto start = db.CommitCount();
    ASSERT_TRUE(start.has_value());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("t.db").string().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE t SET a = a + 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(db.CommitCount(), *start + 1);

    Cursor table;
    ASSERT_TRUE(table.Open("t", db));
    ASSERT_TRUE(table.BeginAdd() && table.Write("a", 2.5f) && table.Commit());
    ASSERT_TRUE(table.GoTo(2));
    EXPECT_EQ(table.ReadText("a"), "2.5");
    EXPECT_EQ(table.ReadInt("a"), 2);
}

TEST(Database, AFileInWriteAheadLoggingGivesNoCommitCount) {
    TestDirectory dir;
    ASSERT_TRUE(data::createDatabase("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);",
                                     dir.file("t.db")));
    Database db;
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    ASSERT_TRUE(db.CommitCount().has_value());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("t.db").string().c_str(), &other), SQLITE_OK);
    const auto otherRuns = [&](const char* sql) {
        return sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    ASSERT_TRUE(otherRuns("PRAGMA journal_mode = WAL"));
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    EXPECT_EQ(db.CommitCount(), std::nullopt);
    sqlite3_close(other);
}

// The handlers close and open the database at every action; the engine's connection is kept
// aside in between, but never for a file that is no longer the one it was opened on.
TEST(Database, OpeningAgainReadsTheFileAsItIsNow) {
    TestDirectory dir;
    const auto make = [&](const std::string& name, int value) {
        return data::createDatabase("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (" +
                                        std::to_string(value) + ");",
                                    dir.file(name));
    };
    ASSERT_TRUE(make("t.db", 1));
    Database db;
    Cursor table;
    const auto firstValue = [&] {
        return db.Open(dir.file("t.db").string()) && table.Open("t", db) && table.First()
                   ? table.ReadInt("a")
                   : -1;
    };
    EXPECT_EQ(firstValue(), 1);
    ASSERT_TRUE(db.Close());

    // Another file put in its place, as a restore from a backup does.
    ASSERT_TRUE(make("new.db", 2));
    std::filesystem::rename(dir.file("new.db"), dir.file("t.db"));
    EXPECT_EQ(firstValue(), 2);

    // A transaction left open is rolled back by the close, not kept for the next open.
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(table.BeginAdd() && table.Write("a", 3) && table.Commit());
    ASSERT_TRUE(db.Close());
    EXPECT_FALSE(table.IsOpen());
    ASSERT_TRUE(db.Open(dir.file("t.db").string()));
    ASSERT_TRUE(table.Open("t", db));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_FALSE(db.InTransaction());

    // Changes by another program are read, however the connection was kept.
    ASSERT_TRUE(db.Close());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("t.db").string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "UPDATE t SET a = 4", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(firstValue(), 4);

    // A file gone is not opened, nor created.
    ASSERT_TRUE(db.Close());
    std::filesystem::remove(dir.file("t.db"));
    EXPECT_FALSE(db.Open(dir.file("t.db").string()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.db")));
}

// Statements are kept for their next use between actions, and a kept one must neither hold the
// file nor remember the values of its last run.
TEST(Database, KeptStatementsHoldNoLockAndNoValues) {
    TestDirectory dir;
    ASSERT_TRUE(data::createDatabase(
        "CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x'), (2, 'y'), (3, 'x');",
        dir.file("t.db")));
    Database db;
    Cursor table;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("t.db").string().c_str(), &other), SQLITE_OK);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(db.Open(dir.file("t.db").string()));
        ASSERT_TRUE(table.Open("t", db));
        ASSERT_TRUE(table.FindFirst({{"b", "x"}})) << round; // stops after the first of two
        EXPECT_EQ(table.ReadInt("a"), 1);
        EXPECT_FALSE(table.FindFirst({{"b", "z"}}));
        int visited = 0;
        table.ForEachWhere({{"b", "y"}}, [&] { ++visited; });
        EXPECT_EQ(visited, 1);
        // Nothing this program ran stands in another program's way, before or after the close.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(db.Close());
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3_close(other);
}

} // namespace
