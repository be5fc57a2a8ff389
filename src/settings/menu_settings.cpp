#include "settings/menu_settings.h"

#include "app/action.h"
#include "ordering/order_screen.h"
#include "store/schema.h"
#include "support/pattern_matcher.h"
#include "support/text_rules.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace settings {
namespace {

namespace categories = store::schema::categories;
namespace dishes = store::schema::dishes;

constexpr char kSlashInName[] = "菜品名称不能包含特殊字符‘ / ’";

ui::OutlookBar& menuBar(app::App& app) {
    return app.restaurantSettingsScreen.outlookBar("卷帘式菜单_菜单");
}

ui::EditBox& categoryBox(app::App& app) {
    return app.restaurantSettingsScreen.editBox("编辑框_分类");
}

ui::EditBox& nameBox(app::App& app) {
    return app.restaurantSettingsScreen.editBox("编辑框_菜品");
}

ui::EditBox& priceBox(app::App& app) {
    return app.restaurantSettingsScreen.editBox("编辑框_单价");
}

void warn(app::App& app, std::string_view text) {
    app.message(app.restaurantSettingsScreen, text, ui::kWarningBox);
}

void inform(app::App& app, std::string_view text) {
    app.message(app.restaurantSettingsScreen, text, ui::kInformationBox);
}

struct DishText {
    std::string name;
    std::string price;
};

// "name/price元" cut at its first "/": the price is every digit after it. A text without "/" is
// all name and has no price.
DishText cutDishText(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, slash)), support::KeepDigits(text.substr(slash + 1))};
}

// The boxes as one stored dish text, both parts as typed.
std::string typedDishText(app::App& app) {
    return nameBox(app).content() + "/" + priceBox(app).content() + "元";
}

bool isGroupTitle(app::App& app, std::string_view text) {
    const ui::OutlookBar& bar = menuBar(app);
    for (int group = 0; group < bar.groupCount(); ++group)
        if (bar.groupText(group) == text) return true;
    return false;
}

// A price is whole 元 in digits only, as the order screen reads it back from the dish text, and
// no larger than the stored price can hold. Nothing when the typed price passes.
std::optional<std::string_view> priceRefusal(std::string_view price) {
    if (!std::ranges::all_of(price, [](char c) { return c >= '0' && c <= '9'; }))
        return "单价只能填写数字，请修改！";
    const auto value = support::digitsValue(price);
    if (!value || *value > store::schema::kLargestTypedNumber) return "单价超出范围，请修改！";
    return std::nullopt;
}

// The refills are work of their own: after a change, each part of the bar is filled and judged
// whatever the change met.
bool fillCategoryGroups(app::App& app) {
    ui::OutlookBar& bar = menuBar(app);
    bar.removeAll();
    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(categories::kTable);
    if (table.IsOpen())
        table.ForEachRecord([&] { bar.addGroup(table.ReadText(categories::kName)); });
    categoryBox(app).setContent("");
    return !action.failed();
}

// A dish whose category has no group is not shown.
bool fillDishes(app::App& app) {
    ui::OutlookBar& bar = menuBar(app);
    for (int group = 0; group < bar.groupCount(); ++group)
        bar.deleteItems(-1, group);
    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(dishes::kTable);
    if (table.IsOpen()) {
        table.ForEachRecord([&] {
            const std::string dish = table.ReadText(dishes::kDish);
            const std::string category = table.ReadText(dishes::kCategory);
            for (int group = 0; group < bar.groupCount(); ++group)
                if (bar.groupText(group) == category) bar.addItem(dish, group);
        });
    }
    return !action.failed();
}

// The order screen orders from the same menu, so it follows every change made here.
void showChangedCategories(app::Action& action) {
    app::App& app = action.app();
    const bool read =
        fillMenu(app) && (!app.orderScreen.isOpen() ||
                          (ordering::fillCategoryGroups(app) && ordering::fillDishes(app)));
    if (!read) action.reportFailure(app::kReadFailed);
}

void showChangedDishes(app::Action& action, int openGroup) {
    app::App& app = action.app();
    const bool read = fillDishes(app) && (!app.orderScreen.isOpen() || ordering::fillDishes(app));
    menuBar(app).setCurrentGroup(openGroup);
    if (!read) action.reportFailure(app::kReadFailed);
}

void chooseCategory(app::App& app, int group) {
    if (group == -1) return;
    categoryBox(app).setContent(menuBar(app).groupText(group));
    nameBox(app).setContent("");
    priceBox(app).setContent("");
}

void chooseDish(app::App& app, int group, int item) {
    if (item == -1) return;
    const DishText dish = cutDishText(menuBar(app).itemText(item, group));
    nameBox(app).setContent(dish.name);
    priceBox(app).setContent(dish.price);
}

void addCategory(app::App& app) {
    const std::string name = categoryBox(app).content();
    if (support::isBlank(name)) return warn(app, "分类不能为空，请修改！");
    if (isGroupTitle(app, name)) return warn(app, "分类已存在，请修改！");

    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(categories::kTable);
    table.BeginAdd();
    table.Write(categories::kName, name);
    if (!table.Commit()) return action.reportFailure("添加分类失败，请检查！");
    showChangedCategories(action);
}

// The category is renamed first; a dish that then fails to follow does not stop the others, so
// that as many as possible stay visible under the new name. False when any stayed behind, or
// could not even be looked up. The move is work of its own inside the rename: its transaction
// ends, committed or rolled back, before anything is told or read again.
bool moveDishes(app::App& app, const std::string& from, const std::string& to) {
    app::Action action(app, app.restaurantSettingsScreen);
    if (!action.beginWrite()) return false;
    store::Cursor& table = action.table(dishes::kTable);
    bool allFollowed = true;
    table.ForEachWhere({{dishes::kCategory, from}}, [&] {
        table.BeginEdit();
        table.Write(dishes::kCategory, to);
        allFollowed = table.Commit() && allFollowed;
    });
    return action.commit() && allFollowed && !action.failed();
}

// The category record is addressed by its group's place in the bar: names need not be unique in
// the table. An empty name is never written, so renaming to it fails at the commit.
void renameCategory(app::App& app) {
    const int group = menuBar(app).currentGroup();
    if (group == -1) return warn(app, "请选择要修改的分类！");
    const std::string name = categoryBox(app).content();
    if (isGroupTitle(app, name)) return warn(app, "分类已存在，请修改！");

    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(categories::kTable);
    table.GoTo(group + 1);
    table.BeginEdit();
    table.Write(categories::kName, name);
    if (!table.Commit()) return action.reportFailure("修改分类失败，请检查！");
    if (!moveDishes(app, menuBar(app).groupText(group), name))
        action.reportFailure("修改菜品失败，请检查！");
    showChangedCategories(action);
    menuBar(app).setCurrentGroup(group);
}

// The category and its dishes go together or not at all: a dish left without its category
// would never show again, and a category kept while its dishes went would stand empty. The
// dishes are those of the group, whatever has been typed into the category box since. Work of
// its own, so that what was not committed is rolled back before the failure is told.
bool deleteCategoryWithDishes(app::App& app, int group) {
    app::Action action(app, app.restaurantSettingsScreen);
    // Both cursors on one connection: the transaction holds it.
    if (!action.beginWrite()) return false;
    store::Cursor& categoryTable = action.table(categories::kTable);
    store::Cursor& dishTable = action.table(dishes::kTable);
    return !action.failed() && categoryTable.GoTo(group + 1) && categoryTable.Delete() &&
           dishTable.DeleteWhere({{dishes::kCategory, menuBar(app).groupText(group)}}) &&
           action.commit();
}

void deleteCategory(app::App& app) {
    const int group = menuBar(app).currentGroup();
    if (group == -1) return warn(app, "请选择要删除的分类！");

    app::Action action(app, app.restaurantSettingsScreen);
    if (!deleteCategoryWithDishes(app, group))
        return action.reportFailure("删除分类失败，请检查！");
    inform(app, "分类删除成功！");
    showChangedCategories(action);
}

void addDish(app::App& app) {
    const ui::OutlookBar& bar = menuBar(app);
    const int group = bar.currentGroup();
    if (group == -1) return warn(app, "请选择要添加菜品的分类！");
    const std::string name = nameBox(app).content();
    if (support::isBlank(name) || support::isBlank(priceBox(app).content()))
        return warn(app, "菜品或单价不能为空，请修改！");
    if (name.find('/') != std::string::npos) return warn(app, kSlashInName);
    if (const auto refusal = priceRefusal(priceBox(app).content())) return warn(app, *refusal);
    // Only the open category counts: the same name may stand in another one.
    for (int item = 0; item < bar.itemCount(group); ++item)
        if (cutDishText(bar.itemText(item, group)).name == name)
            return warn(app, "菜品已存在，请修改！");

    app::Action action(app, app.restaurantSettingsScreen);
    store::Cursor& table = action.table(dishes::kTable);
    table.BeginAdd();
    table.Write(dishes::kDish, typedDishText(app));
    table.Write(dishes::kCategory, bar.groupText(group));
    if (!table.Commit()) return action.reportFailure("添加菜品失败，请检查！");
    showChangedDishes(action, group);
}

// Puts the action's cursor on the chosen dish: the same text may stand in another category too.
bool findChosenDish(app::Action& action) {
    const ui::OutlookBar& bar = menuBar(action.app());
    return action.table(dishes::kTable)
        .FindFirst({{dishes::kDish, bar.itemText(bar.currentItem())},
                    {dishes::kCategory, bar.groupText(bar.currentGroup())}});
}

void modifyDish(app::App& app) {
    const ui::OutlookBar& bar = menuBar(app);
    const int group = bar.currentGroup();
    if (group == -1 || bar.currentItem() == -1) return warn(app, "请选择要修改的菜品！");
    const std::string name = nameBox(app).content();
    const std::string price = priceBox(app).content();
    if (support::isBlank(name) || support::isBlank(price))
        return warn(app, "菜品或单价不能为空，请修改！");
    // A "/" would end the name early: the order screen would then read no price at all.
    if (name.find('/') != std::string::npos) return warn(app, kSlashInName);
    if (const auto refusal = priceRefusal(price)) return warn(app, *refusal);
    // Changing only the name or only the price is a change; keeping both is not.
    for (int item = 0; item < bar.itemCount(group); ++item) {
        const DishText dish = cutDishText(bar.itemText(item, group));
        if (dish.name == name && dish.price == price) return warn(app, "菜品已存在，请修改！");
    }

    app::Action action(app, app.restaurantSettingsScreen);
    bool modified = false;
    if (findChosenDish(action)) {
        store::Cursor& table = action.table(dishes::kTable);
        table.BeginEdit();
        table.Write(dishes::kDish, typedDishText(app));
        modified = table.Commit();
    }
    if (!modified || action.failed()) return action.reportFailure("修改菜品失败，请检查！");
    inform(app, "菜品修改成功！");
    nameBox(app).setContent("");
    priceBox(app).setContent("");
    showChangedDishes(action, group);
}

void deleteDish(app::App& app) {
    const ui::OutlookBar& bar = menuBar(app);
    const int group = bar.currentGroup();
    if (group == -1 || bar.currentItem() == -1) return warn(app, "请选择要删除的菜品！");

    app::Action action(app, app.restaurantSettingsScreen);
    if (!findChosenDish(action) || !action.table(dishes::kTable).Delete())
        return action.reportFailure("删除菜品失败，请检查！");
    inform(app, "删除修改成功！");
    nameBox(app).setContent("");
    priceBox(app).setContent("");
    showChangedDishes(action, group);
}

} // namespace

bool fillMenu(app::App& app) {
    return fillCategoryGroups(app) && fillDishes(app);
}

void bindMenuSettings(app::App& app) {
    ui::WindowDef& def = app.restaurantSettingsScreen.definition();
    ui::ControlDef& bar = def.control("卷帘式菜单_菜单");
    bar.on.groupClicked = [&app](int group) { chooseCategory(app, group); };
    bar.on.itemClicked = [&app](int group, int item) { chooseDish(app, group, item); };
    def.control("按钮_菜品分类添加").on.clicked = [&app] { addCategory(app); };
    def.control("按钮_菜品分类修改").on.clicked = [&app] { renameCategory(app); };
    def.control("按钮_菜品分类删除").on.clicked = [&app] { deleteCategory(app); };
    def.control("按钮_菜品添加").on.clicked = [&app] { addDish(app); };
    def.control("按钮_菜品修改").on.clicked = [&app] { modifyDish(app); };
    def.control("按钮_菜品删除").on.clicked = [&app] { deleteDish(app); };
}

} // namespace settings
