/*
 * Checks store::Cursor's promises on both engines through one fixture: every case gets a fresh
 * database holding 菜单 with three rows and the empty 空表, a Database opened on it, and the cursor
 * menu opened on 菜单. Positions run from 0, before the first record, to record count + 1, after the
 * last, and reads off a record give empty values and report failure through the optional flag.
 * Writes go through BeginEdit or BeginAdd, then Write and Commit, and storedKind checks through a
 * separate connection what the engine really keeps.
 */
#include "store/both_engines.h"
#include "store/cursor.h"
#include "store/database.h"
#include "store/record_reader.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using store::Cursor;
using store::Database;
using testing_support::EngineData;

// Outside GBK, so the cursor neither stores nor reads it as text.
constexpr char kEmoji[] = "\xF0\x9F\x98\x80"; // U+1F600, four bytes in UTF-8

class CursorTest : public ::testing::TestWithParam<store::Engine> {
protected:
    void SetUp() override {
        // The data is built in place for each case because EngineData cannot be copied; the
        // default on 备注 lets cases see what an unwritten column gets.
        data.emplace(GetParam(),
                     "CREATE TABLE 菜单 (名称 TEXT, Qty INTEGER, 备注 TEXT DEFAULT '默认');"
                     "INSERT INTO 菜单 VALUES ('米饭', 1, 'a'), ('面条', 2, 'b'), ('饺子', 3, 'c');"
                     "CREATE TABLE 空表 (名称 TEXT);");
        // A fatal failure here skips the case's body, so every body may take db and menu as open.
        ASSERT_TRUE(data->open(db));
        ASSERT_TRUE(menu.Open("菜单", db));
    }

    // What the engine holds, asked through a connection of its own.
    std::string storedType(const std::string& where, const char* column) {
        return data->storedKind("菜单", column, where);
    }

    // optional because the engine comes from GetParam, known only in SetUp; declared before db and
    // menu, it is destroyed after them.
    std::optional<EngineData> data;
    Database db;
    Cursor menu;
};

TEST_P(CursorTest, OpeningAMissingTableLeavesTheCursorClosed) {
    Cursor table;
    // After a failed Open the count is 0 and every move and read gives its empty default.
    EXPECT_FALSE(table.Open("没有", db));
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_FALSE(table.First());
    EXPECT_EQ(table.ReadText("名称"), "");
    EXPECT_EQ(table.ReadInt(1), 0);

    // An empty name or a closed database leaves an open cursor as it was.
    EXPECT_FALSE(menu.Open("", db));
    EXPECT_TRUE(menu.IsOpen());
    Database closed;
    // The failed Open on a closed Database keeps menu on 菜单: the count stays 3, not 空表's 0.
    EXPECT_FALSE(menu.Open("空表", closed));
    EXPECT_EQ(menu.RecordCount(), 3);
}

TEST_P(CursorTest, PositionsAtBothEnds) {
    EXPECT_EQ(menu.Position(), 0) << "a fresh cursor stands before the first record";
    EXPECT_EQ(menu.RecordCount(), 3);
    EXPECT_TRUE(menu.First());
    // Skip(0) gives false though it stays on record 1; Skip(-1) gives false because it lands on 0,
    // before the first record.
    EXPECT_FALSE(menu.Skip(0));
    EXPECT_EQ(menu.Position(), 1);
    EXPECT_FALSE(menu.Skip(-1));
    EXPECT_EQ(menu.Position(), 0);
    EXPECT_TRUE(menu.GoTo(3));
    // From 3 one step goes past the last record to 4 = count + 1; Skip(-2) then comes back to
    // record 2, 面条.
    EXPECT_FALSE(menu.Skip());
    EXPECT_EQ(menu.Position(), 4);
    EXPECT_TRUE(menu.Skip(-2));
    EXPECT_EQ(menu.ReadText("名称"), "面条");
    // Targets out of range are clamped: GoTo(-5) leaves 0, and Skip(2147483647) stops at 4.
    EXPECT_FALSE(menu.GoTo(-5));
    EXPECT_EQ(menu.Position(), 0);
    EXPECT_FALSE(menu.Skip(2147483647)) << "no overflow past the end";
    EXPECT_EQ(menu.Position(), 4);

    Cursor empty;
    ASSERT_TRUE(empty.Open("空表", db));
    EXPECT_FALSE(empty.First());
    // With no records the end position is 0 + 1 = 1.
    EXPECT_EQ(empty.Position(), 1) << "record count + 1";
}

TEST_P(CursorTest, ReadingOffARecordGivesEmptyAndReportsFailure) {
    bool ok = true;
    // A fresh cursor stands at 0, so this read fails; ok is set true beforehand to show that the
    // read itself sets it false.
    EXPECT_EQ(menu.ReadText("名称", &ok), "");
    EXPECT_FALSE(ok);
    menu.GoTo(4);
    ok = true;
    EXPECT_EQ(menu.ReadInt("Qty", &ok), 0);
    EXPECT_FALSE(ok);
    menu.First();
    EXPECT_EQ(menu.ReadInt("Qty", &ok), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(menu.ReadText("不存在", &ok), "");
    EXPECT_FALSE(ok);
    // Field numbers start at 1, so 0 and 4, one past the three columns, both read empty.
    EXPECT_EQ(menu.ReadText(0, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(menu.ReadText(4), "");
}

TEST_P(CursorTest, FieldsByNameIgnoreAsciiCaseAndByNumberFromOne) {
    ASSERT_TRUE(menu.GoTo(2));
    // ASCII letters compare without case, so qty and QTY both find Qty.
    EXPECT_EQ(menu.ReadInt("qty"), 2);
    EXPECT_EQ(menu.ReadInt("QTY"), 2);
    // By number, 1 is 名称 and 3 is 备注, in the table's column order.
    EXPECT_EQ(menu.ReadText(1), "面条");
    EXPECT_EQ(menu.ReadText(3), "b");
    EXPECT_EQ(menu.ReadText("名 称"), "") << "Chinese names match byte for byte";
}

TEST_P(CursorTest, ReadsConvertBetweenTextAndNumber) {
    ASSERT_TRUE(menu.First());
    // A whole number reads as its decimal text, and text read as a number takes its leading
    // digits: "12元5角" gives 12.
    EXPECT_EQ(menu.ReadText("Qty"), "1");
    ASSERT_TRUE(menu.BeginEdit());
    ASSERT_TRUE(menu.Write("备注", "12元5角"));
    ASSERT_TRUE(menu.Commit());
    EXPECT_EQ(menu.ReadInt("备注"), 12);
}

TEST_P(CursorTest, CommitUpdatesTheRecordCurrentAtTheCommit) {
    ASSERT_TRUE(menu.First());
    ASSERT_TRUE(menu.BeginEdit());
    // The edit begun on record 1 follows the cursor: after the move to 3, Write and Commit update
    // record 3, and the cursor stays on it.
    ASSERT_TRUE(menu.Skip(2));
    ASSERT_TRUE(menu.Write("Qty", 30));
    ASSERT_TRUE(menu.Commit());
    EXPECT_EQ(menu.CurrentState(), Cursor::State::Browsing);
    EXPECT_EQ(menu.Position(), 3);
    EXPECT_EQ(menu.ReadInt("Qty"), 30);
    menu.First();
    EXPECT_EQ(menu.ReadInt("Qty"), 1);
}

TEST_P(CursorTest, EditNeedsARecordAndCommitNeedsAValue) {
    EXPECT_FALSE(menu.BeginEdit()) << "position 0 right after Open";
    EXPECT_FALSE(menu.Commit()) << "still browsing";

    ASSERT_TRUE(menu.First());
    ASSERT_TRUE(menu.BeginEdit());
    // BeginEdit alone gives nothing to write, so Commit fails and the state stays Editing;
    // BeginAdd may then replace the edit in progress.
    EXPECT_FALSE(menu.Commit());
    EXPECT_EQ(menu.CurrentState(), Cursor::State::Editing);
    ASSERT_TRUE(menu.BeginAdd());
    EXPECT_FALSE(menu.Commit());
    EXPECT_EQ(menu.CurrentState(), Cursor::State::Adding);
    // Write refuses a column the table lacks, which leaves nothing to commit.
    EXPECT_FALSE(menu.Write("没有这列", 1));
    EXPECT_FALSE(menu.Commit());
}

TEST_P(CursorTest, EditingAfterMovingOffTheRecordsWritesNothing) {
    ASSERT_TRUE(menu.GoTo(3));
    ASSERT_TRUE(menu.BeginEdit());
    ASSERT_TRUE(menu.Write("Qty", 99));
    menu.Skip();
    // Position 4 is past the last record, so no record is updated and record 3 keeps its 3 instead
    // of the pending 99.
    EXPECT_FALSE(menu.Commit());
    EXPECT_EQ(menu.CurrentState(), Cursor::State::Editing) << "the caller may try again";
    menu.GoTo(3);
    EXPECT_EQ(menu.ReadInt("Qty"), 3);
}

TEST_P(CursorTest, EmptyTextIsNotWritten) {
    ASSERT_TRUE(menu.BeginAdd());
    ASSERT_TRUE(menu.Write("名称", "汤"));
    // Write refuses empty text and sends nothing for that column, so the insert leaves 备注 to its
    // default and Qty, never written, null.
    EXPECT_FALSE(menu.Write("备注", ""));
    ASSERT_TRUE(menu.Commit());
    EXPECT_EQ(menu.RecordCount(), 4);
    // The new row is the fourth, but the cursor stays at 0, where it stood.
    EXPECT_EQ(menu.Position(), 0) << "an insert keeps the position";
    ASSERT_TRUE(menu.GoTo(4));
    EXPECT_EQ(menu.ReadText("名称"), "汤");
    EXPECT_EQ(menu.ReadText("备注"), "默认") << "left to the column's default";
    EXPECT_EQ(storedType("名称 = '汤'", "Qty"), "null");

    ASSERT_TRUE(menu.GoTo(1));
    ASSERT_TRUE(menu.BeginEdit());
    ASSERT_TRUE(menu.Write("备注", "新"));
    // The empty write also drops the 新 written before it, so the Commit changes only Qty.
    EXPECT_FALSE(menu.Write("备注", "")) << "clears what was written before";
    ASSERT_TRUE(menu.Write("Qty", 5));
    ASSERT_TRUE(menu.Commit());
    EXPECT_EQ(menu.ReadText("备注"), "a");
    EXPECT_EQ(menu.ReadInt("Qty"), 5);
}

TEST_P(CursorTest, ValuesKeepTheirKinds) {
    ASSERT_TRUE(menu.BeginAdd());
    ASSERT_TRUE(menu.Write("名称", std::string("大数")));
    // 5000000000 is above 2^31 − 1, so it needs a 64-bit write; on the server the column is BIGINT
    // because the script's INTEGER was rewritten.
    ASSERT_TRUE(menu.Write("Qty", std::int64_t{5000000000}));
    ASSERT_TRUE(menu.Commit());
    EXPECT_EQ(storedType("名称 = '大数'", "Qty"), "integer");
    ASSERT_TRUE(menu.GoTo(4));
    EXPECT_EQ(menu.ReadText("Qty"), "5000000000");
}

TEST_P(CursorTest, DeleteReloadsAndLeavesThePositionAtZero) {
    // Deleting record 2 of 3 leaves two, and the cursor goes back to 0.
    ASSERT_TRUE(menu.GoTo(2));
    ASSERT_TRUE(menu.Delete());
    EXPECT_EQ(menu.RecordCount(), 2);
    EXPECT_EQ(menu.Position(), 0);
    ASSERT_TRUE(menu.GoTo(2));
    EXPECT_EQ(menu.ReadText("名称"), "饺子") << "the record that followed";
    // 3 is now count + 1, past the end, so there is nothing to delete.
    menu.GoTo(3);
    EXPECT_FALSE(menu.Delete());
}

TEST_P(CursorTest, TheSnapshotIsOnlyReloadedByItsOwnChanges) {
    Cursor other;
    ASSERT_TRUE(other.Open("菜单", db));
    ASSERT_TRUE(other.GoTo(1));
    // other deletes record 1 through the same Database, while menu keeps its own snapshot.
    ASSERT_TRUE(other.Delete());

    // The count still includes the deleted row, and reading it fails with ok false instead of
    // giving the following row's name.
    EXPECT_EQ(menu.RecordCount(), 3);
    ASSERT_TRUE(menu.First());
    bool ok = true;
    EXPECT_EQ(menu.ReadText("名称", &ok), "") << "the row went away under this cursor";
    EXPECT_FALSE(ok);
}

TEST_P(CursorTest, TextsOutsideGbkReadEmptyAndAreStoredAsNull) {
    ASSERT_TRUE(menu.First());
    ASSERT_TRUE(menu.BeginEdit());
    // The write is accepted, yet the engine keeps NULL because the emoji has no GBK form; rowid 1
    // is the first row on either engine.
    ASSERT_TRUE(menu.Write("名称", std::string("笑") + kEmoji));
    ASSERT_TRUE(menu.Commit());
    EXPECT_EQ(storedType("rowid = 1", "名称"), "null");

    // Another program stores one anyway.
    Cursor table;
    // A second EngineData on the same engine, filled by its script rather than through the cursor,
    // holds the emoji as stored text.
    const EngineData other(GetParam(), std::string("CREATE TABLE t (a TEXT);"
                                                   "INSERT INTO t VALUES ('") +
                                           kEmoji + "'), ('好');");
    Database otherDb;
    ASSERT_TRUE(other.open(otherDb));
    ASSERT_TRUE(table.Open("t", otherDb));
    ASSERT_TRUE(table.First());
    bool ok = false;
    // That text reads empty, yet ok stays true: the read itself worked, unlike a read off a
    // record.
    EXPECT_EQ(table.ReadText("a", &ok), "");
    EXPECT_TRUE(ok);
    table.Skip();
    EXPECT_EQ(table.ReadText("a"), "好");
}

// A record read whole gives what reading its fields one by one gives, inside a walk and out of it:
// a field the table lacks reads empty while the others still read, and a record gone reads as
// nothing at all.
TEST_P(CursorTest, ARecordReadWholeReadsAsItsFieldsOneByOne) {
    ASSERT_TRUE(menu.GoTo(2));
    ASSERT_TRUE(menu.BeginEdit());
    ASSERT_TRUE(menu.Write("备注", "12元5角"));
    ASSERT_TRUE(menu.Commit());
    // The first list names the text fields and the second the number fields; text(i) and number(i)
    // index those lists, so number(2) is the missing 没有.
    store::RecordReader record(menu, {"名称", "备注", "Qty"}, {"Qty", "备注", "没有"});
    std::vector<std::string> wholeReads;
    std::vector<std::string> singleReads;
    const auto readBoth = [&] {
        // read() is false whenever a listed field is missing, so every read of this record is
        // partial, which is why the single reads always end in |partly.
        const bool whole = record.read();
        wholeReads.push_back(std::string(record.text(0)) + "|" + std::string(record.text(1)) +
                             "|" + std::string(record.text(2)) + "|" +
                             std::to_string(record.number(0)) + "|" +
                             std::to_string(record.number(1)) + "|" +
                             std::to_string(record.number(2)) + (whole ? "" : "|partly"));
        singleReads.push_back(menu.ReadText("名称") + "|" + menu.ReadText("备注") + "|" +
                              menu.ReadText("Qty") + "|" + std::to_string(menu.ReadInt("Qty")) +
                              "|" + std::to_string(menu.ReadInt("备注")) + "|" +
                              std::to_string(menu.ReadInt("没有")) + "|partly");
    };
    // ForEachRecord visits records 1 to 3, filling indexes 0 to 2; the read after GoTo(2) adds
    // index 3, which must equal index 1.
    menu.ForEachRecord(readBoth);
    ASSERT_TRUE(menu.GoTo(2));
    readBoth();
    EXPECT_EQ(wholeReads, singleReads);
    // Record 2 traced: texts 面条, the 12元5角 written above and Qty's 2; numbers Qty 2, 备注 12 and 0
    // for the missing field.
    EXPECT_EQ(wholeReads[1], "面条|12元5角|2|2|12|0|partly");
    EXPECT_EQ(wholeReads[3], wholeReads[1]);

    // Read outside a walk, the record is read afresh: another cursor's change shows at once, and
    // a record deleted by it reads as nothing.
    Cursor other;
    ASSERT_TRUE(other.Open("菜单", db));
    ASSERT_TRUE(other.GoTo(2));
    ASSERT_TRUE(other.BeginEdit());
    ASSERT_TRUE(other.Write("名称", std::string("炒") + kEmoji));
    ASSERT_TRUE(other.Commit());
    // Outside a walk read() goes back to the engine and sees other's commit at once: the name
    // outside GBK reads empty and makes read() false, while Qty still reads 2.
    EXPECT_FALSE(record.read());
    EXPECT_EQ(record.text(0), "") << "GBK cannot hold it";
    EXPECT_EQ(record.number(0), 2);
    ASSERT_TRUE(other.GoTo(2));
    ASSERT_TRUE(other.Delete());
    // With record 2 deleted by other, every text reads empty and every number 0.
    EXPECT_FALSE(record.read());
    EXPECT_EQ(record.text(2), "");
    EXPECT_EQ(record.number(0), 0);
    EXPECT_TRUE(menu.IsOpen()) << "a record gone is no closed data";
}

// engineName adds Sqlite or Postgres to each instance's name.
INSTANTIATE_TEST_SUITE_P(BothEngines, CursorTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
