/*
 * Tests of starting up and logging in, each driving the modal login screen through the fake
 * desktop, either from the fixture's queue of logins or from a hook of the test's own. Each checks
 * which messages appear and with what flags, who ends up as the current user, and that the
 * database is closed afterwards. Covered are the administrator's normal login, empty and wrong
 * passwords, cancelling, two users of one name, a name taken from the chosen item rather than
 * typed text, a missing database file and a second running copy.
 */
#include "app/app_fixture.h"
#include "app/shell.h"

namespace {

using testing_support::AppTest;

// The fixture queues one login by default, as the second-copy test shows by finding one left; here
// it logs in as 管理员.
TEST_F(AppTest, TheAdministratorLogsInAndSeesTheMainWindow) {
    EXPECT_EQ(run([&] {
                  ui::Window& main = app.mainWindow;
                  EXPECT_EQ(main.label("标签_用户").caption(), "管理员");
                  EXPECT_EQ(main.statusBar("状态条_公告").partText(1), announcementInDatabase());
                  // Guards against the previous check passing only because both texts are empty.
                  EXPECT_FALSE(announcementInDatabase().empty());
                  EXPECT_FALSE(main.menuItemDisabled("用户设置"));
                  EXPECT_FALSE(main.menuItemDisabled("公告设置"));
                  // Exactly one skin, 0, is applied at login; 0 is the administrator's stored
                  // skin, as ASkinThatCannotBeStoredIsTold reads.
                  EXPECT_EQ(desktop.appliedSkins, std::vector<int>{0});
                  // Nothing the login and the user's look read stays open after them.
                  EXPECT_FALSE(app.database.IsOpen());
              }),
              0);
    EXPECT_TRUE(wasShown("MainWindow"));
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(app.database.IsOpen());
}

// The test's own hook replaces the fixture's queue, so only these steps run on the login screen.
TEST_F(AppTest, AnEmptyPasswordIsRefusedByTheButtonAndByEnter) {
    desktop.onModal = [&](ui::Window& window) {
        if (&window != &app.loginScreen) return window.close();
        person(window).click("按钮_登录");
        person(window).pressEnter("编辑框_密码");
        person(window).type("编辑框_密码", " ");
        // The first two attempts, with nothing typed, give 密码不能为空 by the button and by Enter
        // alike; only this third one reaches the wrong-password check.
        person(window).pressEnter("编辑框_密码"); // a space is a password, and a wrong one
        person(window).click("按钮_取消");
    };
    EXPECT_EQ(app.run(), 0);
    ASSERT_EQ(desktop.messages.size(), 3u);
    EXPECT_EQ(desktop.messages[0].text, "密码不能为空！");
    EXPECT_EQ(desktop.messages[0].flags, 0x30);
    EXPECT_EQ(desktop.messages[1].text, "密码不能为空！");
    EXPECT_EQ(desktop.messages[2].text, "密码错误，请重新输入！");
    EXPECT_EQ(desktop.messages[2].flags, 0x30);
}

// With the queue empty, the first login screen is cancelled at once and the run returns 0.
TEST_F(AppTest, CancellingTheFirstLoginEndsWithZeroBeforeTheMainWindowShows) {
    logins.clear();
    EXPECT_EQ(run([] { ADD_FAILURE() << "the main window must not run"; }), 0);
    EXPECT_FALSE(wasShown("MainWindow"));
    EXPECT_FALSE(app.database.IsOpen());
}

// A stale announcementText set before the run is replaced with the database's text even though
// both passwords fail; "Admin" and "admin " differ from "admin" only by case and a trailing space.
TEST_F(AppTest, AWrongPasswordStillRefreshesTheAnnouncement) {
    app.announcementText = "stale";
    int attempts = 0;
    desktop.onModal = [&](ui::Window& window) {
        if (&window != &app.loginScreen) return window.close();
        for (const char* password : {"Admin", "admin "}) {
            person(window).retype("编辑框_密码", password);
            person(window).click("按钮_登录");
            ++attempts;
            EXPECT_TRUE(window.isOpen());
        }
        EXPECT_EQ(app.announcementText, announcementInDatabase());
        EXPECT_TRUE(app.currentUser.name.empty());
        person(window).retype("编辑框_密码", "admin");
        person(window).click("按钮_登录");
    };
    app.run();
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{"密码错误，请重新输入！", "密码错误，请重新输入！"}));
    EXPECT_EQ(app.currentUser.name, "管理员");
}

// A second 管理员 record with password "second" and no permissions is added; logging in with that
// password yields the permissionless record, so both menus are greyed and OpenTable is not
// granted.
TEST_F(AppTest, TwoUsersOfOneNameLogInAsTheRecordHoldingThePassword) {
    addUser("管理员", "second", "0000000000");
    logins = {{"管理员", "second"}};
    run([&] {
        EXPECT_TRUE(app.mainWindow.menuItemDisabled("用户设置"));
        EXPECT_TRUE(app.mainWindow.menuItemDisabled("公告设置"));
    });
    EXPECT_EQ(app.currentUser.name, "管理员");
    EXPECT_FALSE(app.currentUser.granted(app::Permission::OpenTable));
}

// The screen first shows 管理员, but after picking 服务员 and retyping the text as 管理员, "admin" is
// refused because the chosen item is compared. With no item chosen (selection −1) the login is
// refused too.
TEST_F(AppTest, TheNameComparedIsTheChosenItemNotTypedText) {
    addUser("服务员", "1234");
    desktop.onModal = [&](ui::Window& window) {
        if (&window != &app.loginScreen) return window.close();
        ui::ComboBox& names = window.comboBox("组合框_用户");
        EXPECT_EQ(names.content(), "管理员"); // the first user is chosen when the screen opens
        person(window).pick("组合框_用户", "服务员");
        person(window).retype("组合框_用户", "管理员");
        person(window).type("编辑框_密码", "admin");
        person(window).click("按钮_登录");
        EXPECT_TRUE(window.isOpen());
        names.setSelection(-1);
        person(window).click("按钮_登录");
        EXPECT_TRUE(window.isOpen());
        person(window).click("按钮_取消");
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{"密码错误，请重新输入！", "密码错误，请重新输入！"}));
}

// No fixture: the directory stays empty, so there is no database file, and bindShell is used
// instead of the fixture's bindScreens.
TEST(LoginWithoutDatabase, AMissingFileIsReportedAndNothingCanLogIn) {
    testing_support::TestDirectory empty;
    testing_support::FakeDesktop desktop(empty.path());
    app::App program(desktop);
    app::bindShell(program);
    desktop.onModal = [&](ui::Window& window) {
        EXPECT_EQ(window.comboBox("组合框_用户").itemCount(), 0);
        testing_support::ScreenDriver person(window);
        person.type("编辑框_密码", "admin");
        person.click("按钮_登录");
        person.click("按钮_取消");
    };
    EXPECT_EQ(program.run(), 0);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[0].text, "没有找到数据库文件，请检查！");
    EXPECT_EQ(desktop.messages[0].flags, 0x10);
    EXPECT_EQ(desktop.messages[0].title, "信息：");
    // A file that is not there is not a wrong password.
    EXPECT_EQ(desktop.messages[1].text, "没有找到数据库文件，请检查！");
    EXPECT_EQ(desktop.messages[1].flags, 0x10);
    // Trying to log in does not create the file.
    EXPECT_FALSE(std::filesystem::exists(empty.file("cysj.db")));
}

// With another copy reported running, the warning appears with flags 0x40, the first copy is
// activated once, and the queued login is still unused.
TEST_F(AppTest, ASecondCopyShowsTheWarningActivatesTheFirstAndEnds) {
    desktop.anotherCopyRunning = true;
    EXPECT_EQ(run([] { ADD_FAILURE() << "the main window must not run"; }), 0);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "检测到已有同样的程序在运行，请无重复运行！");
    EXPECT_EQ(desktop.messages[0].title, "友情提醒:");
    EXPECT_EQ(desktop.messages[0].flags, 0x40);
    EXPECT_EQ(desktop.runningInstanceActivations, 1);
    EXPECT_EQ(logins.size(), 1u); // the login screen never opened
    EXPECT_FALSE(app.database.IsOpen());
}

} // namespace
