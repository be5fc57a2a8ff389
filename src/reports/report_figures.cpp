/*
 * Builds one period's report from the database: totals, then breakdowns by hour, day, table,
 * operator, way of paying, dish and category, the adjustments, and the totals of the period
 * before. Every query takes orders by number, from the first number of the first day at the start
 * hour up to the number past the period, and keeps only orders whose 状态 is not 0. All sums go
 * through one Adder that notes overflow instead of wrapping. Overflow and read failures stop the
 * report, so a report is only returned when every figure was read and summed.
 */
#include "reports/report_figures.h"

#include "store/database.h"
#include "store/query.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "trail/trail.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

namespace reports {
namespace {

constexpr char kOverflow[] = "金额超出范围";
constexpr char kUnreadable[] = "读取数据失败";

// The position is the way's index. wayIndex sends unknown text to index 4, and the last entry is
// added to report.ways only when some order used it.
constexpr std::array<const char*, 6> kWays = {"现金",   "微信", "支付宝",
                                              "银行卡", "其他", store::schema::kUnrecordedWay};

// Sums that note the first one beyond 64 bits instead of wrapping.
class Adder {
public:
    // On overflow the total keeps its last value, and the flag stays set for the rest of the
    // report.
    void add(std::int64_t& total, std::int64_t value) {
        if (const auto sum = support::checkedSum(total, value))
            total = *sum;
        else
            overflow_ = true;
    }
    // The order count is passed in rather than fixed at 1, so that dish and category rows can add
    // the distinct order counts the query gives.
    void add(ReportRow& row, std::int64_t orders, std::int64_t quantity, std::int64_t amount) {
        add(row.orders, orders);
        add(row.quantity, quantity);
        add(row.amount, amount);
    }
    bool overflow() const { return overflow_; }

private:
    bool overflow_ = false;
};

// Rows by name, handed out largest amount first (then most sold, then by name).
class Breakdown {
public:
    // operator[] makes a zeroed row on first use. Calling this without adding anything is how the
    // menu's unsold dishes and categories get their 0 rows.
    ReportRow& row(const std::string& name) {
        ReportRow& found = rows_[name];
        found.name = name;
        return found;
    }
    // The map hands rows out in name order, and stable_sort keeps that order among equal amount
    // and quantity. Two rows with amount 30 and quantity 2 named "A" and "B" stay A then B.
    std::vector<ReportRow> largestFirst() const {
        std::vector<ReportRow> rows;
        for (const auto& [name, row] : rows_)
            rows.push_back(row);
        std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
            if (a.amount != b.amount) return a.amount > b.amount;
            return a.quantity > b.quantity;
        });
        return rows;
    }

private:
    std::map<std::string, ReportRow> rows_;
};

// hourName(5) gives "05时"; the buffer is far larger than two digits and a suffix need.
std::string hourName(int hour) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d时", hour);
    return text;
}

// Takes each character as a digit, so callers check the characters first. On "123456",
// digitsAt(number, 2, 2) is 34.
int digitsAt(const std::string& number, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count && i < number.size(); ++i)
        value = value * 10 + (number[i] - '0');
    return value;
}

// The opening moment the order number begins with; nothing for a number written otherwise (by
// hand, or by another program), which still sorts into a period by its text.
std::optional<support::CalendarTime> openingOf(const std::string& number) {
    // The 14 leading digits fill the six fields of CalendarTime: four for the first, then two for
    // each of the rest.
    constexpr std::size_t kDigits = 14;
    if (number.size() < kDigits) return std::nullopt;
    for (std::size_t i = 0; i < kDigits; ++i)
        if (number[i] < '0' || number[i] > '9') return std::nullopt;
    const support::CalendarTime moment{digitsAt(number, 0, 4),  digitsAt(number, 4, 2),
                                       digitsAt(number, 6, 2),  digitsAt(number, 8, 2),
                                       digitsAt(number, 10, 2), digitsAt(number, 12, 2)};
    // Digits that form no real moment fall back like a non-numeric number.
    if (!support::isValidCalendarTime(moment)) return std::nullopt;
    return moment;
}

// Added to the 流水 queries. The lines query writes the same condition on its alias o, and the
// adjustments query does so in its subquery.
constexpr char settledOnly[] = " AND 状态 <> 0";

// A way this program does not offer (written by hand, or by a later version) is 其他.
std::size_t wayIndex(const std::string& way) {
    // Text the program does not offer, for example "信用卡", counts under index 4.
    const auto known = std::find(kWays.begin(), kWays.end(), way);
    return known == kWays.end() ? 4 : static_cast<std::size_t>(known - kWays.begin());
}

// COUNT(*) always yields a row, so next() fails only on a read error. SUM is NULL over no rows,
// which reads as 0. The flag is only ever set, never cleared, so one flag can serve several reads.
Totals readTotals(const store::Database& database, const DayRange& days, int startHour,
                  bool& failed) {
    store::Query sums(database, std::string("SELECT COUNT(*), SUM(人数), SUM(金额) FROM 流水 "
                                            "WHERE 单号 >= ? AND 单号 < ?") +
                                    settledOnly);
    sums.bind(firstNumberOf(days.first, startHour)).bind(numberPast(days, startHour));
    if (!sums.next()) {
        failed = true;
        return {};
    }
    return {sums.integer(0), sums.isNull(1) ? 0 : sums.integer(1),
            sums.isNull(2) ? 0 : sums.integer(2)};
}

} // namespace

// Both averages return 0 instead of dividing by zero.
double Totals::perOrder() const {
    return orders == 0 ? 0 : static_cast<double>(revenue) / static_cast<double>(orders);
}

double Totals::perGuest() const {
    return guests == 0 ? 0 : static_cast<double>(revenue) / static_cast<double>(guests);
}

// Before 200 and now 250 give 25; before 0 gives nothing rather than infinity.
std::optional<double> changePercent(double before, double now) {
    if (before == 0) return std::nullopt;
    return (now - before) / before * 100;
}

ComputedReport computeReport(const store::Database& database, const DayRange& days, int startHour) {
    // Made before any read, so the final watch.failed() covers every query below.
    const store::FaultWatch watch(database.Faults());
    Report report;
    report.days = days;
    report.daysBefore = periodBefore(days);
    report.startHour = startHour;
    Adder adder;
    bool failed = false;
    const std::string from = firstNumberOf(days.first, startHour);
    const std::string past = numberPast(days, startHour);

    // The orders, one by one: their hour, day, table, operator and way of paying.
    for (int hour = 0; hour < 24; ++hour)
        report.hours.push_back({hourName((startHour + hour) % 24)});
    // One row per day, both ends included. An order's row is its day minus days.first.
    for (int day = days.first; day <= days.last; ++day)
        report.daily.push_back({dayText(day)});
    Breakdown tables;
    Breakdown operators;
    std::array<ReportRow, kWays.size()> ways;
    for (std::size_t way = 0; way < kWays.size(); ++way)
        ways[way].name = kWays[way];
    // The standing payments (those not reversed) of each order, in the order they were written.
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::int64_t>>> payments;
    {
        store::Query paid(database,
                          "SELECT 单号, 付款方式, 金额 FROM 付款记录 "
                          "WHERE 单号 >= ? AND 单号 < ? AND 冲销序号 IS NULL ORDER BY rowid");
        paid.bind(from).bind(past);
        while (paid.next())
            payments[paid.text(0)].emplace_back(paid.text(1), paid.integer(2));
    }
    {
        // The subquery gives the way of the latest standing settlement, or NULL when there is
        // none.
        store::Query orders(database,
                            std::string("SELECT o.单号, o.台号, o.人数, o.金额, o.操作, "
                                        "(SELECT s.付款方式 FROM 结账记录 s WHERE s.单号 = o.单号 "
                                        "AND s.冲销序号 IS NULL ORDER BY s.结账时间 DESC LIMIT 1) "
                                        "FROM 流水 o WHERE o.单号 >= ? AND o.单号 < ?") +
                                settledOnly);
        orders.bind(from).bind(past);
        while (orders.next()) {
            const std::string number = orders.text(0);
            const std::int64_t guests = orders.integer(2);
            const std::int64_t amount = orders.integer(3);
            adder.add(report.totals.orders, 1);
            adder.add(report.totals.guests, guests);
            adder.add(report.totals.revenue, amount);

            // An order whose number holds no moment counts at the start of the period, so that
            // the hours and the days still add up to the revenue.
            const auto opened = openingOf(number);
            // With startHour 5, an order opened at hour 3 goes to row (3 - 5 + 24) % 24 = 22,
            // whose name is hourName((5 + 22) % 24) = "03时".
            const int hourRow = opened ? (opened->hour - startHour + 24) % 24 : 0;
            adder.add(report.hours[static_cast<std::size_t>(hourRow)], 1, 0, amount);
            int day = opened ? businessDay(*opened, startHour) : days.first;
            // A moment outside the period is moved to the first day as well, so the daily amounts
            // still add up to the revenue.
            if (day < days.first || day > days.last) day = days.first;
            adder.add(report.daily[static_cast<std::size_t>(day - days.first)], 1, 0, amount);
            adder.add(tables.row(orders.text(1)), 1, 0, amount);
            adder.add(operators.row(orders.text(4)), 1, 0, amount);
            // A bill counts by way from its payments, once for each way it used; one settled
            // before payments were kept, by its settlement.
            const auto paid = payments.find(number);
            if (paid == payments.end()) {
                adder.add(ways[wayIndex(orders.isNull(5) ? store::schema::kUnrecordedWay
                                                         : orders.text(5))],
                          1, 0, amount);
                continue;
            }
            // Counts each way once per bill, using the paid amounts rather than the order's
            // amount. Two 现金 payments of 30 and 20 give 现金 one order and 50.
            std::array<bool, kWays.size()> used{};
            for (const auto& [way, paidAmount] : paid->second) {
                const std::size_t index = wayIndex(way);
                adder.add(ways[index], used[index] ? 0 : 1, 0, paidAmount);
                used[index] = true;
            }
        }
    }
    report.tables = tables.largestFirst();
    report.operators = operators.largestFirst();
    // The first five ways are always listed; the unrecorded way only when it has orders.
    for (std::size_t way = 0; way < kWays.size(); ++way)
        if (way + 1 < kWays.size() || ways[way].orders > 0) report.ways.push_back(ways[way]);

    // The lines, summed by dish and category as they were sold: a dish renamed since shows under
    // the name it had.
    Breakdown dishes;
    Breakdown categories;
    std::int64_t inLines = 0;
    {
        // Grouping by dish and category means a dish sold under two categories comes back as two
        // result rows, and both add into the same dish row.
        store::Query lines(database,
                           std::string("SELECT d.菜品, d.分类, COUNT(DISTINCT d.单号), "
                                       "SUM(d.数量), SUM(d.金额) FROM 流水 o JOIN 明细 d "
                                       "ON d.单号 = o.单号 WHERE o.单号 >= ? AND o.单号 < ?") +
                               " AND o.状态 <> 0 GROUP BY d.菜品, d.分类");
        lines.bind(from).bind(past);
        while (lines.next()) {
            const std::int64_t orders = lines.integer(2);
            const std::int64_t quantity = lines.integer(3);
            const std::int64_t amount = lines.integer(4);
            adder.add(dishes.row(lines.text(0)), orders, quantity, amount);
            adder.add(categories.row(lines.text(1)), orders, quantity, amount);
            adder.add(inLines, amount);
        }
    }
    {
        store::Query menu(database, "SELECT 菜品, 分类 FROM 菜品");
        while (menu.next()) {
            // The menu keeps "name/price元"; the lines keep the name.
            const std::string entry = menu.text(0);
            // A name without '/' makes find return npos, and the whole text is kept.
            dishes.row(entry.substr(0, entry.find('/')));
            categories.row(menu.text(1));
        }
        // Categories that have no dish on the menu still get a 0 row.
        store::Query kinds(database, "SELECT 分类 FROM 分类");
        while (kinds.next())
            categories.row(kinds.text(0));
    }
    report.dishes = dishes.largestFirst();
    report.categories = categories.largestFirst();
    // Revenue 500 with lines summing to 480 adds a row of 20. The rest can be negative when the
    // lines sum to more than the revenue.
    if (const auto rest = support::checkedDifference(report.totals.revenue, inLines)) {
        if (*rest != 0) {
            report.dishes.push_back({kNotInLines, 0, 0, *rest});
            report.categories.push_back({kNotInLines, 0, 0, *rest});
        }
    } else {
        return {std::nullopt, kOverflow};
    }

    // Adjustments go with their bill, as its revenue does: by the day the order was opened.
    {
        // Only adjustments still in force (失效序号 IS NULL) on settled orders of the period, in trail
        // order.
        store::Query adjusted(database, "SELECT a.类别, a.操作员, a.金额 FROM 优惠记录 a "
                                        "WHERE a.单号 >= ? AND a.单号 < ? AND a.失效序号 IS NULL "
                                        "AND EXISTS (SELECT 1 FROM 流水 o WHERE o.单号 = a.单号 "
                                        "AND o.状态 <> 0) ORDER BY a.轨迹序号");
        adjusted.bind(from).bind(past);
        while (adjusted.next())
            report.adjustments.addAdjustment(adjusted.text(0), adjusted.text(1),
                                             adjusted.isNull(2) ? 0 : adjusted.integer(2));
        // The 退菜 and 反结账 entries of the period's numbers are read without checking the order's 状态.
        store::Query entries(database, "SELECT 类别, 金额 FROM 变更轨迹 WHERE 单号 >= ? "
                                       "AND 单号 < ? AND 类别 IN (?, ?) ORDER BY 序号");
        entries.bind(from).bind(past).bind(trail::kReturned).bind(trail::kReopened);
        while (entries.next())
            report.adjustments.addEntry(entries.text(0), entries.integer(1));
        // The adjustments sum with their own overflow check, separate from the Adder.
        if (report.adjustments.overflow()) return {std::nullopt, kOverflow};
    }

    // The period before shares the failed flag. It is read last, so one check covers it together
    // with the earlier reads.
    report.totalsBefore = readTotals(database, report.daysBefore, startHour, failed);
    // Overflow is reported ahead of read failure when both occur.
    if (adder.overflow()) return {std::nullopt, kOverflow};
    if (failed || watch.failed()) return {std::nullopt, kUnreadable};
    return {std::move(report), {}};
}

} // namespace reports
