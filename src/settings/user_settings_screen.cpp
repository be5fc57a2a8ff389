#include "settings/user_settings_screen.h"

#include "app/action.h"
#include "store/schema.h"
#include "support/text_rules.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace settings {
namespace {

namespace users = store::schema::users;
namespace extra = store::schema::extraPermissions;

// The administrator's record is the first in table order.
constexpr int kAdministratorRecord = 1;
constexpr int kPermissionCount = static_cast<int>(std::size(users::kPermissions));

void warn(app::App& app, std::string_view text) {
    app.message(app.userSettingsScreen, text, ui::kWarningBox);
}

void inform(app::App& app, std::string_view text) {
    app.message(app.userSettingsScreen, text, ui::kInformationBox);
}

ui::ListBox& userList(app::App& app) {
    return app.userSettingsScreen.listBox("列表框_用户");
}
ui::ComboBox& permissionUser(app::App& app) {
    return app.userSettingsScreen.comboBox("组合框_用户");
}
ui::EditBox& nameBox(app::App& app) {
    return app.userSettingsScreen.editBox("编辑框_用户");
}
ui::EditBox& passwordBox(app::App& app) {
    return app.userSettingsScreen.editBox("编辑框_密码");
}
ui::ChkListBox& permissionList(app::App& app) {
    return app.userSettingsScreen.chkListBox("选择列表框_权限");
}
ui::ChkListBox& extraPermissionList(app::App& app) {
    return app.userSettingsScreen.chkListBox("选择列表框_附加权限");
}

// The name's row of the permissions beyond the ten goes with the user: a new user bearing the
// name of a deleted one gets none of the old permissions.
bool forgetExtraPermissions(app::Action& write, const std::string& name) {
    store::Cursor& table = write.table(extra::kTable);
    return table.IsOpen() && table.DeleteWhere({{extra::kUser, name}});
}

// Names need not be unique, so a name leads to the first record that bears it: the one whose
// fields are shown and written. Leaves the action's cursor on it.
bool findUser(app::Action& action, const std::string& name) {
    return action.table(users::kTable).FindFirst({{users::kName, name}});
}

// A name shared with the administrator leads to the administrator's record, so it is guarded as
// if the administrator itself had been chosen.
bool reachedAdministrator(app::Action& action, int selected, bool found) {
    return selected == 0 ||
           (found && action.table(users::kTable).Position() == kAdministratorRecord);
}

// Both lists read in work of their own: after a change, a list that cannot be read is told even
// though the change itself was stored.
void fillUserLists(app::App& app) {
    ui::ListBox& list = userList(app);
    ui::ComboBox& combo = permissionUser(app);
    app::Action action(app, app.userSettingsScreen);
    store::Cursor& table = action.table(users::kTable);
    list.clearItems();
    combo.clearItems();
    table.First();
    const int count = table.RecordCount();
    for (int record = 0; record < count; ++record) {
        const std::string name = table.ReadText(users::kName);
        list.addItem(name);
        combo.addItem(name);
        table.Skip();
    }
    action.reportIfFailed(app::kReadFailed);
}

void clearForm(app::App& app) {
    nameBox(app).setContent("");
    passwordBox(app).setContent("");
}

void showSelectedUser(app::App& app) {
    const int selected = userList(app).selection();
    if (selected < 0) return;
    app::Action action(app, app.userSettingsScreen);
    const bool found = findUser(action, userList(app).itemText(selected));
    if (found) {
        store::Cursor& table = action.table(users::kTable);
        nameBox(app).setContent(table.ReadText(users::kName));
        passwordBox(app).setContent(table.ReadText(users::kPassword));
    }
    // Deletion goes by position, so only the administrator's own row keeps the button disabled.
    nameBox(app).setDisabled(reachedAdministrator(action, selected, found));
    app.userSettingsScreen.button("按钮_删除").setDisabled(selected == 0);
    action.reportIfFailed(app::kReadFailed);
}

void addUser(app::App& app) {
    // With the administrator shown, the first click only makes room for typing a new user.
    if (nameBox(app).disabled()) {
        userList(app).setSelection(-1);
        nameBox(app).setDisabled(false);
        app.userSettingsScreen.button("按钮_删除").setDisabled(false);
        return clearForm(app);
    }
    const std::string name = nameBox(app).content();
    const std::string password = passwordBox(app).content();
    if (std::ranges::find(userList(app).items(), name) != userList(app).items().end())
        return warn(app, "要添加的用户已存在。请修改！");
    if (support::isBlank(name) || support::isBlank(password))
        return warn(app, "用户或密码不能为空，请检查！");

    app::Action action(app, app.userSettingsScreen);
    store::Cursor& table = action.table(users::kTable);
    bool added = table.IsOpen() && action.beginWrite() && forgetExtraPermissions(action, name);
    added = added && table.BeginAdd();
    if (added) {
        table.Write(users::kName, name);
        table.Write(users::kPassword, password);
        table.Write(users::kSkin, 0);
        for (const char* permission : users::kPermissions)
            table.Write(permission, 0);
    }
    if (!added || !table.Commit() || !action.commit())
        return action.reportFailure("用户添加失败，请检查！");
    inform(app, "用户添加成功！");
    clearForm(app);
    fillUserLists(app);
}

void modifyUser(app::App& app) {
    const int selected = userList(app).selection();
    if (selected < 0) return warn(app, "请先选择要修改的用户！");
    const std::string name = nameBox(app).content();
    const std::string password = passwordBox(app).content();
    if (support::isBlank(name) || support::isBlank(password))
        return warn(app, "用户或密码不能为空，请检查！");

    app::Action action(app, app.userSettingsScreen);
    const std::string before = userList(app).itemText(selected);
    if (!action.table(users::kTable).IsOpen() || !action.beginWrite())
        return action.reportFailure("修改失败，请检查！");
    // A user deleted meanwhile is left alone; one that could not be looked up is a failure.
    if (!findUser(action, before))
        return static_cast<void>(action.reportIfFailed("修改失败，请检查！"));
    store::Cursor& table = action.table(users::kTable);
    table.BeginEdit();
    table.Write(users::kName, name);
    table.Write(users::kPassword, password);
    // A renamed user keeps the permissions beyond the ten that its old name had.
    store::Cursor& extras = action.table(extra::kTable);
    bool renamed = table.Commit() && extras.IsOpen();
    if (renamed && name != before && extras.FindFirst({{extra::kUser, before}}))
        renamed = extras.BeginEdit() && extras.Write(extra::kUser, name) && extras.Commit();
    if (!renamed || action.failed() || !action.commit())
        return action.reportFailure("修改失败，请检查！");
    inform(app, "修改成功！");
    clearForm(app);
    fillUserLists(app);
}

void deleteUser(app::App& app) {
    const int selected = userList(app).selection();
    if (selected < 0) return warn(app, "请先选择要删除的用户！");

    app::Action action(app, app.userSettingsScreen);
    store::Cursor& table = action.table(users::kTable);
    if (!table.IsOpen() || !action.beginWrite()) return action.reportFailure("删除失败，请检查！");
    table.First();
    table.GoTo(selected + 1);
    const std::string name = table.ReadText(users::kName);
    // A user still stored must not look deleted.
    if (!table.Delete() || !forgetExtraPermissions(action, name) || !action.commit())
        return action.reportFailure("删除失败，请检查！");
    inform(app, "删除成功！");
    clearForm(app);
    fillUserLists(app);
}

void setPermissionControlsDisabled(app::App& app, bool disabled) {
    permissionList(app).setDisabled(disabled);
    extraPermissionList(app).setDisabled(disabled);
    for (const char* button : {"按钮_全选", "按钮_反选", "按钮_确定"})
        app.userSettingsScreen.button(button).setDisabled(disabled);
}

// The administrator has every one of them, whatever is stored; anyone else those of the name's
// row, none without one.
void showExtraPermissions(app::Action& action, const std::string& name, bool administrator) {
    ui::ChkListBox& list = extraPermissionList(action.app());
    store::Cursor& table = action.table(extra::kTable);
    const bool found = !administrator && table.FindFirst({{extra::kUser, name}});
    for (int item = 0; item < list.itemCount(); ++item)
        list.setItemTicked(item, administrator ||
                                     (found && table.ReadInt(extra::kPermissions[item]) == 1));
}

// The name's row of the permissions beyond the ten, as ticked, in the caller's write.
bool storeExtraPermissions(app::Action& write, const std::string& name) {
    const ui::ChkListBox& list = extraPermissionList(write.app());
    store::Cursor& table = write.table(extra::kTable);
    if (!table.IsOpen()) return false;
    const bool found = table.FindFirst({{extra::kUser, name}});
    if (write.failed() || !(found ? table.BeginEdit() : table.BeginAdd())) return false;
    table.Write(extra::kUser, name);
    for (int item = 0; item < list.itemCount(); ++item)
        table.Write(extra::kPermissions[item], list.itemTicked(item) ? 1 : 0);
    return table.Commit();
}

void showPermissions(app::App& app) {
    const int selected = permissionUser(app).selection();
    if (selected < 0) return;
    app::Action action(app, app.userSettingsScreen);
    const bool found = findUser(action, permissionUser(app).itemText(selected));
    if (found) {
        store::Cursor& table = action.table(users::kTable);
        // Only 1 grants; any other stored value shows as not granted.
        for (int item = 0; item < kPermissionCount; ++item)
            permissionList(app).setItemTicked(item, table.ReadInt(users::kPermissions[item]) == 1);
    }
    const bool administrator = reachedAdministrator(action, selected, found);
    showExtraPermissions(action, permissionUser(app).itemText(selected), administrator);
    setPermissionControlsDisabled(app, administrator);
    action.reportIfFailed(app::kReadFailed);
}

void markAll(app::App& app, bool ticked) {
    if (permissionUser(app).selection() < 0) return warn(app, "请选择要设置权限的用户！");
    for (int item = 0; item < permissionList(app).itemCount(); ++item)
        permissionList(app).setItemTicked(item, ticked);
}

void savePermissions(app::App& app) {
    const int selected = permissionUser(app).selection();
    if (selected < 0) return warn(app, "请选择要设置权限的用户！");

    app::Action action(app, app.userSettingsScreen);
    const std::string name = permissionUser(app).itemText(selected);
    if (!action.table(users::kTable).IsOpen() || !action.beginWrite())
        return action.reportFailure("修改失败，请检查！");
    if (!findUser(action, name))
        return static_cast<void>(action.reportIfFailed("修改失败，请检查！"));
    // One transaction, so a refused write leaves all fifteen as they were.
    store::Cursor& table = action.table(users::kTable);
    table.BeginEdit();
    for (int item = 0; item < kPermissionCount; ++item)
        table.Write(users::kPermissions[item], permissionList(app).itemTicked(item) ? 1 : 0);
    if (!table.Commit() || !storeExtraPermissions(action, name) || !action.commit())
        return action.reportFailure("修改失败，请检查！");
    inform(app, "权限设置成功！");
    permissionUser(app).setSelection(-1);
    for (ui::ChkListBox* list : {&permissionList(app), &extraPermissionList(app)})
        for (int item = 0; item < list->itemCount(); ++item)
            list->setItemTicked(item, false);
}

} // namespace

void bindUserSettingsScreen(app::App& app) {
    ui::WindowDef& def = app.userSettingsScreen.definition();
    def.on.created = [&app] { fillUserLists(app); };
    def.control("列表框_用户").on.selectionChanged = [&app] { showSelectedUser(app); };
    def.control("按钮_添加").on.clicked = [&app] { addUser(app); };
    def.control("按钮_修改").on.clicked = [&app] { modifyUser(app); };
    def.control("按钮_删除").on.clicked = [&app] { deleteUser(app); };
    def.control("组合框_用户").on.selectionChanged = [&app] { showPermissions(app); };
    def.control("按钮_全选").on.clicked = [&app] { markAll(app, true); };
    // Despite its caption the button clears every mark; it does not invert them.
    def.control("按钮_反选").on.clicked = [&app] { markAll(app, false); };
    def.control("按钮_确定").on.clicked = [&app] { savePermissions(app); };
    def.control("按钮3").on.clicked = [&app] { app.userSettingsScreen.close(); };
}

} // namespace settings
