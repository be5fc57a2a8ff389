/*
 * Moves the current order to a free dining table from the order screen's 换台 button. The button
 * reads the free tables and opens the dialog, whose OK handler stores the chosen table in a value
 * shared with the button. moveOrder then changes the order's table in one write transaction, and
 * the screens are refreshed after that transaction ends.
 */
#include "ordering/table_moves.h"

#include "app/action.h"
#include "app/trail_record.h"
#include "ordering/free_tables.h"
#include "ordering/order_editing.h"
#include "ordering/order_list.h"
#include "ordering/order_screen.h"
#include "store/schema.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ordering {
namespace {

namespace tables = store::schema::diningTables;
namespace orders = store::schema::orders;

constexpr char kTableTaken[] = "您要换的台号已开或未结账，请更换台号！";

void warn(app::App& app, std::string_view text) {
    app.message(app.orderScreen, text, ui::kWarningBox);
}

enum class Move { Moved, TargetTaken, OrderClosed, Failed };

// The order's table changes to `to` in one write transaction, which also looks again, as opening
// a table does, that `to` has no open order and that the order is still open: of two counters
// moving orders to one free table, one gets it. An action of its own, ended before anything is
// told.
Move moveOrder(app::App& app, const std::string& number, const std::string& to) {
    app::Action write(app, app.orderScreen);
    store::Cursor& orderTable = write.table(orders::kTable);
    if (!orderTable.IsOpen() || !write.beginWrite()) return Move::Failed;
    // The target is checked first, so when it is taken and the order is also closed, TargetTaken
    // is reported; a false can also be a read failure, checked next.
    if (orderTable.FindFirst({{orders::kDiningTable, to}, {orders::kState, orders::kNotSettled}}))
        return Move::TargetTaken;
    if (write.failed()) return Move::Failed;
    // This lookup leaves the cursor on the order's row, which the edit below writes and whose
    // amount and table feed the trail entry.
    if (!orderTable.FindFirst({{orders::kNumber, number}, {orders::kState, orders::kNotSettled}}))
        return write.failed() ? Move::Failed : Move::OrderClosed;
    trail::Entry entry;
    entry.number = number;
    entry.kind = trail::kMoved;
    entry.amount = orderTable.ReadInt(orders::kAmount);
    const std::string from = orderTable.ReadText(orders::kDiningTable);
    entry.detail = "原台号=" + from + ";新台号=" + to;
    // Trail entry, table change and the optional journal hook must all succeed before the one
    // commit; otherwise the move is Failed.
    const bool moved = app::recordOnTrail(write, entry) && orderTable.BeginEdit() &&
                       orderTable.Write(orders::kDiningTable, to) && orderTable.Commit() &&
                       (!app.journalTableChange ||
                        app.journalTableChange(write, {"换台", number, {}, from, to})) &&
                       write.commit();
    return moved ? Move::Moved : Move::Failed;
}

void moveCurrentOrder(app::App& app, std::optional<std::string>& chosen) {
    ui::Window& screen = app.orderScreen;
    if (noCurrentOrder(app)) return;
    const std::string from = screen.label("标签_当前操作").caption();
    const std::string number = screen.label("标签_单号").caption();

    std::vector<std::string> free;
    {
        // This reading action ends with the block, before the dialog opens.
        app::Action action(app, screen);
        const auto read = freeTables(action);
        if (!read) return action.reportFailure(app::kReadFailed);
        free = *read;
    }
    if (free.empty()) return warn(app, "没有空闲的餐台，不能换台！");

    ui::Window& dialog = app.moveTableDialog;
    // Reset before each opening, so a cancelled or closed dialog leaves nothing to move to.
    chosen.reset();
    dialog.definition().on.created = [&dialog, from, free] {
        dialog.label("标签_原台号").setCaption(from);
        ui::ComboBox& to = dialog.comboBox("组合框_新台号");
        to.clearItems();
        for (const std::string& table : free)
            to.addItem(table);
    };
    dialog.open(app.desktop(), &screen, true);
    if (!chosen) return;

    const Move move = moveOrder(app, number, *chosen);
    app::Action action(app, screen);
    if (move == Move::Failed) return action.reportFailure("换台失败，请检查！");
    // Both lost races warn and then call followOtherCounters instead of showing success and
    // refreshing here.
    if (move == Move::TargetTaken || move == Move::OrderClosed) {
        warn(app, move == Move::TargetTaken ? kTableTaken : kOrderClosed);
        followOtherCounters(app);
        return;
    }
    app.message(screen, "换台成功！", ui::kInformationBox);
    // The refresh is passed the new table; a failed read of either list is reported once.
    bool read = fillOpenTables(action, *chosen);
    if (app.checkoutScreen.isOpen()) read = fillOrderList(action) && read;
    if (!read) action.reportFailure(app::kReadFailed);
    if (app.onTableMoved) app.onTableMoved(number, from, *chosen);
}

} // namespace

void bindTableMoves(app::App& app) {
    // What the dialog chose: a table, or nothing when it was cancelled or closed.
    auto chosen = std::make_shared<std::optional<std::string>>();
    ui::WindowDef& dialog = app.moveTableDialog.definition();
    dialog.control("按钮_确定").on.clicked = [&app, chosen] {
        ui::Window& window = app.moveTableDialog;
        // The combo box's text is taken as it is; an empty one keeps the dialog open with a
        // warning.
        const std::string to = window.comboBox("组合框_新台号").content();
        if (to.empty()) return void(app.message(window, "请选择要换到的台号！", ui::kWarningBox));
        *chosen = to;
        window.close();
    };
    dialog.control("按钮_取消").on.clicked = [&app] { app.moveTableDialog.close(); };
    app.orderScreen.definition().control("按钮_换台").on.clicked = [&app, chosen] {
        moveCurrentOrder(app, *chosen);
    };
}

} // namespace ordering
