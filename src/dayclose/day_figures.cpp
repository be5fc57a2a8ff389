#include "dayclose/day_figures.h"

#include "store/query.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/pattern_matcher.h"
#include "trail/covered_rows.h"
#include "trail/trail.h"

#include <algorithm>

namespace dayclose {

const std::array<const char*, kWayCount> kWays = {"现金",   "微信", "支付宝",
                                                  "银行卡", "其他", store::schema::kUnrecordedWay};

namespace {

namespace closes = store::schema::dayCloses;

constexpr char kOverflow[] = "金额超出范围";
constexpr char kUnreadable[] = "读取数据失败";

std::size_t wayIndex(const std::string& way) {
    const auto found =
        std::find_if(kWays.begin(), kWays.end(), [&](const char* known) { return way == known; });
    // A way this program does not offer (written by hand, or by a later version) is 其他.
    return found == kWays.end() ? 4 : static_cast<std::size_t>(found - kWays.begin());
}

// Sums that stop at the first one beyond 64 bits.
class Adder {
public:
    void add(std::int64_t& total, std::int64_t value) {
        const auto sum = support::checkedSum(total, value);
        if (sum)
            total = *sum;
        else
            overflow_ = true;
    }
    void subtract(std::int64_t& total, std::int64_t value) {
        const auto difference = support::checkedDifference(total, value);
        if (difference)
            total = *difference;
        else
            overflow_ = true;
    }
    bool overflow() const { return overflow_; }

private:
    bool overflow_ = false;
};

void noteOrder(DayFigures& day, const std::string& number) {
    if (day.firstOrder.empty() || number < day.firstOrder) day.firstOrder = number;
    if (number > day.lastOrder) day.lastOrder = number;
}

// Where the page of the first close begins for orders settled before the way was recorded: the
// day of the first recorded settlement, or the day of the close when there is none.
std::string firstLegacyBound(const store::Database& database, const std::string& until) {
    store::Query first(database, "SELECT MIN(结账时间) FROM 结账记录");
    const std::string earliest = first.next() && !first.isNull(0) ? first.text(0) : until;
    return support::KeepDigits(earliest).substr(0, 8);
}

// The trail's part of a page, its entries after `from` up to and with `until`: the 退菜 and
// 反结账, and of the 反结账 those of bills a close had counted, with the cash their reversed
// payments (or, settled before payments were kept, their settlement) had brought in.
void readTrailPart(const store::Database& database, std::int64_t from, std::int64_t until,
                   DayFigures& day, Adder& adder) {
    store::Query entries(database, "SELECT 类别, 金额 FROM 变更轨迹 WHERE 序号 > ? AND 序号 <= ? "
                                   "AND 类别 IN (?, ?) ORDER BY 序号");
    entries.bind(from).bind(until).bind(trail::kReturned).bind(trail::kReopened);
    while (entries.next())
        day.adjustments.addEntry(entries.text(0), entries.integer(1));

    store::Query reopened(
        database,
        "SELECT t.金额, (SELECT COUNT(*) FROM 付款记录 p WHERE p.冲销序号 = t.序号), "
        "(SELECT SUM(p.金额) FROM 付款记录 p WHERE p.冲销序号 = t.序号 AND p.付款方式 = ?), "
        "(SELECT SUM(s.实收 - s.找零) FROM 结账记录 s WHERE s.冲销序号 = t.序号 "
        "AND s.付款方式 = ?) FROM 变更轨迹 t WHERE t.类别 = ? AND t.序号 > ? AND t.序号 <= ? "
        "AND t.内容 LIKE ?");
    reopened.bind(store::schema::kCash)
        .bind(store::schema::kCash)
        .bind(trail::kReopened)
        .bind(from)
        .bind(until)
        .bind(std::string("%") + trail::kReopenedClosedDay);
    while (reopened.next()) {
        adder.add(day.reopenedBills, 1);
        adder.add(day.reopenedAmount, reopened.integer(0));
        const int cash = reopened.integer(1) > 0 ? 2 : 3;
        if (!reopened.isNull(cash)) adder.add(day.reopenedCash, reopened.integer(cash));
    }
}

void tallyAdjustments(store::Query& rows, DayFigures& day) {
    while (rows.next())
        day.adjustments.addAdjustment(rows.text(0), rows.text(1),
                                      rows.isNull(2) ? 0 : rows.integer(2));
}

} // namespace

ComputedDay computeDay(app::Action& action, const std::string& until) {
    if (!action.openData()) return {std::nullopt, kUnreadable};
    const store::Database& database = action.app().database;
    DayFigures day;
    day.until = until;
    Adder adder;

    std::string legacyFrom;
    std::int64_t trailFrom = 0; // a close before the trail counted none of it
    {
        store::Query last(database,
                          "SELECT 结束, 下次备用金, 轨迹序号 FROM 日结 ORDER BY 序号 DESC LIMIT 1");
        if (last.next()) {
            day.from = last.text(0);
            day.openingFloat = last.integer(1);
            if (!last.isNull(2)) trailFrom = last.integer(2);
            legacyFrom = support::KeepDigits(day.from);
        } else {
            legacyFrom = firstLegacyBound(database, until);
        }
    }

    // A settlement belongs to the close that first sees it, whatever its clock says: a bill
    // settled in the very second of a close, after it, is on the next page. Its money counts by
    // way from its payments; a bill settled before payments were kept, by its settlement. A
    // settlement reversed by 反结账 counts nowhere: the bill counts by the one that replaced it.
    store::Query settled(
        database, "SELECT s.单号, s.应收, s.实收, s.找零, s.付款方式, o.人数, "
                  "(SELECT COUNT(*) FROM 付款记录 p WHERE p.单号 = s.单号 AND p.冲销序号 IS NULL) "
                  "FROM 结账记录 s JOIN 流水 o ON o.单号 = s.单号 "
                  "WHERE s.日结序号 IS NULL AND s.冲销序号 IS NULL AND o.状态 <> 0");
    while (settled.next()) {
        noteOrder(day, settled.text(0));
        adder.add(day.bills, 1);
        adder.add(day.guests, settled.integer(5));
        adder.add(day.due, settled.integer(1));
        if (settled.integer(6) > 0) continue;
        const std::size_t way = wayIndex(settled.text(4));
        adder.add(day.dueByWay[way], settled.integer(1));
        if (way == 0) {
            adder.add(day.cashReceived, settled.integer(2));
            adder.add(day.cashChange, settled.integer(3));
        }
    }
    store::Query payments(database,
                          "SELECT p.付款方式, p.金额, p.实收 FROM 付款记录 p "
                          "JOIN 结账记录 s ON s.单号 = p.单号 "
                          "JOIN 流水 o ON o.单号 = s.单号 "
                          "WHERE s.日结序号 IS NULL AND s.冲销序号 IS NULL AND o.状态 <> 0 "
                          "AND p.冲销序号 IS NULL");
    while (payments.next()) {
        const std::size_t way = wayIndex(payments.text(0));
        adder.add(day.dueByWay[way], payments.integer(1));
        if (way == 0) {
            // The change of a cash payment is what was handed over beyond what it counts for.
            adder.add(day.cashReceived, payments.integer(2));
            std::int64_t change = payments.integer(2);
            adder.subtract(change, payments.integer(1));
            adder.add(day.cashChange, change);
        }
    }

    // Settled by a program that did not record the way: by the order's own moment and total.
    store::Query unrecorded(database,
                            "SELECT o.单号, o.金额, o.人数 FROM 流水 o "
                            "WHERE o.单号 > ? AND o.单号 <= ? AND o.状态 <> 0 AND NOT EXISTS "
                            "(SELECT 1 FROM 结账记录 s WHERE s.单号 = o.单号)");
    unrecorded.bind(legacyFrom).bind(support::KeepDigits(until));
    while (unrecorded.next()) {
        noteOrder(day, unrecorded.text(0));
        adder.add(day.bills, 1);
        adder.add(day.guests, unrecorded.integer(2));
        adder.add(day.due, unrecorded.integer(1));
        adder.add(day.dueByWay[kWayCount - 1], unrecorded.integer(1));
    }

    store::Query open(database, "SELECT 金额 FROM 流水 WHERE 状态 = 0");
    while (open.next()) {
        adder.add(day.openOrders, 1);
        adder.add(day.openAmount, open.integer(0));
    }

    store::Query deleted(database, "SELECT 金额 FROM 删除记录 WHERE 日结序号 IS NULL");
    while (deleted.next()) {
        adder.add(day.deletedOrders, 1);
        adder.add(day.deletedAmount, deleted.integer(0));
    }

    if (const auto last = trail::lastSequence(action.app().database)) day.trailUntil = *last;
    readTrailPart(database, trailFrom, day.trailUntil, day, adder);
    store::Query adjusted(
        database, "SELECT a.类别, a.操作员, a.金额 FROM 优惠记录 a WHERE a.失效序号 IS NULL "
                  "AND EXISTS (SELECT 1 FROM 结账记录 s JOIN 流水 o ON o.单号 = s.单号 "
                  "WHERE s.单号 = a.单号 AND s.日结序号 IS NULL AND s.冲销序号 IS NULL "
                  "AND o.状态 <> 0) ORDER BY a.轨迹序号");
    tallyAdjustments(adjusted, day);

    day.expectedCash = day.openingFloat;
    adder.add(day.expectedCash, day.cashReceived);
    adder.subtract(day.expectedCash, day.cashChange);
    adder.subtract(day.expectedCash, day.reopenedCash);
    if (action.failed()) return {std::nullopt, kUnreadable};
    if (day.adjustments.overflow()) return {std::nullopt, kOverflow};
    if (adder.overflow()) return {std::nullopt, kOverflow};
    return {day, {}};
}

namespace {

bool storeClose(app::Action& action, const DayClose& close, std::int64_t lastEntry) {
    store::Cursor& table = action.table(closes::kTable);
    const DayFigures& day = close.figures;
    if (!table.IsOpen() || !table.BeginAdd()) return false;
    bool written = table.Write(closes::kNumber, close.number) &&
                   store::writeTextOrNothing(table, closes::kClosedAt, close.closedAt) &&
                   store::writeTextOrNothing(table, closes::kFrom, day.from) &&
                   store::writeTextOrNothing(table, closes::kUntil, day.until) &&
                   store::writeTextOrNothing(table, closes::kFirstOrder, day.firstOrder) &&
                   store::writeTextOrNothing(table, closes::kLastOrder, day.lastOrder) &&
                   store::writeTextOrNothing(table, closes::kOperator, close.closedBy);
    const std::pair<const char*, std::int64_t> numbers[] = {
        {closes::kBills, day.bills},
        {closes::kGuests, day.guests},
        {closes::kDue, day.due},
        {closes::kCashReceived, day.cashReceived},
        {closes::kCashChange, day.cashChange},
        {closes::kFloat, day.openingFloat},
        {closes::kExpectedCash, day.expectedCash},
        {closes::kCountedCash, close.countedCash},
        {closes::kDifference, close.difference},
        {closes::kOpenOrders, day.openOrders},
        {closes::kOpenAmount, day.openAmount},
        {closes::kDeletedOrders, day.deletedOrders},
        {closes::kDeletedAmount, day.deletedAmount},
        {closes::kNextFloat, close.nextFloat},
    };
    for (const auto& [field, value] : numbers)
        written = written && table.Write(field, value);
    for (std::size_t way = 0; way < kWayCount; ++way)
        written = written && table.Write(kWays[way], day.dueByWay[way]);
    return written && table.Write(closes::kTrailEntry, lastEntry) && table.Commit();
}

// Marks what the close counted as its own, in its transaction: what was settled or deleted since
// it was counted can only come after the commit, and waits for the next close.
bool markCounted(const store::Database& database, std::int64_t number) {
    for (const char* table : {"结账记录", "删除记录"}) {
        store::Query mark(database, std::string("UPDATE ") + table +
                                        " SET 日结序号 = ? WHERE 日结序号 IS NULL");
        mark.bind(number);
        if (!mark.change()) return false;
    }
    return true;
}

// The Z number after the last, read inside the close's write transaction; 0 when unreadable.
std::int64_t nextNumber(const store::Database& database) {
    store::Query last(database, "SELECT COALESCE(MAX(序号), 0) FROM 日结");
    return last.next() ? last.integer(0) + 1 : 0;
}

} // namespace

ClosedDay closeDay(app::Action& action, const std::string& until, std::int64_t countedCash,
                   std::int64_t nextFloat) {
    if (!action.beginWrite()) return {{}, kUnreadable};
    const store::Database& database = action.app().database;
    ClosedDay outcome;
    ComputedDay day = computeDay(action, until);
    // Read under the close's write lock: no entry can come between it and the close's commit, so
    // the next close checks from exactly where this one's page ends.
    const std::optional<std::int64_t> lastEntry = trail::lastSequence(action.app().database);
    if (day.figures && !lastEntry) {
        outcome.failure = kUnreadable;
    } else if (day.figures) {
        DayClose close;
        close.number = nextNumber(database);
        close.closedAt = until;
        close.closedBy = action.app().currentUser.name;
        close.figures = *day.figures;
        close.countedCash = countedCash;
        close.nextFloat = nextFloat;
        const auto difference = support::checkedDifference(countedCash, close.figures.expectedCash);
        close.difference = difference.value_or(0);
        if (!difference)
            outcome.failure = kOverflow;
        else if (close.number > 0 && !action.failed() && storeClose(action, close, *lastEntry) &&
                 markCounted(database, close.number) && action.commit())
            outcome.close = close;
        else
            outcome.failure = "日结保存失败";
    } else {
        outcome.failure = day.failure;
    }
    return outcome;
}

ClosedDay closeDay(app::App& app, const std::string& until, std::int64_t countedCash,
                   std::int64_t nextFloat) {
    app::Action action(app, app.dayCloseScreen);
    return closeDay(action, until, countedCash, nextFloat);
}

trail::ChainCheck checkTrailSinceLastClose(app::Action& action) {
    if (!action.openData()) return {};
    store::Database& database = action.app().database;
    std::int64_t from = 1;
    {
        store::Query last(database, std::string("SELECT ") + closes::kTrailEntry + " FROM " +
                                        closes::kTable + " ORDER BY 序号 DESC LIMIT 1");
        if (last.next() && !last.isNull(0)) from = last.integer(0) + 1;
        if (action.failed()) return {};
    }
    return trail::checkChain(database, from);
}

ComputedDay computeDay(app::App& app, const std::string& until) {
    app::Action action(app, app.dayCloseScreen);
    return computeDay(action, until);
}

namespace {

// The closes numbered below `below` (all when nothing), the newest first, at most `most` of them
// when given: through the Z number's index, so a page reads its own closes whatever the number of
// closes before it.
std::optional<std::vector<DayClose>> readCloses(app::Action& action,
                                                std::optional<std::int64_t> below,
                                                std::optional<std::int64_t> most) {
    if (!action.openData()) return std::nullopt;
    store::Query all(
        action.app().database,
        std::string("SELECT 序号, 日结时间, 操作员, 开始, 结束, 首单, 末单, 单数, 人数, "
                    "应收合计, 现金, 微信, 支付宝, 银行卡, 其他, 未记录, 现金实收, "
                    "现金找零, 备用金, 应有现金, 实点现金, 差额, 未结单数, 未结金额, "
                    "删除单数, 删除金额, 下次备用金, 轨迹序号 FROM 日结") +
            (below ? " WHERE 序号 < ?" : "") + " ORDER BY 序号 DESC" + (most ? " LIMIT ?" : ""));
    if (below) all.bind(*below);
    if (most) all.bind(*most);
    std::vector<DayClose> list;
    while (all.next()) {
        DayClose close;
        DayFigures& day = close.figures;
        close.number = all.integer(0);
        close.closedAt = all.text(1);
        close.closedBy = all.text(2);
        day.from = all.text(3);
        day.until = all.text(4);
        day.firstOrder = all.text(5);
        day.lastOrder = all.text(6);
        int column = 7;
        for (std::int64_t* field : {&day.bills, &day.guests, &day.due})
            *field = all.integer(column++);
        for (std::int64_t& way : day.dueByWay)
            way = all.integer(column++);
        for (std::int64_t* field :
             {&day.cashReceived, &day.cashChange, &day.openingFloat, &day.expectedCash,
              &close.countedCash, &close.difference, &day.openOrders, &day.openAmount,
              &day.deletedOrders, &day.deletedAmount, &close.nextFloat})
            *field = all.integer(column++);
        day.trailUntil = all.isNull(column) ? 0 : all.integer(column);
        list.push_back(std::move(close));
    }
    if (action.failed()) return std::nullopt;
    return list;
}

} // namespace

std::optional<ClosesPage> listCloses(app::Action& action, std::optional<std::int64_t> below,
                                     int count) {
    // One more than the page tells whether any is left after it.
    auto closes = readCloses(action, below, std::int64_t{count} + 1);
    if (!closes) return std::nullopt;
    ClosesPage page;
    page.more = closes->size() > static_cast<std::size_t>(count);
    if (page.more) closes->resize(static_cast<std::size_t>(count));
    page.closes = std::move(*closes);
    return page;
}

std::optional<std::vector<DayClose>> listCloses(app::App& app) {
    app::Action action(app, app.dayCloseScreen);
    return readCloses(action, std::nullopt, std::nullopt);
}

bool readCloseDetails(app::Action& action, DayClose& close) {
    if (!action.openData()) return false;
    const store::Database& database = action.app().database;
    DayFigures& day = close.figures;
    day.reopenedBills = day.reopenedAmount = day.reopenedCash = 0;
    day.adjustments = {};
    std::int64_t trailFrom = 0;
    {
        store::Query before(database, "SELECT 轨迹序号 FROM 日结 WHERE 序号 < ? "
                                      "ORDER BY 序号 DESC LIMIT 1");
        before.bind(close.number);
        if (before.next() && !before.isNull(0)) trailFrom = before.integer(0);
    }
    Adder adder;
    readTrailPart(database, trailFrom, day.trailUntil, day, adder);
    // The bills as the close counted them: what was reopened, cancelled or given since does not
    // change a page already handed over.
    store::Query adjusted(
        database,
        "SELECT a.类别, a.操作员, a.金额 FROM 优惠记录 a "
        "WHERE (a.失效序号 IS NULL OR a.失效序号 > ?) AND (a.轨迹序号 IS NULL OR a.轨迹序号 <= ?) "
        "AND EXISTS (SELECT 1 FROM 结账记录 s WHERE s.单号 = a.单号 "
        "AND s.日结序号 = ? AND (s.冲销序号 IS NULL OR s.冲销序号 > ?)) "
        "ORDER BY a.轨迹序号");
    adjusted.bind(day.trailUntil).bind(day.trailUntil).bind(close.number).bind(day.trailUntil);
    tallyAdjustments(adjusted, day);
    return !action.failed() && !adder.overflow() && !day.adjustments.overflow();
}

} // namespace dayclose
