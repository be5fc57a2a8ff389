/*
 * Checks made before an order is deleted, and the log written while deleting it.
 * belongsToClosedDay and hasPaymentsStarted are read-only queries that return nothing when the
 * action reports a failure. isAdministrator compares the current user with the users table's first
 * record. logDeletion copies the order's lines and then the order into the two deletion tables,
 * all stamped with one moment; it must run inside the deletion's transaction and before the rows
 * are removed, since it reads them.
 */
#include "records/deletion_log.h"

#include "store/query.h"
#include "store/schema.h"
#include "support/date_time.h"
#include "support/pattern_matcher.h"

#include <cstdint>
#include <vector>

namespace records {
namespace {

namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;
namespace deleted = store::schema::deletedOrders;
namespace deletedLines = store::schema::deletedLines;
namespace users = store::schema::users;

// One order line as read from the lines table; every line is gathered before any log row is
// written.
struct Line {
    std::string dish;
    std::int64_t unitPrice = 0;
    std::int64_t quantity = 0;
    std::int64_t amount = 0;
    std::string category;
};

} // namespace

// Without any close nothing is closed. A settled order with no settlement records compares its
// number with the digits of the last close's end as text, so "9" sorts after "10" and both need
// the same length to compare as numbers. Otherwise the order is closed only when some settlement
// was counted by a close and not reversed.
std::optional<bool> belongsToClosedDay(app::Action& action, const std::string& number) {
    if (!action.openData()) return std::nullopt;
    const store::Database& database = action.app().database;
    store::Query lastClose(database, "SELECT 结束 FROM 日结 ORDER BY 序号 DESC LIMIT 1");
    const bool anyClose = lastClose.next();
    const std::string closedUntil = anyClose ? lastClose.text(0) : std::string();
    bool closed = false;
    if (anyClose) {
        // A recorded settlement knows the close that counted it; one settled before the way was
        // recorded goes by its order number, as the close counted it. A settlement reversed by
        // 反结账 no longer stands: the bill belongs where its standing settlement was counted.
        store::Query order(
            database, "SELECT o.状态, (SELECT COUNT(*) FROM 结账记录 s WHERE s.单号 = o.单号), "
                      "(SELECT COUNT(*) FROM 结账记录 s WHERE s.单号 = o.单号 AND "
                      "s.日结序号 IS NOT NULL AND s.冲销序号 IS NULL) FROM 流水 o "
                      "WHERE o.单号 = ? LIMIT 1");
        order.bind(number);
        // An order not found, or not settled, counts as not from a closed day.
        if (order.next() && order.integer(0) != orders::kNotSettled)
            closed = order.integer(1) == 0 ? number <= support::KeepDigits(closedUntil)
                                           : order.integer(2) > 0;
    }
    // Checked after the queries have run, so a failure in either gives nothing rather than false.
    if (action.failed()) return std::nullopt;
    return closed;
}

// Counts payments that are not reversed, for an order whose state is 0; a missing order counts
// none.
std::optional<bool> hasPaymentsStarted(app::Action& action, const std::string& number) {
    if (!action.openData()) return std::nullopt;
    store::Query started(action.app().database,
                         "SELECT COUNT(*) FROM 付款记录 p JOIN 流水 o ON o.单号 = p.单号 "
                         "WHERE p.单号 = ? AND o.状态 = 0 AND p.冲销序号 IS NULL");
    started.bind(number);
    const bool any = started.next() && started.integer(0) > 0;
    if (action.failed()) return std::nullopt;
    return any;
}

// An unopened or empty users table gives false.
bool isAdministrator(app::Action& action) {
    store::Cursor& users = action.table(users::kTable);
    const bool first = users.IsOpen() && users.First() &&
                       users.ReadText(users::kName) == action.app().currentUser.name;
    return first && !action.failed();
}

bool logDeletion(app::Action& action, const std::string& number, bool fromClosedDay) {
    app::App& app = action.app();
    // One moment for every row of this deletion, so its line entries and its order entry match.
    const std::string moment = support::sortableMoment(app.desktop().clock().now());
    std::vector<Line> deletedLineRows;
    store::Cursor& orderLines = action.table(lines::kTable);
    if (!orderLines.IsOpen()) return false;
    orderLines.ForEachWhere({{lines::kNumber, number}}, [&] {
        deletedLineRows.push_back(
            {orderLines.ReadText(lines::kDish), orderLines.ReadInt(lines::kUnitPrice),
             orderLines.ReadInt(lines::kQuantity), orderLines.ReadInt(lines::kAmount),
             orderLines.ReadText(lines::kCategory)});
    });
    // A failed walk stops here, before anything is written to the log.
    if (action.failed()) return false;
    store::Cursor& log = action.table(deletedLines::kTable);
    bool logged = log.IsOpen();
    // The chain stops at the first failed step and skips every later line; an order with no lines
    // leaves logged as whether the table opened.
    for (const Line& line : deletedLineRows)
        logged = logged && log.BeginAdd() && log.Write(deletedLines::kMoment, moment) &&
                 log.Write(lines::kNumber, number) &&
                 store::writeTextOrNothing(log, lines::kDish, line.dish) &&
                 log.Write(lines::kUnitPrice, line.unitPrice) &&
                 log.Write(lines::kQuantity, line.quantity) &&
                 log.Write(lines::kAmount, line.amount) &&
                 store::writeTextOrNothing(log, lines::kCategory, line.category) && log.Commit();
    if (!logged) return false;

    store::Cursor& order = action.table(orders::kTable);
    if (!order.IsOpen()) return false;
    // An order already gone is still logged, by its number alone.
    const bool found = order.FindFirst({{orders::kNumber, number}});
    store::Cursor& entry = action.table(deleted::kTable);
    logged = entry.IsOpen() && entry.BeginAdd() && entry.Write(deleted::kMoment, moment) &&
             entry.Write(deleted::kOperator, app.currentUser.name) &&
             entry.Write(deleted::kFromClosedDay, fromClosedDay ? 1 : 0) &&
             entry.Write(orders::kNumber, number);
    if (found) {
        for (const char* text : {orders::kTime, orders::kDiningTable, orders::kRemark})
            logged = logged && store::writeTextOrNothing(entry, text, order.ReadText(text));
        for (const char* integer : {orders::kGuests, orders::kAmount, orders::kState})
            logged = logged && entry.Write(integer, order.ReadInt(integer));
    }
    // Commits the order entry only when every field was written.
    return logged && entry.Commit() && !action.failed();
}

} // namespace records
