/*
 * Runs the same Database checks on both engines; each test instance builds its data through
 * EngineData from a setup script and opens connections from it. The tests establish that closing
 * or reopening a Database makes its cursors unusable, that transactions need an open database and
 * do not nest, that a rollback restores the records, and how CommitCount grows with commits from
 * any connection.
 */
#include "store/both_engines.h"
#include "store/cursor.h"
#include "store/database.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using store::Cursor;
using store::Database;
using testing_support::EngineData;

using DatabaseTest = ::testing::TestWithParam<store::Engine>;

TEST_P(DatabaseTest, ClosingOrReopeningTheDatabaseClosesItsCursors) {
    const EngineData data(GetParam(), "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (7);");
    Database db;
    ASSERT_TRUE(data.open(db));
    Cursor first, second;
    ASSERT_TRUE(first.Open("t", db));
    ASSERT_TRUE(first.First());
    ASSERT_TRUE(db.Close());
    // A closed cursor answers with zeros instead of failing: no records, position 0, and 0 for any
    // field.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(first.RecordCount(), 0);
    EXPECT_EQ(first.Position(), 0);
    EXPECT_EQ(first.ReadInt("a"), 0);

    // The next handler opens both again.
    ASSERT_TRUE(data.open(db));
    ASSERT_TRUE(first.Open("t", db));
    ASSERT_TRUE(second.Open("t", db));
    // Opening the same Database again while cursors are open closes them, just as Close does.
    ASSERT_TRUE(data.open(db));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
}

TEST_P(DatabaseTest, TransactionsNeedAnOpenDatabase) {
    Database db;
    EXPECT_FALSE(db.BeginTransaction());
    EXPECT_FALSE(db.CommitTransaction());
    EXPECT_FALSE(db.RollbackTransaction());
    const EngineData data(GetParam(), "CREATE TABLE t (a INTEGER);");
    ASSERT_TRUE(data.open(db));
    // CommitTransaction without a BeginTransaction fails even on an open database.
    EXPECT_FALSE(db.CommitTransaction()) << "nothing to commit";
    EXPECT_TRUE(db.BeginTransaction());
    EXPECT_FALSE(db.BeginTransaction()) << "transactions do not nest";
    EXPECT_TRUE(db.CommitTransaction());
}

TEST_P(DatabaseTest, RollbackUndoesEveryChangeSinceBegin) {
    const EngineData data(GetParam(), "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2);");
    Database db;
    ASSERT_TRUE(data.open(db));
    Cursor table;
    ASSERT_TRUE(table.Open("t", db));
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(table.First());
    ASSERT_TRUE(table.Delete());
    ASSERT_TRUE(table.BeginAdd());
    ASSERT_TRUE(table.Write("a", 3));
    ASSERT_TRUE(table.Commit());
    ASSERT_TRUE(db.RollbackTransaction());

    // The cursor is opened again so its records are read afresh after the rollback, which brings
    // back record 1 and drops the added 3.
    ASSERT_TRUE(table.Open("t", db));
    ASSERT_EQ(table.RecordCount(), 2);
    ASSERT_TRUE(table.First());
    EXPECT_EQ(table.ReadInt("a"), 1);
}

// The records screen trusts the count to tell whether anything but its own deletion changed the
// file since it listed the orders.
TEST_P(DatabaseTest, EveryCommitOfAnyConnectionAddsOneToTheCommitCount) {
    const EngineData data(GetParam(), "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);");
    Database db;
    EXPECT_EQ(db.CommitCount(), std::nullopt) << "nothing is open";
    ASSERT_TRUE(data.open(db));
    const auto start = db.CommitCount();
    ASSERT_TRUE(start.has_value());

    Cursor table;
    ASSERT_TRUE(table.Open("t", db));
    ASSERT_TRUE(table.BeginAdd() && table.Write("a", 2) && table.Commit());
    // A single commit through a cursor, outside any transaction, adds exactly one.
    EXPECT_EQ(db.CommitCount(), *start + 1);

    // Another counter's commit: through a connection of its own.
    {
        Database counter;
        ASSERT_TRUE(data.open(counter));
        Cursor theirs;
        ASSERT_TRUE(theirs.Open("t", counter));
        ASSERT_TRUE(theirs.First() && theirs.BeginEdit() && theirs.Write("a", 5) &&
                    theirs.Commit());
    }
    // The second connection's commit, made and closed inside the block, is also seen in db's
    // count.
    EXPECT_EQ(db.CommitCount(), *start + 2);

    // Inside a write transaction, the count before it; the whole transaction adds one.
    ASSERT_TRUE(db.BeginWriteTransaction());
    ASSERT_TRUE(table.First() && table.Delete());
    ASSERT_TRUE(table.BeginAdd() && table.Write("a", 9) && table.Commit());
    // A delete and an add inside the write transaction leave the count at start + 2 until
    // CommitTransaction, which adds one for both together.
    EXPECT_EQ(db.CommitCount(), *start + 2);
    ASSERT_TRUE(db.CommitTransaction());
    EXPECT_EQ(db.CommitCount(), *start + 3);

    ASSERT_TRUE(db.BeginWriteTransaction());
    ASSERT_TRUE(table.First() && table.Delete());
    ASSERT_TRUE(db.RollbackTransaction());
    // A read through another connection after the rollback still leaves the count at start + 3.
    ASSERT_TRUE(data.runElsewhere("SELECT count(*) FROM t"));
    EXPECT_EQ(db.CommitCount(), *start + 3) << "neither a rollback nor a read counts";
}

INSTANTIATE_TEST_SUITE_P(BothEngines, DatabaseTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
