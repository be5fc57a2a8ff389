/*
 * Merges another open order into the current one from the order screen's 并台 button. The button
 * reads the other open orders and fills the dialog's combo box with their tables. The dialog's OK
 * handler records the chosen index in a Choice shared with the button. mergeOrders then, in one
 * write transaction, rechecks both orders, logs the merged order, joins its lines and kitchen-sent
 * dishes into the current order, deletes its rows and stores the new guests and total. The screens
 * are told and refreshed only after that transaction ends.
 */
#include "ordering/table_merge.h"

#include "app/action.h"
#include "app/trail_record.h"
#include "ordering/order_editing.h"
#include "ordering/order_list.h"
#include "ordering/order_screen.h"
#include "ordering/stored_lines.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ordering {
namespace {

namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;
namespace payments = store::schema::payments;
namespace merged = store::schema::mergedOrders;
namespace mergedLines = store::schema::mergedLines;

namespace sent = store::schema::kitchenSent;

constexpr char kMergedClosed[] = "您要并入的台号已结账或已删除，请重新选择！";
constexpr char kPaymentsStarted[] = "此单已开始付款，不能并台！";
constexpr char kAmountTooLarge[] = "金额超出范围，请检查！";

void warn(app::App& app, std::string_view text) {
    app.message(app.orderScreen, text, ui::kWarningBox);
}

// An open order as the dialog lists it: its number and the dining table it is on.
struct OpenOrder {
    std::string number;
    std::string table;
};

// The open orders other than `current`, in the order they were opened; nothing when they cannot
// be read.
std::optional<std::vector<OpenOrder>> otherOpenOrders(app::Action& action,
                                                      const std::string& current) {
    std::vector<OpenOrder> others;
    store::Cursor& orderTable = action.table(orders::kTable);
    orderTable.ForEachWhere({{orders::kState, orders::kNotSettled}}, [&] {
        OpenOrder order{orderTable.ReadText(orders::kNumber),
                        orderTable.ReadText(orders::kDiningTable)};
        if (order.number != current) others.push_back(std::move(order));
    });
    // A failure anywhere in the scan gives nothing rather than a partial list.
    if (action.failed()) return std::nullopt;
    return others;
}

// A table with two open orders (a split leaves them so) is named with each order's number, so
// that the choice is never ambiguous.
std::vector<std::string> choiceTexts(const std::vector<OpenOrder>& others,
                                     const std::string& currentTable) {
    // The current table starts counted once, so an order on the current table itself is named by
    // number too. Example: current on A5, others on A5 (102), B2 (103), B2 (104) and C1 (105) give
    // A5 / 102, B2 / 103, B2 / 104 and C1.
    std::map<std::string, int> perTable{{currentTable, 1}};
    for (const OpenOrder& order : others)
        ++perTable[order.table];
    std::vector<std::string> texts;
    for (const OpenOrder& order : others)
        texts.push_back(perTable[order.table] > 1 ? order.table + " / " + order.number
                                                  : order.table);
    return texts;
}

// A dish and quantity the kitchen has already been sent for an order, as read from the
// kitchen-sent table.
struct Sent {
    std::string dish;
    std::string category;
    std::int64_t quantity = 0;
};

enum class Merge { Merged, OrderClosed, MergedClosed, PaymentsStarted, TooLarge, Failed };

// One merge under way: the order `from` joins the order `into`.
struct Merging {
    // References only: a Merging must not outlive the action and the two number strings it was
    // made from, which in mergeOrders are its own local and parameters.
    app::Action& write;
    const std::string& into;
    const std::string& from;
};

// An order has started paying when it has a payment row whose kReversedBy is 0; when the payments
// table is not open this gives false, and a failed read is told apart by the caller's
// write.failed() check.
bool paymentsStarted(app::Action& write, const std::string& number) {
    store::Cursor& paid = write.table(payments::kTable);
    return paid.IsOpen() &&
           paid.FindFirst({{payments::kNumber, number}, {payments::kReversedBy, 0}});
}

// A dish `into` has keeps its one line there, at its price: the guests at that table were told
// that price. Another dish keeps the price it was ordered at.
Merge joinLine(const Merging& m, const StoredLine& line) {
    store::Cursor& lineTable = m.write.table(lines::kTable);
    // FindFirst takes the first line of `into` with that dish; a false can also be a read failure,
    // which is checked below.
    if (lineTable.FindFirst({{lines::kNumber, m.into}, {lines::kDish, line.dish}})) {
        // Example: `into` has the dish at 30 with quantity 2 and `from` brings 3 at 28, so the
        // line becomes 5 at 30, amount 150. Either the sum or the product overflowing gives
        // TooLarge.
        const auto quantity =
            support::checkedSum(lineTable.ReadInt(lines::kQuantity), line.quantity);
        const auto amount =
            quantity ? support::checkedProduct(lineTable.ReadInt(lines::kUnitPrice), *quantity)
                     : std::nullopt;
        if (!amount) return Merge::TooLarge;
        // The edit works on the row FindFirst left the cursor on, so nothing may move this cursor
        // in between.
        const bool joined = lineTable.BeginEdit() && lineTable.Write(lines::kQuantity, *quantity) &&
                            lineTable.Write(lines::kAmount, *amount) && lineTable.Commit();
        return joined ? Merge::Merged : Merge::Failed;
    }
    if (m.write.failed()) return Merge::Failed;
    // The amount is recomputed from price and quantity rather than copied from the stored line.
    const auto amount = support::checkedProduct(line.unitPrice, line.quantity);
    if (!amount) return Merge::TooLarge;
    const bool added = lineTable.BeginAdd() && lineTable.Write(lines::kNumber, m.into) &&
                       store::writeTextOrNothing(lineTable, lines::kDish, line.dish) &&
                       lineTable.Write(lines::kUnitPrice, line.unitPrice) &&
                       lineTable.Write(lines::kQuantity, line.quantity) &&
                       lineTable.Write(lines::kAmount, *amount) &&
                       store::writeTextOrNothing(lineTable, lines::kCategory, line.category) &&
                       lineTable.Commit();
    return added ? Merge::Merged : Merge::Failed;
}

// What the kitchen had of `from` it now has of `into`, so that the next send neither prints it
// again nor misses what `from` had not sent yet.
bool moveSentDishes(const Merging& m) {
    store::Cursor& table = m.write.table(sent::kTable);
    if (!table.IsOpen()) return false;
    std::vector<Sent> ofMerged;
    table.ForEachWhere({{sent::kNumber, m.from}}, [&] {
        ofMerged.push_back({table.ReadText(sent::kDish), table.ReadText(sent::kCategory),
                            table.ReadInt(sent::kQuantity)});
    });
    if (m.write.failed()) return false;
    for (const Sent& dish : ofMerged) {
        bool moved = false;
        // Each dish adds to `into`'s first row of that dish (sent 2 for `into` and 1 for `from`
        // makes 3); otherwise a new row for `into` is added.
        if (table.FindFirst({{sent::kNumber, m.into}, {sent::kDish, dish.dish}})) {
            // Nothing the kitchen can have had overflows; a row written otherwise keeps the most.
            const auto quantity =
                support::checkedSum(table.ReadInt(sent::kQuantity), dish.quantity);
            moved = table.BeginEdit() &&
                    table.Write(sent::kQuantity,
                                quantity.value_or(std::numeric_limits<std::int64_t>::max())) &&
                    table.Commit();
        } else {
            moved = !m.write.failed() && table.BeginAdd() && table.Write(sent::kNumber, m.into) &&
                    store::writeTextOrNothing(table, sent::kDish, dish.dish) &&
                    store::writeTextOrNothing(table, sent::kCategory, dish.category) &&
                    table.Write(sent::kQuantity, dish.quantity) && table.Commit();
        }
        // Any failed row stops the move; `from`'s rows are deleted only after every dish has a row
        // under `into`.
        if (!moved) return false;
    }
    return table.DeleteWhere({{sent::kNumber, m.from}});
}

// `from` as it was, in the merge log, before its rows go; `order` is on its row.
bool logMerged(const Merging& m, store::Cursor& order, const std::string& intoTable,
               const std::vector<StoredLine>& mergedLineRows) {
    app::App& app = m.write.app();
    // One moment stamps every row of this merge, so the log lines and the header row can be
    // matched.
    const std::string moment = support::sortableMoment(app.desktop().clock().now());
    store::Cursor& log = m.write.table(mergedLines::kTable);
    // Starting from IsOpen and chaining with && means a failed row stops all further writes; with
    // no lines only the header row is written.
    bool logged = log.IsOpen();
    for (const StoredLine& line : mergedLineRows)
        logged = logged && log.BeginAdd() && log.Write(mergedLines::kMoment, moment) &&
                 log.Write(lines::kNumber, m.from) &&
                 store::writeTextOrNothing(log, lines::kDish, line.dish) &&
                 log.Write(lines::kUnitPrice, line.unitPrice) &&
                 log.Write(lines::kQuantity, line.quantity) &&
                 log.Write(lines::kAmount, line.amount) &&
                 store::writeTextOrNothing(log, lines::kCategory, line.category) && log.Commit();
    store::Cursor& entry = m.write.table(merged::kTable);
    // The header row's time, table, guests and amount come from `order`, so the cursor must still
    // be on `from`'s row when this is called.
    return logged && entry.IsOpen() && entry.BeginAdd() && entry.Write(merged::kMoment, moment) &&
           store::writeTextOrNothing(entry, merged::kOperator, app.currentUser.name) &&
           entry.Write(merged::kNumber, m.from) &&
           store::writeTextOrNothing(entry, merged::kTime, order.ReadText(orders::kTime)) &&
           store::writeTextOrNothing(entry, merged::kDiningTable,
                                     order.ReadText(orders::kDiningTable)) &&
           entry.Write(merged::kGuests, order.ReadInt(orders::kGuests)) &&
           entry.Write(merged::kAmount, order.ReadInt(orders::kAmount)) &&
           entry.Write(merged::kIntoNumber, m.into) &&
           store::writeTextOrNothing(entry, merged::kIntoTable, intoTable) && entry.Commit();
}

// `from` joins `into` in one write transaction, which looks again at both orders as stored:
// another counter may have settled either, started paying either, or changed the lines since the
// dialog was filled; the lines are read inside it, so none added meanwhile is lost. An action of
// its own, ended before anything is told.
Merge mergeOrders(app::App& app, const std::string& into, const std::string& from,
                  std::int64_t& guests) {
    app::Action write(app, app.orderScreen);
    store::Cursor& orderTable = write.table(orders::kTable);
    // Both tables are checked open before the write transaction begins; every early return below
    // leaves the transaction uncommitted.
    if (!orderTable.IsOpen() || !write.table(lines::kTable).IsOpen() || !write.beginWrite())
        return Merge::Failed;
    // Both orders are looked up again in the not-settled state; a false means a closed order
    // unless the read itself failed.
    if (!orderTable.FindFirst({{orders::kNumber, into}, {orders::kState, orders::kNotSettled}}))
        return write.failed() ? Merge::Failed : Merge::OrderClosed;
    const std::string intoTable = orderTable.ReadText(orders::kDiningTable);
    const std::int64_t intoGuests = orderTable.ReadInt(orders::kGuests);
    // This lookup leaves orderTable on `from`'s row, which logMerged reads later; nothing in
    // between moves this cursor.
    if (!orderTable.FindFirst({{orders::kNumber, from}, {orders::kState, orders::kNotSettled}}))
        return write.failed() ? Merge::Failed : Merge::MergedClosed;
    const std::string fromTable = orderTable.ReadText(orders::kDiningTable);
    // The guest sum is taken now but reported as TooLarge only after payments and failure are
    // checked, so those take precedence.
    const auto sum = support::checkedSum(intoGuests, orderTable.ReadInt(orders::kGuests));
    if (paymentsStarted(write, into) || paymentsStarted(write, from)) return Merge::PaymentsStarted;
    if (write.failed()) return Merge::Failed;
    if (!sum) return Merge::TooLarge;

    const Merging m{write, into, from};
    const std::vector<StoredLine> mergedLineRows = storedLines(write, from);
    // A failed line read or log write ends the merge as Failed before any line is joined.
    if (write.failed() || !logMerged(m, orderTable, intoTable, mergedLineRows))
        return Merge::Failed;
    for (const StoredLine& line : mergedLineRows) {
        const Merge joined = joinLine(m, line);
        // The first line that overflows or fails stops the merge with that outcome, the
        // transaction left uncommitted.
        if (joined != Merge::Merged) return joined;
    }
    store::Cursor& lineTable = write.table(lines::kTable);
    if (!lineTable.DeleteWhere({{lines::kNumber, from}})) return Merge::Failed;
    // The total is summed from `into`'s stored lines after the join, so it covers the lines `into`
    // already had and the prices it kept.
    const auto total = storedLinesTotal(write, into);
    if (write.failed()) return Merge::Failed;
    if (!total) return Merge::TooLarge;
    // After `from`'s order row is deleted, FindFirst puts the cursor on `into`'s row, which the
    // edit below writes.
    if (!moveSentDishes(m) || !orderTable.DeleteWhere({{orders::kNumber, from}}) ||
        !orderTable.FindFirst({{orders::kNumber, into}}))
        return Merge::Failed;
    trail::Entry entry;
    entry.number = into;
    entry.kind = trail::kMerged;
    entry.amount = *total;
    entry.detail = "并入单号=" + from;
    // Trail entry, guests and total, and the optional table-change journal all go in before the
    // one commit; guests is set for the caller only when that commit succeeds.
    const bool merged =
        app::recordOnTrail(write, entry) && orderTable.BeginEdit() &&
        orderTable.Write(orders::kGuests, *sum) && orderTable.Write(orders::kAmount, *total) &&
        orderTable.Commit() &&
        (!app.journalTableChange ||
         app.journalTableChange(write, {"并台", into, from, fromTable, intoTable})) &&
        write.commit();
    if (merged) guests = *sum;
    return merged ? Merge::Merged : Merge::Failed;
}

// What the dialog offers and what it chose: the order numbers by the index of their items.
struct Choice {
    // Order numbers in the same order as the combo box's items and the `others` list, so one index
    // serves all three.
    std::vector<std::string> numbers;
    // Set only by the dialog's OK handler and reset before each opening, so a cancelled or closed
    // dialog leaves it empty.
    std::optional<std::size_t> chosen;
};

void mergeIntoCurrentOrder(app::App& app, Choice& choice) {
    ui::Window& screen = app.orderScreen;
    if (noCurrentOrder(app)) return;
    const std::string table = screen.label("标签_当前操作").caption();
    const std::string number = screen.label("标签_单号").caption();

    std::vector<OpenOrder> others;
    {
        // The reading action lives only in this block, so it has ended before the dialog opens.
        app::Action action(app, screen);
        const auto read = otherOpenOrders(action, number);
        if (!read) return action.reportFailure(app::kReadFailed);
        others = *read;
    }
    if (others.empty()) return warn(app, "没有其他已开的台号，不能并台！");

    ui::Window& dialog = app.mergeTablesDialog;
    choice.numbers.clear();
    for (const OpenOrder& order : others)
        choice.numbers.push_back(order.number);
    choice.chosen.reset();
    // Set anew before each opening; the table and the texts computed here are captured by value.
    dialog.definition().on.created = [&dialog, table, texts = choiceTexts(others, table)] {
        dialog.label("标签_台号").setCaption(table);
        ui::ComboBox& from = dialog.comboBox("组合框_并入台号");
        from.clearItems();
        for (const std::string& text : texts)
            from.addItem(text);
    };
    // The choice is read right after open returns, so this relies on open returning only once the
    // dialog has closed.
    dialog.open(app.desktop(), &screen, true);
    if (!choice.chosen) return;
    const std::string from = choice.numbers[*choice.chosen];
    const std::string fromTable = others[*choice.chosen].table;

    std::int64_t guests = 0;
    const Merge merge = mergeOrders(app, number, from, guests);
    app::Action action(app, screen);
    switch (merge) {
    case Merge::Failed:
        return action.reportFailure("并台失败，请检查！");
    case Merge::TooLarge:
        return warn(app, kAmountTooLarge);
    case Merge::PaymentsStarted:
        return warn(app, kPaymentsStarted);
    case Merge::OrderClosed:
    case Merge::MergedClosed:
        warn(app, merge == Merge::OrderClosed ? kOrderClosed : kMergedClosed);
        return followOtherCounters(app);
    case Merge::Merged:
        break;
    }
    app.message(screen, "并台成功！", ui::kInformationBox);
    // The guests label shows the stored sum from mergeOrders: 4 and 3 guests show 7.
    screen.label("标签_人数").setCaption(support::numberText(guests));
    followCurrentOrder(action);
    // A failed refresh is reported once, after the open tables and, when the checkout screen is
    // open, its order list have both been tried.
    bool read = fillOpenTables(action, table);
    if (app.checkoutScreen.isOpen()) read = fillOrderList(action) && read;
    if (!read || action.failed()) action.reportFailure(app::kReadFailed);
    if (app.onTablesMerged) app.onTablesMerged(number, from, table, fromTable);
}

} // namespace

void bindTableMerge(app::App& app) {
    // One Choice shared by the OK handler and the merge button's handler, kept alive by their
    // lambdas.
    auto choice = std::make_shared<Choice>();
    ui::WindowDef& dialog = app.mergeTablesDialog.definition();
    dialog.control("按钮_确定").on.clicked = [&app, choice] {
        ui::Window& window = app.mergeTablesDialog;
        const int picked = window.comboBox("组合框_并入台号").selection();
        // A selection of -1, or one beyond the numbers read for this opening, keeps the dialog
        // open with a warning.
        if (picked < 0 || static_cast<std::size_t>(picked) >= choice->numbers.size())
            return void(app.message(window, "请选择要并入的台号！", ui::kWarningBox));
        choice->chosen = static_cast<std::size_t>(picked);
        window.close();
    };
    dialog.control("按钮_取消").on.clicked = [&app] { app.mergeTablesDialog.close(); };
    app.orderScreen.definition().control("按钮_并台").on.clicked = [&app, choice] {
        mergeIntoCurrentOrder(app, *choice);
    };
}

} // namespace ordering
