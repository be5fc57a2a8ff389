// The date query: the engine leaves out orders by their stored time, and the list is still
// exactly what judging every order by its opening day shows.
#include "app/action.h"
#include "records/opening_days.h"
#include "records/records_fixture.h"
#include "store/query.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using records::Day;
using testing_support::RecordsTest;

// Steps down from 31 until the calendar accepts the date; for April, 31 is rejected and 30 is
// returned.
int lastDayOf(int year, int month) {
    int day = 31;
    while (!support::isValidCalendarTime({year, month, day, 0, 0, 0}))
        --day;
    return day;
}

// Output longer than the 96-byte buffer is cut short by snprintf; every pattern used here stays
// well within it.
template <typename... Values> std::string format(const char* pattern, Values... values) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// A stored time as an SQL value, and whether it names its day with 年, 月 and 日 as the program
// or a person writes it, so that a filter for other days has no reason to let it through.
struct StoredTime {
    std::string sql;
    // True only for forms that spell the day out with the 年, 月 and 日 markers; the filter test
    // counts only these rows.
    bool dated = false;
};

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The text's bytes as an SQL blob literal's digits.
std::string hexOf(const std::string& text) {
    // Each byte becomes two uppercase hex digits, so a byte of 0xE5 adds "E5".
    std::string hex;
    for (const unsigned char c : text)
        hex += format("%02X", c);
    return hex;
}

// The ways a day's time is found written: by this program, padded, by other programs, or spoilt.
std::vector<StoredTime> writtenForms(const support::CalendarTime& t) {
    const int y = t.year, m = t.month, d = t.day, h = t.hour, mi = t.minute, s = t.second;
    // The program's own text for the moment; the spoilt forms below are built from it.
    const std::string canonical = support::DateTimeText(support::toDateTime(t));
    return {
        {quoted(canonical), true},
        {quoted(format("%04d年%02d月%02d日%02d时%02d分", y, m, d, h, mi)), true},
        {quoted(format("%d年%02d月%d日", y, m, d)), true},
        {quoted(format("%04d年%d月%02d日%d时%d分%d秒", y, m, d, h, mi, s)), true},
        {quoted(format("%04d-%02d-%02d %02d:%02d", y, m, d, h, mi))},
        {quoted(format("%d/%d/%d", y, m, d))},
        {quoted(format("%04d%02d%02d", y, m, d))},
        {quoted(format("%d年%d月%d", y, m, d))},           // no 日: still read
        {quoted(format("%d-%d月%d日", y, m, d))},          // no 年: still read
        {quoted(format("%d年%d月%d日 %d时", y, m, d, h))}, // unreadable
        {quoted(canonical + "x")},
        {quoted(" " + canonical)},
        {quoted(canonical + "\xF0\x9F\x98\x80")},        // beyond GBK: read as empty
        {"CAST(X'" + hexOf(canonical) + "FF' AS TEXT)"}, // not UTF-8 at all
    };
}

class OpeningDaysTest : public RecordsTest {
protected:
    OpeningDaysTest() {
        // Clears both tables so that dated_ matches the table row for row from index 0.
        executeSql("DELETE FROM 流水; DELETE FROM 明细;");
        const std::vector<support::CalendarTime> edges = {
            {100, 1, 1, 0, 0, 0},     {100, 1, 2, 9, 5, 0},       {100, 12, 31, 23, 59, 59},
            {999, 12, 31, 12, 0, 0},  {1000, 1, 1, 0, 0, 1},      {1899, 12, 30, 0, 0, 0},
            {1899, 12, 31, 6, 0, 0},  {1900, 1, 1, 0, 0, 0},      {1900, 2, 28, 18, 30, 0},
            {1900, 3, 1, 7, 0, 0},    {2000, 2, 29, 12, 0, 0},    {2022, 10, 1, 9, 0, 0},
            {2022, 10, 9, 23, 0, 0},  {2022, 10, 10, 0, 0, 0},    {2022, 10, 19, 11, 0, 0},
            {2022, 10, 20, 12, 0, 0}, {2022, 10, 31, 23, 59, 59}, {2022, 11, 1, 0, 0, 0},
            {2023, 12, 31, 22, 0, 0}, {2024, 1, 1, 8, 0, 0},      {2024, 2, 29, 13, 0, 0},
            {2024, 3, 1, 0, 30, 0},   {9999, 1, 1, 0, 0, 0},      {9999, 12, 31, 23, 59, 59},
        };
        for (const auto& moment : edges)
            addForms(moment);
        // A fixed seed makes the 150 random moments the same on every run, so a failure can be
        // repeated.
        std::mt19937 draw(20221028);
        for (int n = 0; n < 150; ++n) {
            // Every fourth draw (n = 0, 4, …, 148, 38 in all) takes a year from 100 to 9999; the
            // other 112 take a year from 2019 to 2026.
            const bool recent = n % 4 != 0;
            const int year =
                std::uniform_int_distribution<int>(recent ? 2019 : 100, recent ? 2026 : 9999)(draw);
            const int month = std::uniform_int_distribution<int>(1, 12)(draw);
            // Drawing the day up to lastDayOf keeps every moment a real date, so each of its
            // written forms describes an actual day.
            const int day = std::uniform_int_distribution<int>(1, lastDayOf(year, month))(draw);
            const int hour = std::uniform_int_distribution<int>(0, 23)(draw);
            const int minute = std::uniform_int_distribution<int>(0, 59)(draw);
            addForms({year, month, day, hour, minute, 0});
        }
        // Values that are not a moment's written form are all marked undated, including NULL, a
        // bare number, a blob and full-width digits.
        for (const char* other :
             {"NULL", "''", "'garbage'", "'年月日'", "'2022年13月1日'", "'2022年2月29日'",
              "'12022年10月1日'", "'0099年1月1日'", "'2022年10月15日1'", "'2022年10月15日秒'",
              "20221015", "X'32303232E5B9B43130E69C883135E697A5'", // 2022年10月15日's bytes
              "'2022年10月15日 '", "'２０２２年１０月１５日'"})
            add({other});
        // All rows go in with one BEGIN and COMMIT rather than one transaction for each statement.
        executeSql("BEGIN; " + inserts_ + " COMMIT;");
    }

    void addForms(const support::CalendarTime& moment) {
        for (const StoredTime& time : writtenForms(moment))
            add(time);
    }

    // The index is the number of rows added so far; it becomes the order number (7 gives "N00007")
    // and the amount, and its parity becomes the status.
    void add(const StoredTime& time) {
        const int index = static_cast<int>(dated_.size());
        inserts_ += "INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态) VALUES ('" +
                    format("N%05d", index) + "', " + time.sql + ", '" +
                    (time.dated ? "dated" : "other") + "', 1, " + std::to_string(index) + ", " +
                    std::to_string(index % 2) + ");";
        dated_.push_back(time.dated);
    }

    // Every order's number and opening day, in table order, read as the program reads them.
    std::vector<std::pair<std::string, Day>> everyOrder() {
        std::vector<std::pair<std::string, Day>> all;
        app::Action action(app, app.recordsScreen);
        EXPECT_TRUE(action.openData());
        // Ordering by rowid gives the insertion order, so entry i of the result lines up with
        // dated_[i].
        store::Query rows(app.database, "SELECT 单号, 时间 FROM 流水 ORDER BY rowid");
        while (rows.next())
            all.emplace_back(rows.text(0), records::openingDay(rows.text(1)));
        EXPECT_FALSE(action.failed());
        return all;
    }

    // Holds every INSERT until the constructor runs them all in one go.
    std::string inserts_;
    std::vector<bool> dated_;
};

struct Range {
    support::DateTime first;
    support::DateTime last;
};

support::DateTime on(int year, int month, int day) {
    // Noon of the given day; records::calendarDate turns it back into that day.
    return support::toDateTime({year, month, day, 12, 0, 0});
}

std::vector<Range> rangesToAsk() {
    std::vector<Range> ranges = {
        {on(2022, 10, 15), on(2022, 10, 15)},
        {on(2022, 10, 1), on(2022, 10, 1)},
        {on(2022, 10, 31), on(2022, 10, 31)},
        {on(100, 1, 2), on(100, 1, 2)},
        {on(9999, 12, 31), on(9999, 12, 31)},
        {on(2024, 2, 29), on(2024, 2, 29)},
        {on(2022, 10, 31), on(2022, 11, 1)},
        {on(2024, 2, 28), on(2024, 3, 1)},
        {on(1900, 2, 28), on(1900, 3, 1)},
        {on(2023, 12, 31), on(2024, 1, 1)},
        {on(999, 12, 31), on(1000, 1, 1)},
        {on(2022, 10, 1), on(2022, 10, 31)},
        {on(2022, 10, 2), on(2022, 10, 30)},
        {on(2022, 10, 9), on(2022, 10, 20)},
        {on(2024, 1, 1), on(2024, 12, 31)},
        {on(2022, 10, 5), on(2022, 12, 20)},
        {on(1899, 12, 30), on(2024, 2, 29)},
        {on(2019, 3, 15), on(2026, 7, 9)},
        {on(2020, 1, 1), on(2025, 12, 31)},
        {on(150, 6, 1), on(2150, 5, 31)},
        {on(100, 1, 1), on(100, 1, 1)},
        {on(100, 1, 1), on(2022, 10, 15)},
        {on(100, 1, 1), on(9999, 12, 31)},
        {on(100, 1, 2), on(9999, 12, 31)},
        {on(101, 1, 1), on(9999, 12, 31)},
        {on(2024, 2, 29), on(9999, 12, 31)},
        {on(2022, 10, 31), on(2022, 10, 1)}, // the first day after the last
        {-1e7, on(2022, 10, 15)},            // before the calendar: 1 January 100
        {on(2022, 10, 15), 1e7},             // after it: 31 December 9999
    };
    std::mt19937 draw(31);
    for (int n = 0; n < 12; ++n) {
        const int year = std::uniform_int_distribution<int>(2019, 2026)(draw);
        const int month = std::uniform_int_distribution<int>(1, 12)(draw);
        const support::DateTime first =
            on(year, month, std::uniform_int_distribution<int>(1, lastDayOf(year, month))(draw));
        // The last end is first plus a random 0 to 400 added to the DateTime, so some spans are a
        // single day and some cross a year.
        ranges.push_back({first, first + std::uniform_int_distribution<int>(0, 400)(draw)});
    }
    return ranges;
}

TEST_F(OpeningDaysTest, TheListIsWhatJudgingEveryOrderByItsOpeningDayShows) {
    const auto all = everyOrder();
    ASSERT_EQ(all.size(), dated_.size());
    run([&] {
        openRecordsScreen();
        // Counts the ranges that list nothing, since each of them must show exactly one message.
        std::size_t empty = 0;
        for (const Range& range : rangesToAsk()) {
            screen().datePicker("日期框1").userChoose(range.first);
            screen().datePicker("日期框2").userChoose(range.last);
            const Day first = records::calendarDate(range.first);
            const Day last = records::calendarDate(range.last);
            std::vector<std::string> kept;
            std::int64_t amount = 0;
            // The expected list and sum come only from each order's opening day, never from how
            // its time is written.
            for (std::size_t index = 0; index < all.size(); ++index)
                if (first <= all[index].second && all[index].second <= last) {
                    kept.push_back(all[index].first);
                    // Adding the index adds the stored amount, because add wrote the index into
                    // the amount column.
                    amount += static_cast<std::int64_t>(index);
                }
            clerk().click("按钮_查询时间");
            const auto [y1, m1, d1] = first;
            const auto [y2, m2, d2] = last;
            const std::string asked = format("%d-%d-%d to %d-%d-%d", y1, m1, d1, y2, m2, d2);
            EXPECT_EQ(listedNumbers(), kept) << asked;
            if (kept.empty()) {
                ++empty;
                continue;
            }
            // Every row stores a head count of 1, so the first total, which adds up head counts,
            // equals the number of kept orders.
            EXPECT_EQ(totals()[0], std::to_string(kept.size())) << asked;
            EXPECT_EQ(totals()[1], std::to_string(amount)) << asked;
        }
        // At least one range must come up empty (the reversed range does), so that the message
        // check below tests something.
        EXPECT_GT(empty, 0u);
        // Exactly one message for each empty range, and no other message.
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>(empty, "该时间段没有记录！"));
    });
}

// The engine does the leaving out: a time written the usual ways passes the filter only when its
// day is in the range, and a range that reaches 1 January 100 needs no filter at all.
TEST_F(OpeningDaysTest, TheFilterLetsThroughOnlyTheUsualTimesOfTheRange) {
    const auto all = everyOrder();
    for (const Range& range : rangesToAsk()) {
        const Day first = records::calendarDate(range.first);
        const Day last = records::calendarDate(range.last);
        const std::string filter = records::openingDayFilter(first, last);
        // A range that starts at 1 January 100 must get no filter at all, so nothing is left out
        // of it.
        if (first == Day{100, 1, 1}) {
            EXPECT_EQ(filter, "");
            continue;
        }
        std::size_t datedInRange = 0;
        for (std::size_t index = 0; index < all.size(); ++index)
            datedInRange +=
                dated_[index] && first <= all[index].second && all[index].second <= last;
        // The filter is put in parentheses so that an OR inside it cannot escape the table
        // condition.
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 流水 WHERE 台号 = 'dated' AND (" + filter + ")"),
                  std::to_string(datedInRange))
            << filter;
    }
}

} // namespace
