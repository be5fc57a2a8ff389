/*
 * Checks the cursor's condition lookups (find first, visit matching, visit all, delete matching)
 * on both storage engines against a plain scan of a seven-record table. Each test gets fresh data
 * from SetUp, so edits and deletions in one test never reach another. Positions are 1-based and
 * follow insert order: A's lines are at 1, 3 and 6, B's at 2 and 5, C's at 4 and 7.
 */
#include "store/both_engines.h"
#include "store/cursor.h"
#include "store/database.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using store::Cursor;
using store::Database;
using testing_support::EngineData;

// Order lines of three orders, interleaved, with a repeated dish name across orders.
class LookupTest : public ::testing::TestWithParam<store::Engine> {
protected:
    void SetUp() override {
        data.emplace(GetParam(),
                     "CREATE TABLE 明细 (单号 TEXT, 菜品 TEXT, 数量 INTEGER);"
                     "INSERT INTO 明细 VALUES ('A', '米饭', 1), ('B', '米饭', 2), ('A', '面条', 2),"
                     " ('C', '饺子', 1), ('B', '面条', 3), ('A', '饺子', 2), ('C', '米饭', 1);");
        // The database must be open before the cursor is opened on its table; a failure stops the
        // test before any lookup runs.
        ASSERT_TRUE(data->open(db));
        ASSERT_TRUE(lines.Open("明细", db));
    }

    // The plain scan the lookups must agree with: the first record whose fields read so.
    int scanFor(const std::string& number, const std::string& dish) {
        // The scan starts from the first record and reads the count once; when nothing matches it
        // returns 0, which the test reads as not found.
        lines.First();
        const int count = lines.RecordCount();
        for (int i = 0; i < count; ++i, lines.Skip())
            if (lines.ReadText("单号") == number && lines.ReadText("菜品") == dish)
                return lines.Position();
        return 0;
    }

    std::optional<EngineData> data;
    Database db;
    Cursor lines;
};

// B with 饺子 and C with 面条 match no record, so FindFirst must return false and leave the cursor one
// past the last record, position 8.
TEST_P(LookupTest, FindFirstStopsWhereAScanWould) {
    for (const std::string number : {"A", "B", "C"}) {
        for (const std::string dish : {"米饭", "面条", "饺子"}) {
            const int expected = scanFor(number, dish);
            const bool found = lines.FindFirst({{"单号", number}, {"菜品", dish}});
            EXPECT_EQ(found, expected != 0) << number << dish;
            EXPECT_EQ(lines.Position(), found ? expected : lines.RecordCount() + 1)
                << number << dish;
        }
    }
    // Only B's 面条 line has quantity 3, at position 5; a field the table lacks finds nothing rather
    // than failing.
    EXPECT_TRUE(lines.FindFirst({{"数量", 3}}));
    EXPECT_EQ(lines.Position(), 5);
    EXPECT_FALSE(lines.FindFirst({{"没有这列", "A"}}));
}

TEST_P(LookupTest, ForEachWhereVisitsTheMatchingRecordsInOrder) {
    std::vector<int> visited;
    int total = 0;
    // A's lines at 1, 3 and 6 carry quantities 1, 2 and 2, so the total is 5.
    lines.ForEachWhere({{"单号", std::string("A")}}, [&] {
        visited.push_back(lines.Position());
        total += lines.ReadInt("数量");
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(total, 5);

    visited.clear();
    lines.ForEachWhere({{"数量", 1}}, [&] { visited.push_back(lines.Position()); });
    EXPECT_EQ(visited, (std::vector<int>{1, 4, 7}));

    visited.clear();
    lines.ForEachRecord([&] { visited.push_back(lines.Position()); });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_P(LookupTest, ForEachWhereMayUpdateTheRecordItVisits) {
    // The callback edits the record under the cursor, and the visit must still reach both B lines:
    // quantities 2 and 3 become 20 and 30, summing to 50.
    lines.ForEachWhere({{"单号", std::string("B")}}, [&] {
        ASSERT_TRUE(lines.BeginEdit());
        ASSERT_TRUE(lines.Write("数量", lines.ReadInt("数量") * 10));
        ASSERT_TRUE(lines.Commit());
    });
    int total = 0;
    lines.ForEachWhere({{"单号", std::string("B")}}, [&] { total += lines.ReadInt("数量"); });
    EXPECT_EQ(total, 50);
}

TEST_P(LookupTest, DeleteWhereRemovesEveryMatchAndNothingElse) {
    // After the deletion the cursor stands at 0, and the four records left keep their order; an
    // empty condition then visits every record.
    EXPECT_TRUE(lines.DeleteWhere({{"单号", std::string("A")}}));
    EXPECT_EQ(lines.Position(), 0);
    ASSERT_EQ(lines.RecordCount(), 4);
    std::vector<std::string> left;
    lines.ForEachWhere({},
                       [&] { left.push_back(lines.ReadText("单号") + lines.ReadText("菜品")); });
    EXPECT_EQ(left, (std::vector<std::string>{"B米饭", "C饺子", "B面条", "C米饭"}));
    // A condition that matches nothing still counts as success.
    EXPECT_TRUE(lines.DeleteWhere({{"单号", std::string("Z")}})) << "nothing to delete";
}

TEST_P(LookupTest, LookupsOnAClosedCursorFindNothing) {
    // After the database closes, no lookup finds anything, and DeleteWhere reports failure, unlike
    // a delete with no match on an open table.
    db.Close();
    EXPECT_FALSE(lines.FindFirst({{"单号", std::string("A")}}));
    int visits = 0;
    lines.ForEachWhere({}, [&] { ++visits; });
    EXPECT_EQ(visits, 0);
    EXPECT_FALSE(lines.DeleteWhere({}));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, LookupTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
