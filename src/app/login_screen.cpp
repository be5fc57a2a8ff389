#include "app/login_screen.h"

#include "app/action.h"
#include "store/schema.h"

#include <cstdint>
#include <limits>

namespace app {
namespace {

namespace users = store::schema::users;

// The login screen's two database failures: no data to open, or a users table that cannot be
// read.
void reportDatabaseFailure(Action& action) {
    App& app = action.app();
    if (!app.database.IsOpen() && app.databaseSetting.onServer())
        app.message(app.loginScreen, "无法连接数据库服务器：" + app.databaseName() + "，请检查！",
                    ui::kErrorBox);
    else if (!app.database.IsOpen())
        app.message(app.loginScreen, "没有找到数据库文件，请检查！", ui::kErrorBox);
    else
        action.reportFailure("用户数据表打开失败，请检查！", ui::kErrorBox);
}

// Screen created: list every user in table order and choose the first.
void fillUserList(App& app) {
    Action action(app, app.loginScreen);
    store::Cursor& table = action.table(users::kTable);
    if (!table.IsOpen()) return reportDatabaseFailure(action);
    ui::ComboBox& list = app.loginScreen.comboBox("组合框_用户");
    table.First();
    const int count = table.RecordCount();
    for (int record = 0; record < count; ++record) {
        list.addItem(table.ReadText(users::kName));
        table.Skip();
    }
    list.setSelection(0);
    if (action.failed()) reportDatabaseFailure(action);
}

// What the user may do and the look they chose, from their record.
void readPermissions(store::Cursor& record, CurrentUser& user) {
    // A skin number beyond any look means none.
    const std::int64_t skin = record.ReadInt(users::kSkin);
    user.skin = skin >= 0 && skin <= std::numeric_limits<int>::max() ? static_cast<int>(skin) : -1;
    for (std::size_t i = 0; i < kPermissionCount; ++i)
        user.permissions[i] = record.ReadInt(users::kPermissions[i]);
}

// The permissions beyond the ten: all of them for the administrator, else those of the user's
// row beside the users' table, none without one. Only 1 grants.
void readExtraPermissions(Action& action, bool administrator, CurrentUser& user) {
    namespace extra = store::schema::extraPermissions;
    user.extraPermissions.fill(administrator);
    if (administrator) return;
    store::Cursor& table = action.table(extra::kTable);
    if (!table.FindFirst({{extra::kUser, user.name}})) return;
    for (std::size_t i = 0; i < kExtraPermissionCount; ++i)
        user.extraPermissions[i] = table.ReadInt(extra::kPermissions[i]) == 1;
}

void logIn(App& app) {
    ui::Window& screen = app.loginScreen;
    const std::string password = screen.editBox("编辑框_密码").content();
    if (password.empty()) {
        app.message(screen, "密码不能为空！", ui::kWarningBox);
        return;
    }
    // A users table that cannot be read is not a wrong password.
    Action action(app, screen);
    store::Cursor& table = action.table(users::kTable);
    table.First();
    app.announcementText = table.ReadText(users::kAnnouncement);

    // The name is the chosen list item's text, never what was typed into the box.
    const ui::ComboBox& list = screen.comboBox("组合框_用户");
    const std::string name = list.itemText(list.selection());
    const bool found = table.FindFirst({{users::kName, name}, {users::kPassword, password}});
    if (action.failed()) return reportDatabaseFailure(action);
    if (!found) {
        app.message(screen, "密码错误，请重新输入！", ui::kWarningBox);
        return;
    }
    app.currentUser.name = table.ReadText(users::kName);
    const bool administrator = table.Position() == 1;
    screen.close();
    // The user is in. The rest of the record found is read for the main window to apply, and a
    // record that could not be read is told there: its permissions are not "none granted" without
    // a word.
    Action forMainWindow(app, app.mainWindow);
    readPermissions(table, app.currentUser);
    readExtraPermissions(forMainWindow, administrator, app.currentUser);
    forMainWindow.reportIfFailed(kReadFailed);
}

void cancel(App& app) {
    if (!app.switchingUser) app.endProgram(); // the first login: nobody may work
    app.loginScreen.close();
    app.switchingUser = false;
}

} // namespace

void bindLoginScreen(App& app) {
    ui::WindowDef& def = app.loginScreen.definition();
    def.on.created = [&app] { fillUserList(app); };
    def.control("按钮_登录").on.clicked = [&app] { logIn(app); };
    def.control("编辑框_密码").on.keyDown = [&app](int key, int) {
        if (key == ui::kKeyEnter) logIn(app);
    };
    def.control("按钮_取消").on.clicked = [&app] { cancel(app); };
}

} // namespace app
