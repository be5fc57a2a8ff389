// The date query's filter on a PostgreSQL server: the same SQL, the same list as judging every
// order by its opening day.
#include "app/action.h"
#include "postgres/counter.h"
#include "postgres/test_server.h"
#include "records/opening_days.h"
#include "store/query.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using records::Day;
using testing_support::Counter;
using testing_support::ScreenDriver;

TEST(OpeningDaysOnAServer, TheListIsWhatJudgingEveryOrderByItsOpeningDayShows) {
    testing_support::ServerDatabase server;
    const std::vector<std::string> times = {
        "2022年10月15日12时30分",
        "2022年10月05日",
        "2022年1月5日",
        "2022年01月05日9时",
        "2022年10月31日23时59分59秒",
        "2022年11月1日",
        "2023年12月31日",
        "2024年1月1日",
        "2024年2月29日",
        "0999年12月31日",
        "999年12月31日",
        "1000年1月1日",
        "9999年12月31日",
        "100年1月2日",
        "2022-10-15 10:00",
        "2022/10/15",
        "20221015",
        "2022年10月15",
        "2022-10月15日",
        "2022年10月15日 10时",
        "2022年10月15日x",
        " 2022年10月15日",
        "2022年10月15日😀",
        "garbage",
        "",
        "年月日",
        "2022年13月1日",
        "２０２２年１０月１５日",
    };
    std::string rows;
    // Runs one step past the end, so the rows are N0 to N27 holding the 28 times plus N28 with a
    // NULL time.
    for (std::size_t index = 0; index <= times.size(); ++index)
        rows += std::string(rows.empty() ? "" : ", ") + "('N" + std::to_string(index) + "', " +
                (index < times.size() ? "'" + times[index] + "'" : std::string("NULL")) +
                ", '大厅01', 1, 1, 1)";
    // One INSERT statement adds every row, each with the same table, head count, amount and
    // status, so only the time differs from row to row.
    server.sql("INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态) VALUES " + rows);

    // Besides ordinary spans, the ranges cover month and year ends, a leap day, the 999/1000
    // boundary, the 100 and 9999 ends, a span that holds only unreadable times, and a last range
    // whose first day comes after its last.
    const std::vector<std::pair<Day, Day>> ranges = {
        {{2022, 10, 15}, {2022, 10, 15}}, {{2022, 10, 1}, {2022, 10, 31}},
        {{2022, 1, 5}, {2022, 10, 5}},    {{2022, 10, 31}, {2022, 11, 1}},
        {{2023, 12, 31}, {2024, 2, 29}},  {{999, 12, 31}, {1000, 1, 1}},
        {{100, 1, 2}, {9999, 12, 31}},    {{100, 1, 1}, {2022, 10, 15}},
        {{2022, 11, 2}, {2023, 12, 30}},  {{2022, 10, 31}, {2022, 10, 1}},
    };
    // The program under test runs against the server's connection settings, so the date query's
    // SQL is run by PostgreSQL.
    Counter bar(server.setting());
    bar.run([&] {
        std::vector<std::pair<std::string, Day>> all;
        {
            app::Action action(bar.app, bar.app.recordsScreen);
            ASSERT_TRUE(action.openData());
            // Ordering by rowid gives the insertion order, so kept below comes out in the same
            // order the list must show.
            store::Query every(bar.app.database, "SELECT 单号, 时间 FROM 流水 ORDER BY rowid");
            while (every.next())
                all.emplace_back(every.text(0), records::openingDay(every.text(1)));
            ASSERT_FALSE(action.failed());
        }
        // 29 rows: each of the 28 times and the NULL row must be read back, whatever day
        // openingDay makes of it.
        ASSERT_EQ(all.size(), times.size() + 1);
        ScreenDriver(bar.app.mainWindow).clickToolButton("工具条1", 6);
        ScreenDriver clerk(bar.app.recordsScreen);
        const ui::ListView& list = bar.app.recordsScreen.listView("超级列表框_流水");
        for (const auto& [first, last] : ranges) {
            const auto [y1, m1, d1] = first;
            const auto [y2, m2, d2] = last;
            // Both ends are chosen at midnight; only their day matters to the expected list, which
            // compares Day values alone.
            bar.app.recordsScreen.datePicker("日期框1").userChoose(
                support::toDateTime({y1, m1, d1, 0, 0, 0}));
            bar.app.recordsScreen.datePicker("日期框2").userChoose(
                support::toDateTime({y2, m2, d2, 0, 0, 0}));
            clerk.click("按钮_查询时间");
            std::vector<std::string> kept;
            for (const auto& [number, day] : all)
                if (first <= day && day <= last) kept.push_back(number);
            std::vector<std::string> listed;
            for (int row = 0; row < list.rowCount(); ++row)
                listed.push_back(list.cellText(row, 1));
            // Column 1 holds the order number.
            EXPECT_EQ(listed, kept)
                << y1 << "-" << m1 << "-" << d1 << " to " << y2 << "-" << m2 << "-" << d2;
        }
        // Empty ranges may show a message, but no other text may appear.
        for (const std::string& said : bar.desktop.messageTexts())
            EXPECT_EQ(said, "该时间段没有记录！");
    });
}

} // namespace
