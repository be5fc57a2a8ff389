#include "records/records_screen.h"

#include "app/action.h"
#include "app/permissions.h"
#include "app/trail_record.h"
#include "app/work_screens.h"
#include "records/deletion_log.h"
#include "records/export.h"
#include "records/opening_days.h"
#include "records/reopening.h"
#include "store/query.h"
#include "store/record_reader.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace records {
namespace {

namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;
using Query = app::App::RecordsQuery;

// Adds while the sum fits; false when it does not.
bool addTo(std::int64_t& total, std::int64_t value) {
    const auto sum = support::checkedSum(total, value);
    if (sum) total = *sum;
    return sum.has_value();
}

// The four totals under the order list, added up as the list is filled.
struct Totals {
    std::int64_t guests = 0;
    std::int64_t amount = 0;
    std::int64_t settled = 0;
    std::int64_t unsettled = 0;
    // Every value added was 0 or more and no total reached its limit: each total is then exactly
    // the sum of its rows, and taking a row away is a subtraction.
    bool plain = true;

    void add(std::int64_t rowGuests, std::int64_t rowAmount, bool rowSettled) {
        plain = plain && rowGuests >= 0 && rowAmount >= 0 && addTo(guests, rowGuests) &&
                addTo(amount, rowAmount) && addTo(rowSettled ? settled : unsettled, rowAmount);
    }

    void subtract(std::int64_t rowGuests, std::int64_t rowAmount, bool rowSettled) {
        guests -= rowGuests;
        amount -= rowAmount;
        (rowSettled ? settled : unsettled) -= rowAmount;
    }
};

// What the last query listed, so that deleting one of its orders can take that order out of the
// list instead of reading years of orders again.
struct Listing {
    // The file's commit count when the query began to read, while the list shows exactly what
    // the file held then: nothing after a failed read or a number query.
    std::optional<std::uint32_t> commits;
    // The days a date query asked for.
    Day first;
    Day last;
    Totals totals;
};

ui::ListView& orderList(app::App& app) {
    return app.recordsScreen.listView("超级列表框_流水");
}

ui::ListView& lineList(app::App& app) {
    return app.recordsScreen.listView("超级列表框_明细");
}

void warn(app::App& app, std::string_view text) {
    app.message(app.recordsScreen, text, ui::kWarningBox);
}

// An order as a row of the order list: its number, time, dining table, operator and remark, then
// guests, amount and state.
void addOrderRow(ui::ListView::RowBurst& list, Totals& totals, const std::string_view (&texts)[5],
                 std::int64_t guests, std::int64_t amount, bool settled) {
    char guestsText[24];
    char amountText[24];
    list.add({"", texts[0], texts[1], texts[2], support::numberInto(guestsText, guests),
              support::numberInto(amountText, amount), settled ? "已结账" : "未结账", texts[3],
              texts[4]});
    totals.add(guests, amount, settled);
}

// Reads the orders cursor's current record into a row of the order list: the fields are named
// once and each record read in one call, so that years of orders fill the list without a lookup
// or a copy a field.
class OrderRows {
public:
    explicit OrderRows(store::Cursor& cursor)
        : record_(cursor,
                  {orders::kNumber, orders::kTime, orders::kDiningTable, orders::kOperator,
                   orders::kRemark},
                  {orders::kGuests, orders::kAmount, orders::kState}) {}

    void append(ui::ListView::RowBurst& list, Totals& totals) {
        record_.read();
        const std::string_view texts[5] = {record_.text(0), record_.text(1), record_.text(2),
                                           record_.text(3), record_.text(4)};
        addOrderRow(list, totals, texts, record_.number(0), record_.number(1),
                    record_.number(2) != 0);
    }

private:
    store::RecordReader record_;
};

// Ten years of orders must add up: the totals are 64-bit, and a sum beyond that shows as the
// largest there is rather than wrapping round.
void addSaturating(std::int64_t& total, std::int64_t value) {
    total = support::checkedSum(total, value)
                .value_or(value < 0 ? std::numeric_limits<std::int64_t>::min()
                                    : std::numeric_limits<std::int64_t>::max());
}

// The totals as the list's rows add up, one after the other.
Totals addUpRows(const ui::ListView& list) {
    Totals totals;
    for (int row = 0; row < list.rowCount(); ++row) {
        const std::int64_t rowAmount = support::textToInt(list.cellText(row, 5));
        addSaturating(totals.guests, support::textToInt(list.cellText(row, 4)));
        addSaturating(totals.amount, rowAmount);
        addSaturating(list.cellText(row, 6) == "已结账" ? totals.settled : totals.unsettled,
                      rowAmount);
    }
    return totals;
}

void showTotals(app::App& app, const Totals& kept) {
    const Totals totals = kept.plain ? kept : addUpRows(orderList(app));
    ui::Window& screen = app.recordsScreen;
    screen.label("标签_人数合计").setCaption(support::numberText(totals.guests));
    screen.label("标签_金额合计").setCaption(support::numberText(totals.amount));
    screen.label("标签_已结合计").setCaption(support::numberText(totals.settled));
    screen.label("标签_未结合计").setCaption(support::numberText(totals.unsettled));
}

void clearListsAndTotals(app::App& app) {
    orderList(app).deleteAllRows();
    lineList(app).deleteAllRows();
    for (const char* total : {"标签_人数合计", "标签_金额合计", "标签_已结合计", "标签_未结合计"})
        app.recordsScreen.label(total).setCaption("0");
}

void clearOrderPanel(app::App& app) {
    for (const char* label : {"标签_单号", "标签_时间", "标签_台号", "标签_人数", "标签_金额"})
        app.recordsScreen.label(label).setCaption("");
}

void showSelectedOrder(app::App& app) {
    ui::ListView& lines = lineList(app);
    lines.deleteAllRows();
    const ui::ListView& list = orderList(app);
    const int selected = list.selectedRow();
    if (selected < 0) return;
    app::Action action(app, app.recordsScreen);
    store::Cursor& orderLines = action.table(lines::kTable);
    orderLines.ForEachWhere({{lines::kNumber, list.cellText(selected, 1)}}, [&] {
        const int row = lines.insertRow("");
        lines.setCellText(row, 1, orderLines.ReadText(lines::kNumber));
        lines.setCellText(row, 2, orderLines.ReadText(lines::kDish));
        lines.setCellText(row, 3, support::numberText(orderLines.ReadInt(lines::kUnitPrice)));
        lines.setCellText(row, 4, support::numberText(orderLines.ReadInt(lines::kQuantity)));
        lines.setCellText(row, 5, support::numberText(orderLines.ReadInt(lines::kAmount)));
        lines.setCellText(row, 6, orderLines.ReadText(lines::kCategory));
    });
    int column = 1;
    for (const char* label : {"标签_单号", "标签_时间", "标签_台号", "标签_人数", "标签_金额"})
        app.recordsScreen.label(label).setCaption(list.cellText(selected, column++));
    action.reportIfFailed(app::kReadFailed);
}

// Lists every order in table order, and notes the file's commit count taken before the walk; the
// count is kept only when every order could be read.
bool listAllOrders(app::Action& action, Listing& listing) {
    listing.commits.reset();
    listing.totals = {};
    std::optional<std::uint32_t> commits;
    store::Cursor& table = action.table(orders::kTable);
    if (table.IsOpen()) {
        commits = action.app().database.CommitCount();
        OrderRows rows(table);
        ui::ListView::RowBurst list(orderList(action.app()));
        table.ForEachRecord([&] { rows.append(list, listing.totals); });
    }
    if (action.failed()) return false;
    listing.commits = commits;
    return true;
}

// Lists the orders opened from the first day to the last, in table order, as listAllOrders does.
// The engine leaves out the orders whose time text cannot name a day in the range; each order it
// hands over is then judged by its opening day, as every order would be.
bool listOrdersOpenedBetween(app::Action& action, Listing& listing, const Day& first,
                             const Day& last) {
    listing.commits.reset();
    listing.totals = {};
    std::optional<std::uint32_t> commits;
    if (action.openData()) {
        const store::Database& database = action.app().database;
        commits = database.CommitCount();
        const std::string filter = openingDayFilter(first, last);
        store::Query rows(database,
                          "SELECT 单号, 时间, 台号, 操作, 备注, 人数, 金额, 状态 FROM 流水" +
                              (filter.empty() ? "" : " WHERE " + filter) + " ORDER BY rowid");
        ui::ListView::RowBurst list(orderList(action.app()));
        while (rows.next()) {
            const std::string_view time = rows.view(1);
            const Day opened = openingDay(time);
            if (opened < first || last < opened) continue;
            const std::string_view texts[5] = {rows.view(0), time, rows.view(2), rows.view(3),
                                               rows.view(4)};
            addOrderRow(list, listing.totals, texts, rows.integer(5), rows.integer(6),
                        rows.integer(7) != 0);
        }
    }
    if (action.failed()) return false;
    listing.commits = commits;
    return true;
}

void queryAll(app::App& app, Listing& listing) {
    orderList(app).deleteAllRows();
    lineList(app).deleteAllRows();
    app::Action action(app, app.recordsScreen);
    const bool read = listAllOrders(action, listing);
    showTotals(app, listing.totals);
    app.lastRecordsQuery = Query::All;
    if (!read) action.reportFailure(app::kReadFailed);
}

std::pair<Day, Day> chosenDays(app::App& app) {
    return {calendarDate(app.recordsScreen.datePicker("日期框1").value()),
            calendarDate(app.recordsScreen.datePicker("日期框2").value())};
}

void queryByDate(app::App& app, Listing& listing) {
    clearListsAndTotals(app);
    const auto [first, last] = chosenDays(app);
    {
        app::Action action(app, app.recordsScreen);
        const bool read = listOrdersOpenedBetween(action, listing, first, last);
        // Orders that could not be read are not "no orders in that time".
        if (!read) {
            showTotals(app, listing.totals);
            return action.reportFailure(app::kReadFailed);
        }
    }
    if (orderList(app).rowCount() == 0) {
        listing.commits.reset();
        return warn(app, "该时间段没有记录！");
    }
    showTotals(app, listing.totals);
    app.lastRecordsQuery = Query::ByDate;
    listing.first = first;
    listing.last = last;
}

void queryByNumber(app::App& app, Listing& listing) {
    const std::string number = app.recordsScreen.editBox("编辑框_单号").content();
    if (number.empty()) return warn(app, "请填写要查询的单号！");
    clearListsAndTotals(app);
    listing = {};
    {
        app::Action action(app, app.recordsScreen);
        store::Cursor& table = action.table(orders::kTable);
        if (table.IsOpen() && table.FindFirst({{orders::kNumber, number}})) {
            ui::ListView::RowBurst list(orderList(app));
            OrderRows(table).append(list, listing.totals);
        }
        if (action.reportIfFailed(app::kReadFailed)) return;
    }
    if (orderList(app).rowCount() == 0) return warn(app, "没有查询到该单号，请检查是否输入有误！");
    showTotals(app, listing.totals);
    app.lastRecordsQuery = Query::ByNumber;
}

void repeatLastQuery(app::App& app, Listing& listing) {
    switch (app.lastRecordsQuery) {
    case Query::All:
        return queryAll(app, listing);
    case Query::ByNumber:
        return queryByNumber(app, listing);
    case Query::ByDate:
        return queryByDate(app, listing);
    }
}

struct Deletion {
    bool done = false;
    // The file's commit count after the deletion, when nothing but the deletion changed the file
    // since the listed count.
    std::optional<std::uint32_t> onlyChangeSince;
};

// The deletion of the order the cursor stands on, as an entry on the trail.
bool onTrail(app::Action& write, store::Cursor& order, const std::string& number) {
    trail::Entry entry;
    entry.number = number;
    entry.kind = trail::kDeleted;
    entry.amount = order.ReadInt(orders::kAmount);
    entry.detail = "台号=" + order.ReadText(orders::kDiningTable) +
                   ";状态=" + std::to_string(order.ReadInt(orders::kState));
    return app::recordOnTrail(write, entry).has_value();
}

// An order and its lines go together or not at all, and with them their entries in the deletion
// log and on the trail.
Deletion deleteOrderWithLines(app::Action& action, const std::string& number,
                              std::optional<std::uint32_t> listed, bool fromClosedDay) {
    store::Database& database = action.app().database;
    store::Cursor& orderLines = action.table(lines::kTable);
    if (!orderLines.IsOpen() || !action.beginWrite()) return {};
    const auto before = database.CommitCount();
    const bool linesDeleted = logDeletion(action, number, fromClosedDay) &&
                              orderLines.DeleteWhere({{lines::kNumber, number}});
    store::Cursor& table = action.table(orders::kTable);
    // An order already gone leaves only its lines to delete; one that could not be looked up
    // leaves everything as it was.
    const bool found =
        linesDeleted && table.IsOpen() && table.FindFirst({{orders::kNumber, number}});
    const bool orderDeleted =
        found ? onTrail(action, table, number) && table.Delete() : linesDeleted && !action.failed();
    // With a second order of the same number the list could not tell which one went. Nothing has
    // failed before a deletion that succeeded, so a failure now is the second lookup's.
    const bool single =
        found && orderDeleted && !table.FindFirst({{orders::kNumber, number}}) && !action.failed();
    if (!orderDeleted || !action.commit()) return {};
    Deletion deletion{true, {}};
    if (const auto after = database.CommitCount();
        single && listed && before == listed && after == *listed + 1)
        deletion.onlyChangeSince = after;
    return deletion;
}

// The list of the last query with the order on `row` taken out: what repeating the query would
// show, when the deletion is all that changed the file since the query read it.
void takeOutOfList(app::App& app, Listing& listing, int row, std::uint32_t commits) {
    ui::ListView& list = orderList(app);
    listing.totals.subtract(support::textToInt(list.cellText(row, 4)),
                            support::textToInt(list.cellText(row, 5)),
                            list.cellText(row, 6) == "已结账");
    list.deleteRow(row);
    list.clearSelection();
    listing.commits = commits;
    if (app.lastRecordsQuery == Query::ByDate && list.rowCount() == 0) {
        listing.commits.reset();
        clearListsAndTotals(app);
        return warn(app, "该时间段没有记录！");
    }
    showTotals(app, listing.totals);
}

// The list still answers the last query as it would be asked now.
bool listAnswersLastQuery(app::App& app, const Listing& listing) {
    switch (app.lastRecordsQuery) {
    case Query::All:
        return true;
    case Query::ByDate:
        return chosenDays(app) == std::pair{listing.first, listing.last};
    case Query::ByNumber:
        return false; // asked again at once, through the index
    }
    return false;
}

void deleteSelectedOrder(app::App& app, Listing& listing) {
    ui::Window& screen = app.recordsScreen;
    const ui::ListView& list = orderList(app);
    const int selected = list.selectedRow();
    if (selected < 0) return warn(app, "请选择要删除的项目！");
    const std::string number = list.cellText(selected, 1);
    // A closed day's page has been counted and handed over: only the administrator may change it.
    bool fromClosedDay = false;
    bool allowed = false;
    bool paymentsStarted = false;
    {
        app::Action checking(app, screen);
        const auto closed = belongsToClosedDay(checking, number);
        const auto started = closed ? hasPaymentsStarted(checking, number) : std::nullopt;
        if (!closed || !started) return checking.reportFailure(app::kReadFailed);
        fromClosedDay = *closed;
        paymentsStarted = *started;
        allowed = !fromClosedDay || isAdministrator(checking);
    }
    if (!allowed) return warn(app, "该单所在的营业日已日结，只有管理员可以删除！");
    if (paymentsStarted) return warn(app, "此单已有部分付款，请先在结账中删除付款后再删除！");
    if (app.message(screen, "删除当前记录后，该记录下的菜品明细将同步删除。是否继续？",
                    ui::kQuestionOkCancel) != ui::kOk)
        return;
    Deletion deletion;
    {
        app::Action telling(app, screen);
        {
            // The deletion's own work, rolled back when it failed before the failure is told.
            app::Action work(app, screen);
            deletion = deleteOrderWithLines(work, number, listing.commits, fromClosedDay);
        }
        // Told as information, as this screen always has; a damaged file is still told as an
        // error.
        if (!deletion.done) telling.reportFailure("删除失败，请检查！", ui::kInformationBox);
    }
    lineList(app).deleteAllRows();
    // The panel beside the lines described the order chosen; after a deletion none is.
    if (deletion.done) clearOrderPanel(app);
    if (deletion.onlyChangeSince && listAnswersLastQuery(app, listing))
        return takeOutOfList(app, listing, selected, *deletion.onlyChangeSince);
    repeatLastQuery(app, listing);
}

} // namespace

void bindRecordsScreen(app::App& app) {
    // Kept for the whole run, as the last query is.
    auto listing = std::make_shared<Listing>();
    ui::WindowDef& def = app.recordsScreen.definition();
    def.on.created = [&app, listing] {
        app::placeOverMainWindow(app, app.recordsScreen);
        app::applyGates(app, app.recordsScreen);
        app.recordsScreen.control("按钮_反结账")
            .setDisabled(!app.currentUser.granted(app::ExtraPermission::Reopen));
        orderList(app).numberRowsIn(0);
        lineList(app).numberRowsIn(0);
        listing->commits.reset();
    };
    def.control("超级列表框_流水").on.clicked = [&app] { showSelectedOrder(app); };
    def.control("按钮_查询全部").on.clicked = [&app, listing] { queryAll(app, *listing); };
    def.control("按钮_查询时间").on.clicked = [&app, listing] { queryByDate(app, *listing); };
    def.control("按钮_查询单号").on.clicked = [&app, listing] { queryByNumber(app, *listing); };
    def.control("按钮_删除").on.clicked = [&app, listing] { deleteSelectedOrder(app, *listing); };
    def.control("按钮_流水导出").on.clicked = [&app] { exportOrderList(app); };
    def.control("按钮_单台导出").on.clicked = [&app] { exportSelectedOrder(app); };
    bindReopening(app, [&app, listing] {
        lineList(app).deleteAllRows();
        clearOrderPanel(app);
        repeatLastQuery(app, *listing);
    });
}

} // namespace records
