#include "settings/restaurant_settings_screen.h"

#include "app/action.h"
#include "app/permissions.h"
#include "ordering/order_screen.h"
#include "settings/cashier_settings_dialog.h"
#include "settings/menu_settings.h"
#include "store/schema.h"
#include "support/text_rules.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace settings {
namespace {

namespace tables = store::schema::diningTables;

void warn(app::App& app, std::string_view text) {
    app.message(app.restaurantSettingsScreen, text, ui::kWarningBox);
}

ui::ListBox& tableList(app::App& app) {
    return app.restaurantSettingsScreen.listBox("列表框_餐台");
}

ui::EditBox& tableBox(app::App& app) {
    return app.restaurantSettingsScreen.editBox("编辑框_餐台");
}

// False when the dining tables could not all be read. Work of its own, so that after a change
// the list is refilled and judged whatever the change met.
bool fillTableList(app::App& app) {
    ui::ListBox& list = tableList(app);
    list.clearItems();
    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(tables::kTable);
    if (table.IsOpen()) {
        table.First();
        const int count = table.RecordCount();
        for (int record = 0; record < count; ++record) {
            list.addItem(table.ReadText(tables::kName));
            table.Skip();
        }
    }
    return !action.failed();
}

// The order screen offers the same names for opening a table, so it follows every change.
void showChangedTables(app::Action& action) {
    app::App& app = action.app();
    if (!fillTableList(app) || (app.orderScreen.isOpen() && !ordering::fillDiningTables(app)))
        action.reportFailure(app::kReadFailed);
}

// Byte for byte: a trailing space makes another name.
bool isListed(app::App& app, const std::string& name) {
    return std::ranges::find(tableList(app).items(), name) != tableList(app).items().end();
}

void selectTable(app::App& app) {
    const ui::ListBox& list = tableList(app);
    if (list.selection() < 0) return;
    tableBox(app).setContent(list.itemText(list.selection()));
}

void addTable(app::App& app) {
    const std::string name = tableBox(app).content();
    if (support::isBlank(name)) return warn(app, "餐台不能为空，请修改！");
    if (isListed(app, name)) return warn(app, "餐台已存在，请修改！");

    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(tables::kTable);
    table.BeginAdd();
    table.Write(tables::kName, name);
    if (!table.Commit()) return action.reportFailure("添加餐台失败，请检查！");
    tableBox(app).setContent("");
    showChangedTables(action);
}

// The table is addressed by its place in the list, not by its name: names need not be unique in
// the table. An empty name is never written, so renaming to it fails at the commit.
void renameTable(app::App& app) {
    const int selected = tableList(app).selection();
    if (selected < 0) return warn(app, "请选择要修改的餐台！");
    const std::string name = tableBox(app).content();
    if (isListed(app, name)) return warn(app, "餐台已存在，请修改！");

    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(tables::kTable);
    table.GoTo(selected + 1);
    table.BeginEdit();
    table.Write(tables::kName, name);
    if (!table.Commit()) return action.reportFailure("修改失败，请检查！");
    tableBox(app).setContent("");
    showChangedTables(action);
}

void deleteTable(app::App& app) {
    const int selected = tableList(app).selection();
    if (selected < 0) return warn(app, "请选择要删除的餐台！");

    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(tables::kTable);
    if (table.GoTo(selected + 1) && table.Delete()) {
        app.message(app.restaurantSettingsScreen, "删除成功！", ui::kInformationBox);
        tableBox(app).setContent("");
    } else {
        // A table still there must not look deleted.
        action.reportFailure("删除失败，请检查！");
    }
    // Refilled either way: the list shows what the table holds now.
    showChangedTables(action);
}

} // namespace

void bindRestaurantSettingsScreen(app::App& app) {
    ui::WindowDef& def = app.restaurantSettingsScreen.definition();
    def.on.created = [&app] {
        app::applyGates(app, app.restaurantSettingsScreen);
        app::Action action(app, app.restaurantSettingsScreen);
        if (!fillTableList(app) || !fillMenu(app)) action.reportFailure(app::kReadFailed);
    };
    def.control("列表框_餐台").on.selectionChanged = [&app] { selectTable(app); };
    def.control("按钮_餐台添加").on.clicked = [&app] { addTable(app); };
    def.control("按钮_餐台修改").on.clicked = [&app] { renameTable(app); };
    def.control("按钮_餐台删除").on.clicked = [&app] { deleteTable(app); };
    def.control("按钮10").on.clicked = [&app] { app.restaurantSettingsScreen.close(); };
    bindMenuSettings(app);
    bindCashierSettingsDialog(app);
}

} // namespace settings
