/*
 * Test fixture for running the whole program in isolation: a temporary directory holding a freshly
 * created database, a fake desktop rooted there, and an App whose screens are bound. runProgram
 * drives every modal login screen from a queue of logins and runs the test's callback once the
 * main window is modal. The remaining helpers open cysj.db directly, through the store layer or
 * raw sqlite, to seed and inspect data apart from the app's own connection.
 */
#include "app/app_fixture.h"

#include "common/fresh_database.h"
#include "program/program.h"
#include "store/cursor.h"
#include "store/schema.h"

#include <algorithm>
#include <sqlite3.h>

namespace testing_support {

namespace users = store::schema::users;

// Members are initialised in declaration order, so directory must come before desktop and desktop
// before app for these initialisers to see built objects.
AppTest::AppTest() : desktop(directory.path()), app(desktop) {
    createDeliveredDatabase(directory.path());
    program::bindScreens(app);
}

int AppTest::run(const std::function<void()>& atMainWindow) {
    return runProgram(app, desktop, logins, atMainWindow);
}

int runProgram(app::App& app, FakeDesktop& desktop, std::deque<Login>& logins,
               const std::function<void()>& atMainWindow) {
    // logins is captured by reference, so each login screen shown takes the next queued login; an
    // empty queue makes that screen cancel.
    desktop.onModal = [&app, &logins, atMainWindow](ui::Window& window) {
        if (&window == &app.loginScreen) {
            if (logins.empty()) return ScreenDriver(window).click("按钮_取消");
            const Login login = logins.front();
            logins.pop_front();
            ScreenDriver screen(window);
            screen.pick("组合框_用户", login.name);
            screen.type("编辑框_密码", login.password);
            screen.click("按钮_登录");
            // A refused login leaves the screen open, and it is cancelled here instead of being
            // retried with the next queued login.
            if (window.isOpen()) ScreenDriver(window).click("按钮_取消");
        } else if (&window == &app.mainWindow) {
            if (atMainWindow) atMainWindow();
            // Closing the main window after the callback ends the test's time at it, so app.run()
            // can go on towards its end.
            window.close();
        }
    };
    return app.run();
}

void AppTest::addUser(const std::string& name, const std::string& password,
                      const std::string& permissions, int skin) {
    store::Database db;
    store::Cursor table;
    ASSERT_TRUE(db.Open((directory.path() / "cysj.db").string()));
    ASSERT_TRUE(table.Open(users::kTable, db));
    ASSERT_TRUE(table.BeginAdd());
    table.Write(users::kName, name);
    table.Write(users::kPassword, password);
    table.Write(users::kSkin, skin);
    // Flag i is written from character i, '1' as 1 and anything else as 0; only as many flags as
    // the string has characters are written.
    for (std::size_t i = 0; i < permissions.size(); ++i)
        table.Write(users::kPermissions[i], permissions[i] == '1' ? 1 : 0);
    ASSERT_TRUE(table.Commit());
}

int AppTest::userField(const std::string& name, const char* field) {
    store::Database db;
    store::Cursor table;
    EXPECT_TRUE(db.Open((directory.path() / "cysj.db").string()));
    EXPECT_TRUE(table.Open(users::kTable, db));
    EXPECT_TRUE(table.FindFirst({{users::kName, name}})) << name;
    // If no such user is found, EXPECT records a failure and the read still goes ahead on the
    // cursor.
    return table.ReadInt(field);
}

std::string AppTest::announcementInDatabase() {
    store::Database db;
    store::Cursor table;
    EXPECT_TRUE(db.Open((directory.path() / "cysj.db").string()));
    EXPECT_TRUE(table.Open(users::kTable, db));
    // The announcement is kept in the first row of the users table.
    table.First();
    return table.ReadText(users::kAnnouncement);
}

void AppTest::executeSql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((directory.path() / "cysj.db").string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << sql;
    // sqlite3_exec sets error only when it fails; sqlite3_free does nothing with a null pointer.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string AppTest::querySql(const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((directory.path() / "cysj.db").string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::string value;
    // Only the first column of the first row is returned; no row or a NULL value gives an empty
    // string.
    if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

bool AppTest::wasShown(const std::string& windowName) const {
    return std::find(desktop.shownWindows.begin(), desktop.shownWindows.end(), windowName) !=
           desktop.shownWindows.end();
}

} // namespace testing_support
