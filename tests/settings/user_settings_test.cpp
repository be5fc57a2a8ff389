/*
 * Checks the user settings screen, opened from the main menu as the administrator: adding,
 * modifying and deleting users, the two user lists, the ten permission ticks and the extra
 * permissions, and what each leaves in the 用户 and 附加权限 tables. Steps run inside atUserSettings's
 * modal handler; shown() collects each message with its flags, listed() reads the list box and
 * requires the combo box to match, and column reads one record by its position in rowid order.
 * Triggers raising ABORT, or a removed database file, drive the failure paths, and setting
 * `logins` before run checks what a saved user gets at the next login.
 */
#include "app/app_fixture.h"
#include "store/schema.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::AppTest;
using Shown = std::vector<std::pair<std::string, int>>;

// Flags on refusal and failure messages in these tests.
constexpr int kWarning = 0x30;
// Flags on success messages.
constexpr int kInformation = 0x40;
// Joins the ten permission columns with ||, giving a ten-digit string in the same order as the
// ticks in 选择列表框_权限 and the marks passed to addUser.
const char* const kTenFields = "开台||结账||查询||删除||流水导出||单台导出||设置用户||设置餐台||"
                               "设置菜品||设置公告";

class UserSettingsTest : public AppTest {
protected:
    // Logs in as the administrator, opens the user settings from the menu and runs `act` there.
    void atUserSettings(const std::function<void()>& act) {
        // onModal is set before the menu item is chosen, so the screen is handled as soon as it
        // opens; closing it after act ends the modal step.
        run([&] {
            desktop.onModal = [&](ui::Window& window) {
                act();
                window.close();
            };
            person(app.mainWindow).chooseMenuItem("用户设置");
        });
    }

    ui::Window& screen() { return app.userSettingsScreen; }
    testing_support::ScreenDriver clerk() { return person(app.userSettingsScreen); }

    void fill(const std::string& name, const std::string& password) {
        clerk().retype("编辑框_用户", name);
        clerk().retype("编辑框_密码", password);
    }
    void addThroughScreen(const std::string& name, const std::string& password) {
        fill(name, password);
        clerk().click("按钮_添加");
    }

    // Texts paired with their flags in the order shown, so one check covers both.
    Shown shown() const {
        Shown texts;
        for (const auto& message : desktop.messages)
            texts.emplace_back(message.text, message.flags);
        return texts;
    }
    // Both lists, which always hold the same names; a test fails when they differ.
    std::vector<std::string> listed() {
        const auto& items = screen().listBox("列表框_用户").items();
        EXPECT_EQ(screen().comboBox("组合框_用户").items(), items);
        return items;
    }
    std::string namesInTable() {
        return querySql(
            "SELECT group_concat(用户, '|') FROM (SELECT 用户 FROM 用户 ORDER BY rowid)");
    }
    // record counts from 1 in rowid order: record 2 runs LIMIT 1 OFFSET 1, the first user after
    // 管理员 in these tests.
    std::string column(const std::string& expression, int record) {
        return querySql("SELECT " + expression + " FROM 用户 ORDER BY rowid LIMIT 1 " + "OFFSET " +
                        std::to_string(record - 1));
    }
    // One character per permission item, '1' when ticked.
    std::string marks() {
        std::string ticks;
        const ui::ChkListBox& list = screen().chkListBox("选择列表框_权限");
        for (int item = 0; item < list.itemCount(); ++item)
            ticks += list.itemTicked(item) ? '1' : '0';
        return ticks;
    }
    bool disabled(const char* control) { return screen().control(control).disabled(); }
    std::string content(const char* box) { return screen().editBox(box).content(); }
};

TEST_F(UserSettingsTest, AddRefusesAListedNameBeforeTestingForBlanksAndKeepsSpacesAsTyped) {
    addUser("Alice", "pw");
    atUserSettings([&] {
        EXPECT_EQ(listed(), (std::vector<std::string>{"管理员", "Alice"}));
        EXPECT_EQ(screen().listBox("列表框_用户").selection(), -1);
        // The listed name is refused before the empty password is looked at; 'alice' differs by
        // case and 'Alice ' by a trailing space, and both are added with the name as typed.
        addThroughScreen("Alice", "");
        addThroughScreen("alice", "1");
        addThroughScreen("Alice ", "2");
        EXPECT_EQ(shown(), (Shown{{"要添加的用户已存在。请修改！", kWarning},
                                  {"用户添加成功！", kInformation},
                                  {"用户添加成功！", kInformation}}));
        EXPECT_EQ(listed(), (std::vector<std::string>{"管理员", "Alice", "alice", "Alice "}));
        // A successful add clears both boxes.
        EXPECT_EQ(content("编辑框_用户"), "");
        EXPECT_EQ(content("编辑框_密码"), "");
    });
    EXPECT_EQ(namesInTable(), "管理员|Alice|alice|Alice ");
}

TEST_F(UserSettingsTest, ANewUserHasSkinZeroNoPermissionAndCanLogIn) {
    atUserSettings([&] { addThroughScreen("小王", " 12 "); });
    // The password keeps its spaces, 皮肤 starts at 0, all ten marks at 0, and 公告内容 is NULL.
    EXPECT_EQ(column("用户 || '/' || 密码 || '/' || 皮肤", 2), "小王/ 12 /0");
    EXPECT_EQ(column(kTenFields, 2), "0000000000");
    EXPECT_EQ(column("公告内容 IS NULL", 2), "1");

    // Logging in with the spaced password works; without the user-settings mark the menu item is
    // off.
    logins = {{"小王", " 12 "}};
    run([&] {
        EXPECT_EQ(app.currentUser.name, "小王");
        EXPECT_TRUE(app.mainWindow.menuItemDisabled("用户设置"));
    });
}

TEST_F(UserSettingsTest, ANameOrPasswordOfSpacesAloneIsRefusedByAddAndModify) {
    addUser("小李", "1");
    // Blank covers ASCII spaces, the full-width space U+3000, a mix of both, and empty.
    const std::vector<std::pair<std::string, std::string>> blanks{
        {"   ", "1"}, {"小赵", "  "}, {"\u3000", "1"}, {"小赵", "\u3000 \u3000"}, {"", "1"}};
    atUserSettings([&] {
        for (const auto& [name, password] : blanks) {
            addThroughScreen(name, password);
            // Index 1 is 小李, so each blank pair is also tried through modify.
            clerk().pick("列表框_用户", 1);
            fill(name, password);
            clerk().click("按钮_修改");
        }
        // Five pairs, two refusals each: ten identical warnings.
        EXPECT_EQ(shown(), Shown(2 * blanks.size(), {"用户或密码不能为空，请检查！", kWarning}));
    });
    EXPECT_EQ(namesInTable(), "管理员|小李");
    // 小李's password is still the one given to addUser.
    EXPECT_EQ(column("密码", 2), "1");
}

TEST_F(UserSettingsTest, AddWhileTheAdministratorIsShownOnlyClearsTheForm) {
    atUserSettings([&] {
        // Picking the administrator fills its name and password and locks the name box and delete.
        clerk().pick("列表框_用户", 0);
        EXPECT_EQ(content("编辑框_用户"), "管理员");
        EXPECT_EQ(content("编辑框_密码"), "admin");
        EXPECT_TRUE(disabled("编辑框_用户"));
        EXPECT_TRUE(disabled("按钮_删除"));

        // Add then only clears the form and unlocks the controls: no message and no new record.
        clerk().click("按钮_添加");
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(screen().listBox("列表框_用户").selection(), -1);
        EXPECT_EQ(content("编辑框_用户"), "");
        EXPECT_EQ(content("编辑框_密码"), "");
        EXPECT_FALSE(disabled("编辑框_用户"));
        EXPECT_FALSE(disabled("按钮_删除"));
        EXPECT_EQ(namesInTable(), "管理员");

        addThroughScreen("小王", "1");
        EXPECT_EQ(shown(), (Shown{{"用户添加成功！", kInformation}}));
    });
    EXPECT_EQ(namesInTable(), "管理员|小王");
}

TEST_F(UserSettingsTest, ModifyRewritesTheSelectedUserAndRefills) {
    addUser("小李", "1");
    atUserSettings([&] {
        // Modify with nothing picked is refused.
        clerk().click("按钮_修改");
        clerk().pick("列表框_用户", 1);
        // The name box is open for an ordinary user.
        EXPECT_FALSE(disabled("编辑框_用户"));
        fill("小张 ", "2");
        clerk().click("按钮_修改");
        EXPECT_EQ(shown(),
                  (Shown{{"请先选择要修改的用户！", kWarning}, {"修改成功！", kInformation}}));
        // Both lists refresh with the new name, trailing space kept, and the selection and boxes
        // are cleared.
        EXPECT_EQ(listed(), (std::vector<std::string>{"管理员", "小张 "}));
        EXPECT_EQ(screen().listBox("列表框_用户").selection(), -1);
        EXPECT_EQ(content("编辑框_用户"), "");
    });
    EXPECT_EQ(column("用户 || '/' || 密码", 2), "小张 /2");
}

TEST_F(UserSettingsTest, DeleteRemovesTheRecordAtTheSelectedPositionNotTheFirstWithItsName) {
    // Two users share the name 小李; rowid order is 管理员, 小李/1, 小李/2, 小王/3.
    addUser("小李", "1");
    addUser("小李", "2");
    addUser("小王", "3");
    atUserSettings([&] {
        clerk().click("按钮_删除");
        clerk().pick("列表框_用户", 2);
        EXPECT_EQ(content("编辑框_密码"), "1"); // shown by name: the first 小李
        // Deleting at position 2 removes the second 小李, password 2, though the boxes showed the
        // first.
        clerk().click("按钮_删除");
        EXPECT_EQ(shown(),
                  (Shown{{"请先选择要删除的用户！", kWarning}, {"删除成功！", kInformation}}));
        EXPECT_EQ(listed(), (std::vector<std::string>{"管理员", "小李", "小王"}));
        EXPECT_EQ(content("编辑框_密码"), "");
    });
    EXPECT_EQ(
        querySql("SELECT group_concat(密码, '|') FROM (SELECT 密码 FROM 用户 ORDER BY rowid)"),
        "admin|1|3");
}

TEST_F(UserSettingsTest, AUserRenamedToAnotherUsersNameLeadsToTheFirstOfThem) {
    addUser("小李", "1", "1100000000");
    addUser("小张", "2", "0000000001");
    atUserSettings([&] {
        // Renaming 小张 to 小李 leaves two records with that name.
        clerk().pick("列表框_用户", 2);
        fill("小李", "2");
        clerk().click("按钮_修改");
        EXPECT_EQ(listed(), (std::vector<std::string>{"管理员", "小李", "小李"}));

        // Picking position 2 shows the first 小李's password, and this modify rewrites that first
        // record, as the checks at the end show.
        clerk().pick("列表框_用户", 2);
        EXPECT_EQ(content("编辑框_密码"), "1");
        fill("小李", "9");
        clerk().click("按钮_修改");

        // The combo box also leads to the first 小李: its ticks read 1100000000, and toggling item 9
        // saves 1100000001 there.
        clerk().pick("组合框_用户", 2);
        EXPECT_EQ(marks(), "1100000000");
        clerk().toggle("选择列表框_权限", 9);
        clerk().click("按钮_确定");
        EXPECT_EQ(shown(), (Shown{{"修改成功！", kInformation},
                                  {"修改成功！", kInformation},
                                  {"权限设置成功！", kInformation}}));
    });
    EXPECT_EQ(column("密码 || '/' || " + std::string(kTenFields), 2), "9/1100000001");
    // The renamed record keeps its own password and ticks.
    EXPECT_EQ(column("密码 || '/' || " + std::string(kTenFields), 3), "2/0000000001");
}

TEST_F(UserSettingsTest, PermissionsShowOnlyOneAsGrantedAndSaveAllTenInOneGo) {
    addUser("小李", "1", "1010000000");
    // Values other than 0 and 1 are stored: 2 in 结账 and -1 in 设置公告.
    executeSql("UPDATE 用户 SET 结账 = 2, 设置公告 = -1 WHERE 用户 = '小李'");
    atUserSettings([&] {
        // These three clicks come before any user is picked, so each is refused with the same
        // warning.
        clerk().click("按钮_全选");
        clerk().click("按钮_反选");
        clerk().click("按钮_确定");
        clerk().pick("组合框_用户", "小李");
        // Only the value 1 shows ticked, so 2 and -1 show clear.
        EXPECT_EQ(marks(), "1010000000");
        clerk().click("按钮_全选");
        EXPECT_EQ(marks(), "1111111111");
        clerk().click("按钮_反选");
        EXPECT_EQ(marks(), "0000000000");
        clerk().click("按钮_反选"); // clears again rather than inverting
        EXPECT_EQ(marks(), "0000000000");
        // Toggling items 1, 4 and 8 gives 0100100010.
        for (const int item : {1, 4, 8})
            clerk().toggle("选择列表框_权限", item);
        // The save writes all ten columns, so the 2 and -1 become 0; afterwards the combo box and
        // ticks are cleared.
        clerk().click("按钮_确定");

        const Shown refused(3, {"请选择要设置权限的用户！", kWarning});
        Shown expected = refused;
        expected.emplace_back("权限设置成功！", kInformation);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(screen().comboBox("组合框_用户").selection(), -1);
        EXPECT_EQ(screen().comboBox("组合框_用户").content(), "");
        EXPECT_EQ(marks(), "0000000000");
    });
    EXPECT_EQ(column(kTenFields, 2), "0100100010");
    // Saving permissions leaves 皮肤 alone.
    EXPECT_EQ(column("皮肤", 2), "0");
}

TEST_F(UserSettingsTest, TheAdministratorKeepsItsNameRecordAndPermissions) {
    addUser("小李", "1", "1000000000");
    atUserSettings([&] {
        auto clerkAtScreen = clerk();
        clerkAtScreen.pick("列表框_用户", 0);
        // The name box is locked, so typing X changes nothing; delete on the administrator is
        // silent, and modify saves only the password.
        clerkAtScreen.type("编辑框_用户", "X");
        clerkAtScreen.retype("编辑框_密码", "secret");
        clerkAtScreen.click("按钮_删除");
        clerkAtScreen.click("按钮_修改");

        // The administrator shows all ten ticked with every permission control off, so the toggle,
        // 反选 and 确定 below change nothing.
        clerkAtScreen.pick("组合框_用户", 0);
        EXPECT_EQ(marks(), "1111111111");
        for (const char* control : {"选择列表框_权限", "按钮_全选", "按钮_反选", "按钮_确定"})
            EXPECT_TRUE(disabled(control)) << control;
        clerkAtScreen.toggle("选择列表框_权限", 0);
        clerkAtScreen.click("按钮_反选");
        clerkAtScreen.click("按钮_确定");
        EXPECT_EQ(marks(), "1111111111");

        // Picking an ordinary user turns 确定 back on and shows that user's ticks.
        clerkAtScreen.pick("组合框_用户", 1);
        EXPECT_FALSE(disabled("按钮_确定"));
        EXPECT_EQ(marks(), "1000000000");
        EXPECT_EQ(shown(), (Shown{{"修改成功！", kInformation}}));
    });
    EXPECT_EQ(column("用户 || '/' || 密码", 1), "管理员/secret");
    EXPECT_EQ(column(kTenFields, 1), "1111111111");
    EXPECT_EQ(namesInTable(), "管理员|小李");
}

TEST_F(UserSettingsTest, AUserNamedLikeTheAdministratorCannotReachTheAdministratorsRecord) {
    // A second record is named 管理员, at position 1 in the lists.
    addUser("管理员", "other");
    atUserSettings([&] {
        clerk().pick("列表框_用户", 1);
        // Looked up by name, it shows the administrator's password and a locked name box, but
        // delete stays on.
        EXPECT_EQ(content("编辑框_密码"), "admin");
        EXPECT_TRUE(disabled("编辑框_用户"));
        EXPECT_FALSE(disabled("按钮_删除"));
        clerk().type("编辑框_用户", "X");
        clerk().click("按钮_修改");

        clerk().pick("组合框_用户", 1);
        // Its permissions cannot be saved either.
        EXPECT_TRUE(disabled("按钮_确定"));
        clerk().click("按钮_反选");
        clerk().click("按钮_确定");

        clerk().pick("列表框_用户", 1);
        // Delete acts on position 1, the second record, so only it goes.
        clerk().click("按钮_删除");
    });
    EXPECT_EQ(namesInTable(), "管理员");
    // The administrator's password and ticks are untouched by the modify and permission clicks.
    EXPECT_EQ(column("密码 || '/' || " + std::string(kTenFields), 1), "admin/1111111111");
}

TEST_F(UserSettingsTest, WritesTheDatabaseRefusesAreReportedAndChangeNothing) {
    addUser("小李", "1");
    // Each write to 用户 aborts.
    executeSql("CREATE TRIGGER refuse_insert BEFORE INSERT ON 用户 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    executeSql("CREATE TRIGGER refuse_update BEFORE UPDATE ON 用户 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    executeSql("CREATE TRIGGER refuse_delete BEFORE DELETE ON 用户 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    atUserSettings([&] {
        addThroughScreen("小王", "2");
        // A failed add leaves the typed name in the box.
        EXPECT_EQ(content("编辑框_用户"), "小王");
        clerk().pick("列表框_用户", 1);
        fill("小张", "3");
        clerk().click("按钮_修改");
        EXPECT_EQ(content("编辑框_用户"), "小张");
        clerk().click("按钮_删除");
        // A failed delete keeps the selection.
        EXPECT_EQ(screen().listBox("列表框_用户").selection(), 1);
        clerk().pick("组合框_用户", 1);
        clerk().click("按钮_全选");
        clerk().click("按钮_确定");
        EXPECT_EQ(screen().comboBox("组合框_用户").selection(), 1);
        EXPECT_EQ(shown(), (Shown{{"用户添加失败，请检查！", kWarning},
                                  {"修改失败，请检查！", kWarning},
                                  {"删除失败，请检查！", kWarning},
                                  {"修改失败，请检查！", kWarning}}));
        EXPECT_EQ(listed(), (std::vector<std::string>{"管理员", "小李"}));
    });
    // 小李 keeps name, password 1 and ten zeros.
    EXPECT_EQ(column("用户 || 密码 || " + std::string(kTenFields), 2), "小李10000000000");
}

TEST_F(UserSettingsTest, WithoutTheDatabaseTheEmptyListsAreToldAndAddFails) {
    run([&] {
        // The database file is removed inside run, before the screen is opened.
        std::filesystem::remove(directory.path() / "cysj.db");
        desktop.onModal = [&](ui::Window&) {
            // The lists come up empty and the read failure is told; the add then fails too.
            EXPECT_TRUE(listed().empty());
            addThroughScreen("小王", "1");
            // 按钮3 is clicked last, and the screen is checked closed once the menu call returns.
            clerk().click("按钮3");
        };
        person(app.mainWindow).chooseMenuItem("用户设置");
        EXPECT_FALSE(screen().isOpen());
        EXPECT_EQ(shown(), (Shown{{"读取数据失败，请检查！", kWarning},
                                  {"用户添加失败，请检查！", kWarning}}));
    });
}

// The permissions beyond the ten: none for a new user, all for the administrator, saved with the
// ten, kept by a rename, forgotten with the user, and read at the login.
class ExtraPermissionsTest : public UserSettingsTest {
protected:
    // One character per item of 选择列表框_附加权限, '1' when ticked.
    std::string extraMarks() {
        const ui::ChkListBox& list = screen().chkListBox("选择列表框_附加权限");
        std::string marks;
        for (int item = 0; item < list.itemCount(); ++item)
            marks += list.itemTicked(item) ? '1' : '0';
        return marks;
    }
    // The five extra columns joined as digits for one user; empty when the user has no row.
    std::string storedFor(const std::string& name) {
        return querySql(
            "SELECT 折扣 || 赠送 || 抹零 || 退菜 || 反结账 FROM 附加权限 WHERE 用户 = '" + name +
            "'");
    }
};

TEST_F(ExtraPermissionsTest, TheAdministratorHasAllANewUserNoneAndTheTickedAreSavedWithTheTen) {
    addUser("小李", "1", "1000000000");
    atUserSettings([&] {
        // The administrator shows all five ticked with the list off.
        clerk().pick("组合框_用户", "管理员");
        EXPECT_EQ(extraMarks(), "11111");
        EXPECT_TRUE(screen().chkListBox("选择列表框_附加权限").disabled());
        clerk().pick("组合框_用户", "小李");
        EXPECT_EQ(extraMarks(), "00000");
        EXPECT_FALSE(screen().chkListBox("选择列表框_附加权限").disabled());
        clerk().toggle("选择列表框_附加权限", 0); // 折扣
        clerk().toggle("选择列表框_附加权限", 3); // 退菜
        // The extra and the ten ticks are saved by one 确定 click.
        clerk().toggle("选择列表框_权限", 1);     // 结账
        clerk().click("按钮_确定");
        EXPECT_EQ(extraMarks(), "00000") << "the lists are cleared after saving";
        clerk().pick("组合框_用户", "小李");
        EXPECT_EQ(extraMarks(), "10010");
    });
    EXPECT_EQ(storedFor("小李"), "10010");
    EXPECT_EQ(column(kTenFields, 2), "1100000000");
    EXPECT_EQ(storedFor("管理员"), "") << "the administrator's are never stored";

    // At login 小李 gets exactly the stored ones, and the administrator gets all five without any
    // row.
    logins = {{"小李", "1"}};
    run([&] {
        EXPECT_TRUE(app.currentUser.granted(app::ExtraPermission::Discount));
        EXPECT_TRUE(app.currentUser.granted(app::ExtraPermission::Void));
        EXPECT_FALSE(app.currentUser.granted(app::ExtraPermission::Gift));
        EXPECT_FALSE(app.currentUser.granted(app::ExtraPermission::Reopen));
    });
    logins = {{"管理员", "admin"}};
    run([&] {
        for (const auto permission : {app::ExtraPermission::Discount, app::ExtraPermission::Gift,
                                      app::ExtraPermission::RoundOff, app::ExtraPermission::Void,
                                      app::ExtraPermission::Reopen})
            EXPECT_TRUE(app.currentUser.granted(permission));
    });
}

TEST_F(ExtraPermissionsTest, ARenameKeepsThemAndADeletedUsersNameComesBackWithNone) {
    addUser("小李", "1", "0000000000");
    // A hand-made row gives 小李 11001 in column order.
    executeSql("INSERT INTO 附加权限 VALUES ('小李', 1, 1, 0, 0, 1)");
    atUserSettings([&] {
        clerk().pick("列表框_用户", "小李");
        fill("李师傅", "1");
        // Renaming moves that row to the new name.
        clerk().click("按钮_修改");
    });
    EXPECT_EQ(storedFor("李师傅"), "11001");
    EXPECT_EQ(storedFor("小李"), "");

    logins = {{"管理员", "admin"}};
    atUserSettings([&] {
        clerk().pick("列表框_用户", "李师傅");
        // Deleting the user removes the row, so the same name added again starts with none.
        clerk().click("按钮_删除");
        addThroughScreen("李师傅", "2");
        clerk().pick("组合框_用户", "李师傅");
        EXPECT_EQ(extraMarks(), "00000");
    });
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 附加权限"), "0");
    // A row stored by hand for a name nobody logs in with is no permission of a new user.
    executeSql("INSERT INTO 附加权限 VALUES ('小张', 1, 1, 1, 1, 1)");
    logins = {{"管理员", "admin"}};
    // Adding 小张 drops the stray row stored for that name.
    atUserSettings([&] { addThroughScreen("小张", "3"); });
    EXPECT_EQ(storedFor("小张"), "");
}

} // namespace
