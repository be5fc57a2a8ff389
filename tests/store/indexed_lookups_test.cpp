/*
 * Checks that lookups by condition on indexed columns give the same records a plain walk would, on
 * both engines. The fixture creates the 流水 table with two indexed columns and twelve rows and
 * opens the cursor orders on it. scanFor walks the table with First and Skip, comparing each
 * record through ReadText or ReadInt, and each test compares FindFirst, ForEachWhere or
 * DeleteWhere with that walk. Further tests show that reads follow the record as currently stored,
 * while the set of records a cursor holds stays that of its snapshot until its own next change.
 */
#include "store/both_engines.h"
#include "store/cursor.h"
#include "store/database.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using store::Cursor;
using store::Database;
using testing_support::EngineData;

// Indexed columns holding, besides ordinary values, every kind of value another program could
// have stored: NULL, reals, numbers beyond 32 bits, texts in a number column, bytes, empty texts
// and texts outside GBK. A server's columns hold values of their own kind only: there the real,
// the texts and the bytes in a column of another kind are the values they read as.
class IndexedLookupTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // EngineData is built here, inside the optional, because its setup script depends on the
    // engine. SQLite gets the mixed values as written, while the server gets values of each
    // column's own kind, such as 2 for 2.5 and 'A' for the bytes x'41'.
    void SetUp() override {
        const bool file = GetParam() == store::Engine::Sqlite;
        data.emplace(
            GetParam(),
            std::string("CREATE TABLE 流水 (单号 TEXT, 状态 INTEGER, 台号 TEXT);"
                        "CREATE INDEX 流水_单号 ON 流水 (单号);"
                        "CREATE INDEX 流水_状态 ON 流水 (状态);") +
                (file ? "INSERT INTO 流水 VALUES ('A', 1, '大厅01'), ('B', 0, '大厅02'),"
                        " ('C', NULL, '大厅01'), ('D', 2.5, '大厅03'), (x'41', 4294967296, "
                        "'大厅01'),"
                        " ('E', '7abc', NULL), ('', -1, ''), (NULL, 0.5, '大厅02'),"
                        " ('\xF0\x9F\x98\x80', 7, '大厅01'), ('A', 0, '大厅01'), ('F', 2, 'x'),"
                        " ('7', 2147483648, '7');"
                      : "INSERT INTO 流水 VALUES ('A', 1, '大厅01'), ('B', 0, '大厅02'),"
                        " ('C', NULL, '大厅01'), ('D', 2, '大厅03'), ('A', 4294967296, '大厅01'),"
                        " ('E', 7, NULL), ('', -1, ''), (NULL, 0, '大厅02'),"
                        " ('\xF0\x9F\x98\x80', 7, '大厅01'), ('A', 0, '大厅01'), ('F', 2, 'x'),"
                        " ('7', 2147483648, '7');"));
        ASSERT_TRUE(data->open(db));
        ASSERT_TRUE(orders.Open("流水", db));
    }

    using Value = std::variant<std::string, int>;

    bool fieldIs(const char* field, const Value& value) {
        if (const auto* text = std::get_if<std::string>(&value))
            return orders.ReadText(field) == *text;
        // Numbers compare through ReadInt, so a NULL, which reads as 0, matches 0.
        return orders.ReadInt(field) == std::get<int>(value);
    }

    // The positions a plain walk from the first record finds.
    std::vector<int> scanFor(const char* field, const Value& value) {
        std::vector<int> found;
        // Skip returns false once the cursor moves past the last record, which ends the loop.
        for (bool on = orders.First(); on; on = orders.Skip())
            if (fieldIs(field, value)) found.push_back(orders.Position());
        return found;
    }

    std::optional<EngineData> data;
    Database db;
    Cursor orders;
};

TEST_P(IndexedLookupTest, LookupsAgreeWithAPlainWalkWhateverIsStored) {
    const std::vector<std::pair<const char*, Value>> conditions{
        {"单号", std::string("A")},
        {"单号", std::string("")},
        {"单号", std::string("7")},
        {"单号", std::string("Z")},
        {"状态", 0},
        {"状态", 2},
        {"状态", 7},
        {"状态", -1},
        {"状态", 1},
        {"台号", std::string("大厅01")},
        {"台号", std::string("")},
        {"台号", 7},
        {"单号", 0},
        {"状态", std::string("2.5")},
        {"状态", std::string("7abc")},
    };
    for (const auto& [field, value] : conditions) {
        const std::vector<int> expected = scanFor(field, value);
        const std::string label =
            std::string(field) + "=" +
            (std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                : "'" + std::get<std::string>(value) + "'");

        // The condition keeps the value's type, so 台号 = 7 compares a number with text values and
        // 状态 = '2.5' compares a text with numbers.
        const bool found = std::holds_alternative<int>(value)
                               ? orders.FindFirst({{field, std::get<int>(value)}})
                               : orders.FindFirst({{field, std::get<std::string>(value)}});
        EXPECT_EQ(found, !expected.empty()) << label;
        // A failed FindFirst leaves the cursor after the last record, at RecordCount() + 1, which
        // is 13 here.
        EXPECT_EQ(orders.Position(), found ? expected.front() : orders.RecordCount() + 1) << label;

        std::vector<int> visited;
        const auto visit = [&] { visited.push_back(orders.Position()); };
        if (std::holds_alternative<int>(value))
            orders.ForEachWhere({{field, std::get<int>(value)}}, visit);
        else
            orders.ForEachWhere({{field, std::get<std::string>(value)}}, visit);
        EXPECT_EQ(visited, expected) << label;
    }
}

TEST_P(IndexedLookupTest, TwoConditionsAndDeletionFollowTheWalkToo) {
    // Rows 1, 3, 5, 9 and 10 have 大厅01 as their table.
    EXPECT_EQ(scanFor("台号", std::string("大厅01")), (std::vector<int>{1, 3, 5, 9, 10}));
    ASSERT_TRUE(orders.FindFirst({{"台号", std::string("大厅01")}, {"状态", 0}}));
    // Of those rows, row 3 has a NULL state and row 10 has state 0; the first one found is 3.
    EXPECT_EQ(orders.Position(), 3) << "NULL reads as 0";

    // The bytes x'41' read as "A" as well.
    EXPECT_TRUE(orders.DeleteWhere({{"单号", std::string("A")}}));
    // Rows 1, 5 and 10 read as A, so 12 − 3 = 9 remain.
    EXPECT_EQ(orders.RecordCount(), 9);
    EXPECT_FALSE(orders.FindFirst({{"单号", std::string("A")}}));
    // Not found now means position 9 + 1 = 10.
    EXPECT_EQ(orders.Position(), 10);
}

// What a read gives is what the file holds at that moment, whoever changed it.
TEST_P(IndexedLookupTest, ReadsFollowEveryChangeOfTheRecord) {
    ASSERT_TRUE(orders.FindFirst({{"单号", std::string("B")}}));
    EXPECT_EQ(orders.ReadText("台号"), "大厅02");

    Cursor other;
    ASSERT_TRUE(other.Open("流水", db));
    ASSERT_TRUE(other.FindFirst({{"单号", std::string("B")}}));
    ASSERT_TRUE(other.BeginEdit());
    other.Write("台号", "玉兰厅");
    ASSERT_TRUE(other.Commit());
    // A change committed by another cursor on the same database is seen without moving or
    // reopening orders.
    EXPECT_EQ(orders.ReadText("台号"), "玉兰厅") << "another cursor's change";

    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(other.BeginEdit());
    other.Write("台号", "牡丹厅");
    ASSERT_TRUE(other.Commit());
    EXPECT_EQ(orders.ReadText("台号"), "牡丹厅");
    ASSERT_TRUE(db.RollbackTransaction());
    EXPECT_EQ(orders.ReadText("台号"), "玉兰厅") << "a rolled back change";

    Database elsewhere;
    ASSERT_TRUE(data->open(elsewhere));
    Cursor program;
    ASSERT_TRUE(program.Open("流水", elsewhere));
    ASSERT_TRUE(program.FindFirst({{"单号", std::string("B")}}));
    ASSERT_TRUE(program.BeginEdit());
    program.Write("台号", "大厅08");
    ASSERT_TRUE(program.Commit());
    EXPECT_EQ(orders.ReadText("台号"), "大厅08") << "another connection's change";

    ASSERT_TRUE(program.Delete());
    bool read = true;
    // The optional flag tells an empty text apart from a record that can no longer be read.
    EXPECT_EQ(orders.ReadText("台号", &read), "");
    EXPECT_FALSE(read) << "the record went away";
}

TEST_P(IndexedLookupTest, AWalkSeesWhatItsVisitsChange) {
    Cursor other;
    ASSERT_TRUE(other.Open("流水", db));
    std::vector<std::string> tables;
    orders.ForEachRecord([&] {
        tables.push_back(orders.ReadText("台号"));
        // While the walk is on record 1, the other cursor changes record 2, so the walk reads the
        // new table when it reaches that record.
        if (orders.Position() == 1 && other.GoTo(2) && other.BeginEdit()) {
            other.Write("台号", "改过");
            other.Commit();
        }
    });
    // All 12 records are visited.
    ASSERT_EQ(tables.size(), 12u);
    EXPECT_EQ(tables[1], "改过");
}

// Rows added through another cursor after this one opened are not among its records until its
// own next change; rows taken away stay counted, as the snapshot holds them.
TEST_P(IndexedLookupTest, TheRecordsAreThoseOfTheSnapshot) {
    Cursor other;
    ASSERT_TRUE(other.Open("流水", db));
    ASSERT_TRUE(other.BeginAdd());
    other.Write("单号", "N");
    ASSERT_TRUE(other.Commit());
    ASSERT_TRUE(other.FindFirst({{"单号", std::string("F")}}));
    ASSERT_TRUE(other.Delete());

    EXPECT_FALSE(orders.FindFirst({{"单号", std::string("N")}}));
    // The count is still 12: N is not among the records, and F, which the other cursor deleted,
    // keeps its place 11, where reading fails.
    EXPECT_EQ(orders.RecordCount(), 12);
    ASSERT_TRUE(orders.GoTo(11));
    bool read = true;
    orders.ReadText("单号", &read);
    EXPECT_FALSE(read) << "the deleted record keeps its place";

    ASSERT_TRUE(orders.BeginAdd());
    orders.Write("单号", "O");
    ASSERT_TRUE(orders.Commit());
    // The cursor's own add refreshes its records: 12 − F + N + O = 13, with N at 12 because F's
    // place is gone and O at 13.
    EXPECT_EQ(orders.RecordCount(), 13);
    EXPECT_TRUE(orders.FindFirst({{"单号", std::string("N")}}));
    EXPECT_EQ(orders.Position(), 12);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, IndexedLookupTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
