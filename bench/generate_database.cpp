// Makes a database with the delivered schema and starter data, grown to a realistic restaurant
// with a day, a year or a decade of orders. The same size always gives the same file.
//
//     generate_database <day|year|decade> <output file>

#include "delivered_database.h"
#include "order_history.h"
#include "restaurant_menu.h"
#include "sqlite_file.h"
#ifdef VELTRANO_BENCH_TRAIL
#include "store/database.h"
#include "trail/chain_check.h"
#include "trail_history.h"
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using bench::SqliteFile;

// Reads the schema file named by VELTRANO_DATABASE_SQL whole, in binary mode so its bytes reach
// createDatabase unchanged, and throws if the file cannot be opened.
std::string deliveredSql() {
    std::ifstream in(VELTRANO_DATABASE_SQL, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + VELTRANO_DATABASE_SQL);
    std::ostringstream sql;
    sql << in.rdbuf();
    return sql.str();
}

// Linear search of kHistorySizes by name; an unknown name gives nullptr, which main turns into the
// usage message.
const bench::HistorySize* findSize(std::string_view name) {
    for (const bench::HistorySize& size : bench::kHistorySizes)
        if (size.name == name) return &size;
    return nullptr;
}

// Every check goes through here: the query must yield one integer, and a mismatch throws with both
// numbers and what was counted, so most checks are a COUNT(*) of bad rows expected to be 0.
void expectCount(SqliteFile& db, const std::string& what, const std::string& sql,
                 long long expected) {
    const long long found = db.integer(sql);
    if (found != expected)
        throw std::runtime_error("the generated database holds " + std::to_string(found) + " " +
                                 what + ", not " + std::to_string(expected));
}

// Every settled order paid once, as the checkout records it: the amount due is the order's, cash
// alone gives change, the remark says what the row says, and the bill is settled on the day the
// table sat down, after it did.
void checkSettlements(SqliteFile& db, const bench::HistorySize& size, const std::string& lastDay) {
    // Only open orders lack a settlement: with, say, 1000 orders and 3 open ones, 997 settlements
    // are expected.
    const long long settled = size.orders - bench::kOpenOrderCount;
    expectCount(db, "settlements", "SELECT COUNT(*) FROM 结账记录", settled);
    // Equal to the row count above only if no order is settled twice.
    expectCount(db, "settled orders", "SELECT COUNT(DISTINCT 单号) FROM 结账记录", settled);
    expectCount(db, "settled orders without a settlement",
                "SELECT COUNT(*) FROM 流水 o WHERE o.状态 <> 0 AND NOT EXISTS "
                "(SELECT 1 FROM 结账记录 s WHERE s.单号 = o.单号)",
                0);
    // Counts settlements that break any rule: no order or an open one, amount due unlike the
    // order's, paid minus change unlike the amount due, negative change, change on a non-cash
    // bill, an unknown way of paying, another operator, a remark not starting with the paid and
    // change text joined by CR LF, a settlement time, stripped of '-', ' ' and ':', not above the
    // order number as text, or a settlement date unlike the order number's first 8 characters.
    expectCount(db, "settlements that disagree with their order",
                "SELECT COUNT(*) FROM 结账记录 s LEFT JOIN 流水 o ON o.单号 = s.单号 "
                "WHERE o.单号 IS NULL OR o.状态 = 0 OR s.应收 IS NOT o.金额 "
                "OR s.实收 - s.找零 IS NOT s.应收 OR s.找零 < 0 "
                "OR (s.付款方式 <> '现金' AND s.找零 <> 0) "
                "OR s.付款方式 NOT IN ('现金', '微信', '支付宝', '银行卡', '其他') "
                "OR s.操作员 IS NOT o.操作 "
                "OR substr(o.备注, 1, length('[实收：' || s.实收 || '元]' || char(13, 10) || "
                "'[找零：' || s.找零 || '元]')) IS NOT '[实收：' || s.实收 || '元]' || "
                "char(13, 10) || '[找零：' || s.找零 || '元]' "
                "OR replace(replace(replace(s.结账时间, '-', ''), ' ', ''), ':', '') <= s.单号 "
                "OR replace(substr(s.结账时间, 1, 10), '-', '') <> substr(s.单号, 1, 8)",
                0);
    // Builds "HH:MM:00" from the close hour and minute; substr from the 12th character of the
    // settlement time skips the date and its space, and both sides are zero-padded, so comparing
    // them as text compares times.
    char closingTime[16];
    std::snprintf(closingTime, sizeof closingTime, "%02d:%02d:00", bench::kCloseHour,
                  bench::kCloseMinute);
    expectCount(db, "settlements after the close of their day",
                "SELECT COUNT(*) FROM 结账记录 WHERE substr(结账时间, 12) > '" +
                    std::string(closingTime) + "'",
                0);
    // Only histories of at least 1000 settlements must show every way of paying and both kinds of
    // cash bill; smaller ones are not held to it.
    if (settled >= 1000) {
        expectCount(db, "ways of paying", "SELECT COUNT(DISTINCT 付款方式) FROM 结账记录",
                    static_cast<long long>(std::size(bench::kWaysOfPaying)));
        // COUNT(*) > 0 yields 1 or 0, so expecting 1 means at least one such bill.
        expectCount(db, "cash bills with change",
                    "SELECT COUNT(*) > 0 FROM 结账记录 WHERE 付款方式 = '现金' AND 找零 > 0", 1);
        expectCount(db, "cash bills paid exact",
                    "SELECT COUNT(*) > 0 FROM 结账记录 WHERE 付款方式 = '现金' AND 找零 = 0", 1);
    }
    // The last day holds what the earlier days leave: 1000 orders over 3 days gives 1000 -
    // 1000*2/3 = 1000 - 666 = 334, less the open orders, which the order check requires to be on
    // the last day.
    expectCount(db, "settled orders of the last day",
                "SELECT COUNT(*) FROM 结账记录 WHERE 单号 LIKE '" + lastDay + "%'",
                size.orders - static_cast<long long>(size.orders) * (size.days - 1) / size.days -
                    bench::kOpenOrderCount);
}

// A close for every day but the last, Z1 onwards without a gap, each period starting where the
// one before ended, each page adding up, and together they hold every settlement but the last
// day's: those are the page since the last close.
void checkCloses(SqliteFile& db, const bench::HistorySize& size, const std::string& lastDay) {
    // A one-day history has no closes; the IFNULL defaults then make the first-number check read 1
    // and the last-number check read 0, so both pass.
    const long long closes = size.days - 1;
    expectCount(db, "day closes", "SELECT COUNT(*) FROM 日结", closes);
    expectCount(db, "the first Z number", "SELECT IFNULL(MIN(序号), 1) FROM 日结", 1);
    expectCount(db, "the last Z number", "SELECT IFNULL(MAX(序号), 0) FROM 日结", closes);
    // Joins each close to the one numbered before it; the first has none, so its start must be
    // NULL and its float 0, and every close must end after it starts and be made at its end.
    expectCount(db, "closes whose period does not follow the one before",
                "SELECT COUNT(*) FROM 日结 d LEFT JOIN 日结 p ON p.序号 = d.序号 - 1 "
                "WHERE d.开始 IS NOT p.结束 OR d.结束 <= IFNULL(d.开始, '') "
                "OR d.日结时间 IS NOT d.结束 OR d.备用金 IS NOT IFNULL(p.下次备用金, 0)",
                0);
    expectCount(db, "closes whose page does not add up",
                "SELECT COUNT(*) FROM 日结 WHERE 单数 <= 0 OR 人数 < 单数 "
                "OR 现金 + 微信 + 支付宝 + 银行卡 + 其他 + 未记录 <> 应收合计 "
                "OR 应有现金 <> 备用金 + 现金实收 - 现金找零 OR 现金实收 - 现金找零 <> 现金 "
                "OR 差额 <> 实点现金 - 应有现金 OR 未记录 <> 0 OR 未结单数 <> 0 OR 删除单数 <> 0 "
                "OR substr(首单, 1, 8) <> replace(substr(结束, 1, 10), '-', '') "
                "OR substr(末单, 1, 8) <> substr(首单, 1, 8) OR 操作员 IS NULL",
                0);
    // Settled orders of every day but the last, reused as the tail of three queries whose totals
    // the closes must match.
    const std::string closedDays = "FROM 流水 WHERE 状态 <> 0 AND 单号 NOT LIKE '" + lastDay + "%'";
    expectCount(db, "bills on the closes", "SELECT IFNULL(SUM(单数), 0) FROM 日结",
                db.integer("SELECT COUNT(*) " + closedDays));
    expectCount(db, "guests on the closes", "SELECT IFNULL(SUM(人数), 0) FROM 日结",
                db.integer("SELECT IFNULL(SUM(人数), 0) " + closedDays));
    expectCount(db, "amount due on the closes", "SELECT IFNULL(SUM(应收合计), 0) FROM 日结",
                db.integer("SELECT IFNULL(SUM(金额), 0) " + closedDays));
    // Only where settlements carry their close number: those without one must be exactly the last
    // day's settled orders.
    if (bench::settlementsCarryCloses(db))
        expectCount(db, "settlements no close counted",
                    "SELECT COUNT(*) FROM 结账记录 WHERE 日结序号 IS NULL",
                    db.integer("SELECT COUNT(*) FROM 流水 WHERE 状态 <> 0 AND 单号 LIKE '" +
                               lastDay + "%'"));
    // Settlements after the last close's end must be the last day's; with no close the bound is
    // '', so every settlement counts, matching a one-day history.
    expectCount(
        db, "settlements since the last close",
        "SELECT COUNT(*) FROM 结账记录 WHERE 结账时间 > "
        "IFNULL((SELECT 结束 FROM 日结 ORDER BY 序号 DESC LIMIT 1), '')",
        db.integer("SELECT COUNT(*) FROM 流水 WHERE 状态 <> 0 AND 单号 LIKE '" + lastDay + "%'"));
}

// Reads back what was written and fails on anything the history should not hold.
void checkDatabase(SqliteFile& db, const bench::HistorySize& size,
                   const bench::WrittenHistory& written) {
    expectCount(db, "dining tables", "SELECT COUNT(*) FROM 餐台", bench::kDiningTableCount);
    expectCount(db, "categories", "SELECT COUNT(*) FROM 分类", bench::kCategoryCount);
    expectCount(db, "dishes", "SELECT COUNT(*) FROM 菜品", bench::kDishCount);
    expectCount(db, "orders", "SELECT COUNT(*) FROM 流水", size.orders);
    expectCount(db, "order numbers", "SELECT COUNT(DISTINCT 单号) FROM 流水", size.orders);
    expectCount(db, "days", "SELECT COUNT(DISTINCT substr(单号, 1, 8)) FROM 流水", size.days);
    expectCount(db, "open orders", "SELECT COUNT(*) FROM 流水 WHERE 状态 = 0",
                bench::kOpenOrderCount);
    expectCount(db, "tables with an open order",
                "SELECT COUNT(DISTINCT 台号) FROM 流水 WHERE 状态 = 0", bench::kOpenOrderCount);
    // The same eight-character day prefix the order numbers carry, matched with LIKE below.
    const std::string lastDay =
        support::orderNumber(support::toDateTime(bench::kLastDay)).substr(0, 8);
    expectCount(db, "open orders before the last day",
                "SELECT COUNT(*) FROM 流水 WHERE 状态 = 0 AND 单号 NOT LIKE '" + lastDay + "%'", 0);
    expectCount(db, "order lines", "SELECT COUNT(*) FROM 明细", written.lines);
    expectCount(db, "orders without lines",
                "SELECT COUNT(*) FROM 流水 WHERE NOT EXISTS "
                "(SELECT 1 FROM 明细 WHERE 明细.单号 = 流水.单号)",
                0);
    expectCount(db, "orders whose amount is not the sum of their lines",
                "SELECT COUNT(*) FROM 流水 WHERE 金额 <> "
                "(SELECT SUM(金额) FROM 明细 WHERE 明细.单号 = 流水.单号)",
                0);
    // Allows an average of 4 to 6 lines an order: 1000 orders need 4000 to 6000 lines.
    if (written.lines < size.orders * 4LL || written.lines > size.orders * 6LL)
        throw std::runtime_error("the generated orders have " + std::to_string(written.lines) +
                                 " lines, far from 5 an order");
    checkSettlements(db, size, lastDay);
    checkCloses(db, size, lastDay);
}

#ifdef VELTRANO_BENCH_TRAIL
// Every settlement with its payment on the trail under one entry, one bill in ten adjusted first,
// each close keeping the trail's last entry at its moment; and the program's own check finds it
// whole.
void checkTrail(SqliteFile& db, const std::filesystem::path& file,
                const bench::WrittenHistory& written) {
    // A schema without the trail skips every trail check.
    if (!bench::schemaKeepsTrail(db)) return;
    expectCount(db, "entries", "SELECT COUNT(*) FROM 变更轨迹", written.trailEntries);
    // The trail holds one entry per settlement plus one per adjustment, and nothing else.
    expectCount(db, "entries", "SELECT COUNT(*) FROM 变更轨迹",
                written.settlements + written.adjustments);
    // Integer division: 997 settlements expect 99 adjusted bills.
    expectCount(db, "adjusted bills", "SELECT COUNT(*) FROM 优惠记录", written.settlements / 10);
    expectCount(db, "settlements not on the trail",
                "SELECT COUNT(*) FROM 结账记录 WHERE 轨迹序号 IS NULL", 0);
    expectCount(db, "payments", "SELECT COUNT(*) FROM 付款记录", written.settlements);
    expectCount(db, "payments under an entry other than their settlement's",
                "SELECT COUNT(*) FROM 付款记录 p WHERE NOT EXISTS (SELECT 1 FROM 结账记录 s "
                "WHERE s.单号 = p.单号 AND s.轨迹序号 = p.轨迹序号)",
                0);
    expectCount(db, "closes without the trail's last entry",
                "SELECT COUNT(*) FROM 日结 WHERE 轨迹序号 IS NULL", 0);
    // The program's own chain check, from the first entry, must read the file unbroken and find as
    // many entries as were written.
    store::Database database;
    if (!database.Open(file.string())) throw std::runtime_error("cannot open the history");
    const trail::ChainCheck check = trail::checkChain(database, 1);
    if (!check.read || check.broken || check.entries != written.trailEntries)
        throw std::runtime_error("the program's check of the trail says: " +
                                 trail::chainCheckText(check));
}
#endif

// Everything is written to target plus ".part", cleared of any earlier leftover first, and renamed
// only after every check passes, so the target name only ever appears on a finished file.
void generate(const bench::HistorySize& size, const std::filesystem::path& target) {
    std::filesystem::path partial = target;
    partial += ".part";
    std::filesystem::remove(partial);
    std::string error;
    if (!data::createDatabase(deliveredSql(), partial, &error)) throw std::runtime_error(error);
    {
        // The braces close the connection before the rename below.
        SqliteFile db(partial);
        // The file is thrown away if anything fails, so nothing needs to survive a crash.
        db.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                   "PRAGMA cache_size = -262144;");
        // One transaction around growing the menu and writing the history; the checks read it back
        // only after COMMIT.
        db.execute("BEGIN");
        bench::growMenu(db);
        // Tables and dishes are read back from the file after the menu grows, so orders refer to
        // rows actually stored.
        const auto written = bench::writeOrderHistory(db, size, bench::storedDiningTables(db),
                                                      bench::storedDishes(db));
        db.execute("COMMIT");
        checkDatabase(db, size, written);
#ifdef VELTRANO_BENCH_TRAIL
        checkTrail(db, partial, written);
#endif
        std::cout << "generate_database: " << size.name << ": " << written.orders << " orders, "
                  << written.lines << " lines, " << written.settlements << " settlements, "
                  << written.closes << " day closes, " << written.trailEntries
                  << " entries on the trail (" << written.adjustments << " adjustments)\n";
    }
    std::filesystem::rename(partial, target);
}

} // namespace

int main(int argc, char** argv) {
    // Needs exactly a size name and an output file; anything else, or an unknown size, prints the
    // usage and returns 2.
    const bench::HistorySize* size = argc == 3 ? findSize(argv[1]) : nullptr;
    if (!size) {
        std::cerr << "usage: generate_database <day|year|decade> <output file>\n";
        return 2;
    }
    const std::filesystem::path target = argv[2];
    // An existing target is left alone and the run fails with 1.
    if (std::filesystem::exists(target)) {
        std::cerr << "generate_database: " << target.string()
                  << " already exists; it is never overwritten\n";
        return 1;
    }
    // The reported time covers writing and every check.
    const auto started = std::chrono::steady_clock::now();
    try {
        generate(*size, target);
    } catch (const std::exception& failure) {
        // Rebuilds the same ".part" path generate used; the error_code overload keeps a failed
        // removal from throwing inside the handler.
        std::filesystem::path partial = target;
        partial += ".part";
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        std::cerr << "generate_database: " << failure.what() << '\n';
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::cout << "generate_database: wrote " << target.string() << " in " << took.count() << " s\n";
    return 0;
}
