#include "records/opening_days.h"

#include "store/schema.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace records {
namespace {

constexpr Day kEarliest{100, 1, 1};

// A stored time that names its year, month and day with 年, 月 and 日 is read by
// ParseDateTimeText only as the year in 3 or 4 digits, the month and the day in 1 or 2, each
// followed by its sign: those signs can stand nowhere else in a readable text. So a readable text
// of a day in the range begins with one of the day's written forms, which the filter lists as
// LIKE prefixes; every text of another shape is let through to be read. Forms are listed by the
// number written with leading zeros, "_" standing for every digit of a place.
struct Prefix {
    std::string year;  // 4 places
    std::string month; // 2 places, empty for the whole year
    std::string day;   // 2 places, empty for the whole month
};

int lastDayOf(int year, int month) {
    int day = 31;
    while (day > 28 && !support::isValidCalendarTime({year, month, day, 0, 0, 0}))
        --day;
    return day;
}

// The numbers from..to written in `places` places with leading zeros, as few patterns as whole
// tens, hundreds and thousands allow.
std::vector<std::string> numberPatterns(int from, int to, int places) {
    std::vector<std::string> patterns;
    while (from <= to) {
        int block = 1;
        int wild = 0;
        while (wild < places && from % (block * 10) == 0 && from + block * 10 - 1 <= to) {
            block *= 10;
            ++wild;
        }
        std::string pattern;
        if (wild < places) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%0*d", places - wild, from / block);
            pattern = digits;
        }
        pattern.append(static_cast<std::size_t>(wild), '_');
        patterns.push_back(std::move(pattern));
        from += block;
    }
    return patterns;
}

// A number is written with its leading zero or without it.
std::vector<std::string> writtenForms(const std::string& pattern) {
    if (pattern.size() > 1 && pattern.front() == '0') return {pattern, pattern.substr(1)};
    return {pattern};
}

std::string placed(int number, int places) {
    return numberPatterns(number, number, places).front();
}

class Prefixes {
public:
    // Every day from `first` to `last`.
    void addRange(const Day& first, const Day& last) {
        const auto [firstYear, firstMonth, firstDay] = first;
        const auto [lastYear, lastMonth, lastDay] = last;
        if (last < first) return;
        if (firstYear == lastYear)
            return addWithinYear(firstYear, firstMonth, firstDay, lastMonth, lastDay);
        int fromYear = firstYear;
        int toYear = lastYear;
        if (firstMonth != 1 || firstDay != 1)
            addWithinYear(fromYear++, firstMonth, firstDay, 12, 31);
        if (lastMonth != 12 || lastDay != 31) addWithinYear(toYear--, 1, 1, lastMonth, lastDay);
        for (std::string& years : numberPatterns(fromYear, toYear, 4))
            prefixes_.push_back({std::move(years), {}, {}});
    }

    // LIKE patterns for them, each in every written form.
    std::vector<std::string> patterns() const {
        std::vector<std::string> all;
        for (const Prefix& prefix : prefixes_)
            for (const std::string& year : writtenForms(prefix.year)) {
                if (prefix.month.empty()) {
                    all.push_back(year + "年%");
                    continue;
                }
                for (const std::string& month : writtenForms(prefix.month)) {
                    if (prefix.day.empty()) {
                        all.push_back(year + "年" + month + "月%");
                        continue;
                    }
                    for (const std::string& day : writtenForms(prefix.day))
                        all.push_back(year + "年" + month + "月" + day + "日%");
                }
            }
        return all;
    }

private:
    void addWithinYear(int year, int firstMonth, int firstDay, int lastMonth, int lastDay) {
        if (firstMonth == 1 && firstDay == 1 && lastMonth == 12 && lastDay == 31)
            return prefixes_.push_back({placed(year, 4), {}, {}});
        if (firstMonth == lastMonth) return addWithinMonth(year, firstMonth, firstDay, lastDay);
        if (firstDay != 1) {
            addWithinMonth(year, firstMonth, firstDay, lastDayOf(year, firstMonth));
            ++firstMonth;
        }
        if (lastDay != lastDayOf(year, lastMonth)) addWithinMonth(year, lastMonth--, 1, lastDay);
        for (std::string& months : numberPatterns(firstMonth, lastMonth, 2))
            prefixes_.push_back({placed(year, 4), std::move(months), {}});
    }

    void addWithinMonth(int year, int month, int firstDay, int lastDay) {
        if (firstDay == 1 && lastDay == lastDayOf(year, month))
            return prefixes_.push_back({placed(year, 4), placed(month, 2), {}});
        for (std::string& days : numberPatterns(firstDay, lastDay, 2))
            prefixes_.push_back({placed(year, 4), placed(month, 2), std::move(days)});
    }

    std::vector<Prefix> prefixes_;
};

// The conditions joined with OR two by two, so that a range of many prefixes stays a shallow
// expression for the engine's parser.
std::string anyOf(const std::vector<std::string>& conditions, std::size_t from, std::size_t to) {
    if (to - from == 1) return conditions[from];
    const std::size_t middle = from + (to - from) / 2;
    return "(" + anyOf(conditions, from, middle) + " OR " + anyOf(conditions, middle, to) + ")";
}

} // namespace

Day calendarDate(support::DateTime moment) {
    if (!(moment >= support::kUnreadableDateTime)) return kEarliest;
    const auto time = support::toCalendarTime(moment);
    if (!time) return {9999, 12, 31};
    return {time->year, time->month, time->day};
}

Day openingDay(std::string_view timeText) {
    return calendarDate(support::ParseDateTimeText(timeText));
}

std::string openingDayFilter(const Day& first, const Day& last) {
    if (first <= kEarliest) return {};
    const std::string time = store::schema::orders::kTime;
    // A readable text begins with its year's digits, so one of a year in the range begins with
    // one of those years, written in four places or, before 1000, in three: the engine answers
    // that from the text's first characters and leaves out the other years' orders at once. (A
    // file may hold the time as bytes, which a read takes for text and LIKE does not: cast, they
    // are text to LIKE too.)
    const std::string timeText = "CAST(" + time + " AS TEXT)";
    std::vector<std::string> years;
    const int lastYear = last < first ? 0 : std::min(std::get<0>(last), 9999);
    for (const std::string& pattern : numberPatterns(std::get<0>(first), lastYear, 4))
        for (const std::string& year : writtenForms(pattern))
            years.push_back(timeText + " LIKE '" + year + "%'");
    if (years.empty()) return "1 = 0";
    Prefixes prefixes;
    prefixes.addRange(first, last);
    std::vector<std::string> conditions;
    for (const std::string& pattern : prefixes.patterns())
        conditions.push_back(time + " LIKE '" + pattern + "'");
    conditions.push_back(time + " NOT LIKE '%年%月%日%'");
    return anyOf(years, 0, years.size()) + " AND " + anyOf(conditions, 0, conditions.size());
}

} // namespace records
