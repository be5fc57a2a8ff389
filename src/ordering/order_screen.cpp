#include "ordering/order_screen.h"

#include "app/permissions.h"
#include "app/work_screens.h"
#include "ordering/order_editing.h"
#include "ordering/order_number.h"
#include "ordering/order_split.h"
#include "ordering/table_merge.h"
#include "ordering/table_moves.h"
#include "store/schema.h"
#include "support/date_time.h"
#include "support/text_rules.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ordering {
namespace {

namespace tables = store::schema::diningTables;
namespace categories = store::schema::categories;
namespace dishes = store::schema::dishes;
namespace orders = store::schema::orders;

void warn(app::App& app, std::string_view text) {
    app.message(app.orderScreen, text, ui::kWarningBox);
}

enum class Opening { Stored, AlreadyOpen, Failed };

void openTable(app::App& app) {
    ui::Window& screen = app.orderScreen;
    const std::string table = screen.comboBox("组合框_餐台").content();
    if (table.empty()) return warn(app, "请选择预开台号！");
    const std::string guestsText = screen.comboBox("组合框_人数").content();
    const std::int64_t guests = support::textToInt(guestsText);
    // No table is opened for no guests or a negative number of them, nor for more guests than the
    // stored count can hold.
    if (guestsText.empty() || guests <= 0 || guests > store::schema::kLargestTypedNumber)
        return warn(app, "请正确输入人数！");
    const ui::ComboBox& open = screen.comboBox("组合框_切换");
    for (int item = 0; item < open.itemCount(); ++item) {
        if (open.itemText(item) == table)
            return warn(app, "您要开的台号已开或未结账，请更换台号！");
    }

    app::Action action(app, screen);
    Opening opening = Opening::Failed;
    std::string time;
    {
        // Another counter may have opened the table since this screen was filled: the look and
        // the new order are one write transaction, so of two counters opening it at once one gets
        // it. The write is an action of its own, ended before anything is told.
        app::Action write(app, screen);
        store::Cursor& orderTable = write.table(orders::kTable);
        const bool began = orderTable.IsOpen() && write.beginWrite();
        if (began && orderTable.FindFirst(
                         {{orders::kDiningTable, table}, {orders::kState, orders::kNotSettled}})) {
            opening = Opening::AlreadyOpen;
        } else {
            const auto number = began && !write.failed() ? newOrderNumber(write) : std::nullopt;
            if (number) screen.label("标签_单号").setCaption(*number);
            time = support::DateTimeText(support::toDateTime(app.desktop().clock().now()));
            if (number && orderTable.BeginAdd()) {
                orderTable.Write(orders::kNumber, *number);
                orderTable.Write(orders::kTime, time);
                orderTable.Write(orders::kDiningTable, table);
                orderTable.Write(orders::kGuests, guests);
                orderTable.Write(orders::kAmount, 0);
                orderTable.Write(orders::kState, orders::kNotSettled);
                orderTable.Write(orders::kOperator, app.mainWindow.label("标签_用户").caption());
                if (orderTable.Commit() && write.commit()) opening = Opening::Stored;
            }
        }
    }
    if (opening == Opening::AlreadyOpen) {
        const bool filled = fillOpenTables(action);
        warn(app, "您要开的台号已开或未结账，请更换台号！");
        if (!filled) action.reportFailure(app::kReadFailed);
        return;
    }
    if (opening == Opening::Failed) return action.reportFailure("开台失败，请检查！");
    app.message(screen, "开台成功！", ui::kInformationBox);

    const bool filled = fillOpenTables(action, table);
    screen.label("标签_人数").setCaption(guestsText);
    // The new order is the current one: its opening time, not the last order's or none.
    screen.label("标签_开台时间").setCaption(time);
    screen.comboBox("组合框_餐台").setSelection(-1);
    screen.comboBox("组合框_人数").setSelection(-1);
    screen.listView("超级列表框_点菜").deleteAllRows();
    if (!filled) action.reportFailure(app::kReadFailed);
}

// The first fill that cannot read stops the others: each would wait out the same lock again.
void fillScreen(app::App& app) {
    app::Action action(app, app.orderScreen);
    if (!fillDiningTables(action) || !fillCategoryGroups(action) || !fillDishes(action) ||
        !fillOpenTables(action))
        action.reportFailure(app::kReadFailed);
}

} // namespace

bool fillDiningTables(app::Action& action) {
    ui::ComboBox& list = action.app().orderScreen.comboBox("组合框_餐台");
    list.clearItems();
    store::Cursor& table = action.table(tables::kTable);
    table.ForEachRecord([&] { list.addItem(table.ReadText(tables::kName)); });
    return !action.failed();
}

bool fillDiningTables(app::App& app) {
    app::Action action(app, app.orderScreen);
    return fillDiningTables(action);
}

bool fillCategoryGroups(app::Action& action) {
    ui::OutlookBar& menu = action.app().orderScreen.outlookBar("卷帘式菜单_点菜");
    menu.removeAll();
    store::Cursor& table = action.table(categories::kTable);
    table.ForEachRecord([&] { menu.addGroup(table.ReadText(categories::kName)); });
    return !action.failed();
}

bool fillCategoryGroups(app::App& app) {
    app::Action action(app, app.orderScreen);
    return fillCategoryGroups(action);
}

bool fillDishes(app::Action& action) {
    ui::OutlookBar& menu = action.app().orderScreen.outlookBar("卷帘式菜单_点菜");
    for (int group = 0; group < menu.groupCount(); ++group)
        menu.deleteItems(-1, group);
    store::Cursor& table = action.table(dishes::kTable);
    table.ForEachRecord([&] {
        const std::string dish = table.ReadText(dishes::kDish);
        const std::string category = table.ReadText(dishes::kCategory);
        for (int group = 0; group < menu.groupCount(); ++group) {
            if (menu.groupText(group) == category) menu.addItem(dish, group);
        }
    });
    return !action.failed();
}

bool fillDishes(app::App& app) {
    app::Action action(app, app.orderScreen);
    return fillDishes(action);
}

// One item per open order, named by its table, in the order the orders were stored. A table
// with two open orders, one split off the other, has two items of its name; the k-th of them
// stands for the table's k-th order by 单号, as switchOrder takes it.
bool fillOpenTables(app::Action& action, std::string_view tableToSelect) {
    ui::Window& screen = action.app().orderScreen;
    ui::ComboBox& open = screen.comboBox("组合框_切换");
    open.clearItems();
    std::vector<std::string> ordersOfTable;
    store::Cursor& table = action.table(orders::kTable);
    table.ForEachWhere({{orders::kState, orders::kNotSettled}}, [&] {
        const std::string name = table.ReadText(orders::kDiningTable);
        open.addItem(name);
        if (!tableToSelect.empty() && name == tableToSelect)
            ordersOfTable.push_back(table.ReadText(orders::kNumber));
    });
    const bool read = !action.failed();
    if (tableToSelect.empty()) return read;
    // The current order's item when the table holds it, else the table's first.
    std::sort(ordersOfTable.begin(), ordersOfTable.end());
    const auto current =
        std::find(ordersOfTable.begin(), ordersOfTable.end(), screen.label("标签_单号").caption());
    auto before = current == ordersOfTable.end() ? 0 : current - ordersOfTable.begin();
    for (int item = 0; item < open.itemCount(); ++item) {
        if (open.itemText(item) != tableToSelect || before-- > 0) continue;
        open.setSelection(item);
        screen.label("标签_当前操作").setCaption(open.content());
        break;
    }
    return read;
}

void showNoCurrentOrder(app::App& app) {
    ui::Window& screen = app.orderScreen;
    screen.listView("超级列表框_点菜").deleteAllRows();
    for (const char* label : {"标签_单号", "标签_当前操作", "标签_开台时间", "标签_优惠"})
        screen.label(label).setCaption("");
    for (const char* label : {"标签_人数", "标签_菜品总数", "标签_总金额"})
        screen.label(label).setCaption("0");
}

void followOtherCounters(app::App& app) {
    if (!app.orderScreen.isOpen()) return;
    app::Action action(app, app.orderScreen);
    followCurrentOrder(action);
    // The table picked to switch to stays picked while it is open; picking is not switching. Of
    // a table's items, the one with as many of its name before it stays picked.
    ui::ComboBox& open = app.orderScreen.comboBox("组合框_切换");
    const std::string picked = open.selection() >= 0 ? open.content() : std::string();
    int before = 0;
    for (int item = 0; item < open.selection(); ++item) {
        if (open.itemText(item) == picked) ++before;
    }
    fillOpenTables(action);
    for (int item = 0; item < open.itemCount() && !picked.empty(); ++item) {
        if (open.itemText(item) != picked) continue;
        open.setSelection(item);
        if (before-- == 0) break;
    }
}

void bindOrderScreen(app::App& app) {
    ui::WindowDef& def = app.orderScreen.definition();
    def.on.created = [&app] {
        app::placeOverMainWindow(app, app.orderScreen);
        app::applyGates(app, app.orderScreen);
        fillScreen(app);
    };
    def.control("按钮_开台").on.clicked = [&app] { openTable(app); };
    bindOrderEditing(app);
    bindTableMoves(app);
    bindTableMerge(app);
    bindOrderSplit(app);
}

} // namespace ordering
