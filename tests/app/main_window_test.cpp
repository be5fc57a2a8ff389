/*
 * Tests of the main window and what hangs off it, each run inside the fixture's main-window
 * callback while the fake desktop answers inputs, popups and modal screens. They check that
 * toolbar entries open work screens which follow the window, and that permission gates on buttons
 * across several screens change when the user switches. They also cover the clock caption, skins
 * applied and stored per user, the announcement input, modal settings screens, the close button,
 * and what happens when the file cannot be written.
 */
#include "app/app_fixture.h"
#include "common/other_program.h"
#include "store/schema.h"

namespace {

using testing_support::AppTest;
namespace users = store::schema::users;

// Buttons whose enabled state follows the current user's permissions, spread over the order,
// checkout and records screens.
constexpr const char* kGatedWorkButtons[] = {"按钮_开台",     "按钮_结账",     "按钮_查询时间",
                                             "按钮_查询全部", "按钮_查询单号", "按钮_删除",
                                             "按钮_流水导出", "按钮_单台导出", "按钮_并台"};

// Scans the three screens' controls in order and reports the first matching button's disabled
// state; 按钮_删除 is accepted only from the records screen, so a same-named button on the order or
// checkout screen is skipped.
bool gatedButtonDisabled(app::App& app, const char* name) {
    for (ui::Window* screen : {&app.orderScreen, &app.checkoutScreen, &app.recordsScreen}) {
        for (const auto& control : screen->controls())
            if (control->name() == name && control->kind() == ui::ControlKind::Button &&
                (std::string(name) != "按钮_删除" || screen == &app.recordsScreen))
                return control->disabled();
    }
    // With no match, the failure is recorded and false is returned, which reads as an enabled
    // button.
    ADD_FAILURE() << "no gated button " << name;
    return false;
}

TEST_F(AppTest, WorkScreensOpenOverTheMainWindowAndFollowIt) {
    run([&] {
        auto bar = person(app.mainWindow);
        // Entries 3 and 4 open the order and checkout screens; the records screen stays closed.
        bar.clickToolButton("工具条1", 3);
        bar.clickToolButton("工具条1", 4);
        bar.clickToolButton("工具条1", 2); // a separator does nothing
        for (ui::Window* screen : {&app.orderScreen, &app.checkoutScreen}) {
            ASSERT_TRUE(screen->isOpen());
            EXPECT_EQ(screen->owner(), &app.mainWindow);
            EXPECT_FALSE(screen->isModal());
            EXPECT_EQ(screen->left(), app.mainWindow.left());
            // Each work screen is owned by the main window, is not modal, and is placed at its
            // left edge and 105 pixels below its top.
            EXPECT_EQ(screen->top(), app.mainWindow.top() + 105);
        }
        EXPECT_FALSE(app.recordsScreen.isOpen());
        app.mainWindow.userMoved(40, 30);
        EXPECT_EQ(app.orderScreen.left(), 40);
        // After userMoved(40, 30) the screens follow: left is 40, and top is 30 + 105 = 135.
        EXPECT_EQ(app.checkoutScreen.top(), 135);
        bar.clickToolButton("工具条1", 3); // already open: only brought forward
        // Clicking entry 3 again activates the open order screen once instead of opening a second
        // one.
        EXPECT_EQ(desktop.activations, 1);
    });
}

TEST_F(AppTest, SwitchingToAUserWithoutPermissionsGreysEveryGate) {
    addUser("服务员", "1234", "0000000000");
    logins.push_back({"服务员", "1234"});
    run([&] {
        auto bar = person(app.mainWindow);
        // The screens holding the gated buttons are opened before any gate is checked.
        for (int entry : {3, 4, 6})
            bar.clickToolButton("工具条1", entry);
        for (const char* button : kGatedWorkButtons)
            EXPECT_FALSE(gatedButtonDisabled(app, button)) << button;

        // Entry 1 switches user; the default login was used at start, so this takes the queued 服务员
        // login, which has no permissions.
        bar.clickToolButton("工具条1", 1);
        EXPECT_EQ(app.mainWindow.label("标签_用户").caption(), "服务员");
        for (const char* button : kGatedWorkButtons)
            EXPECT_TRUE(gatedButtonDisabled(app, button)) << button;
        EXPECT_TRUE(app.mainWindow.menuItemDisabled("用户设置"));
        EXPECT_TRUE(app.mainWindow.menuItemDisabled("公告设置"));
        // The greyed menus are the gated ones; 餐厅设置 stays enabled for a user without permissions.
        EXPECT_FALSE(app.mainWindow.menuItemDisabled("餐厅设置"));

        // The restaurant settings apply the same gates when they open.
        desktop.onModal = [&](ui::Window& window) {
            EXPECT_TRUE(window.button("按钮_餐台添加").disabled());
            EXPECT_TRUE(window.button("按钮_菜品删除").disabled());
            window.close();
        };
        // Entry 7 shows a popup menu, answered with 餐厅设置, which opens the restaurant settings
        // modally; the hook above checks its gates and closes it.
        desktop.popupAnswers = {"餐厅设置"};
        bar.clickToolButton("工具条1", 7);
        EXPECT_FALSE(app.restaurantSettingsScreen.isOpen());
    });
    EXPECT_EQ(desktop.popups.size(), 1u);
}

TEST_F(AppTest, ACancelledSwitchKeepsTheUserAndLeavesTheDatabaseClosed) {
    run([&] {
        // No second login is queued, so the switch is cancelled: the flag is cleared, the database
        // is closed again, and 管理员 keeps SetUsers.
        person(app.mainWindow).clickToolButton("工具条1", 1); // no login queued: cancelled
        EXPECT_FALSE(app.switchingUser);
        EXPECT_FALSE(app.database.IsOpen());
        EXPECT_EQ(app.mainWindow.label("标签_用户").caption(), "管理员");
        EXPECT_TRUE(app.currentUser.granted(app::Permission::SetUsers));

        // The next handler that needs the database opens it again.
        desktop.inputAnswers = {"今日特价：鱼香肉丝"};
        person(app.mainWindow).chooseMenuItem("公告设置");
        EXPECT_EQ(announcementInDatabase(), "今日特价：鱼香肉丝");
    });
}

TEST_F(AppTest, TheClockShowsTheTimeCutAfterItsLastNonZeroPart) {
    run([&] {
        // Before any timer tick the caption is empty.
        EXPECT_EQ(app.mainWindow.label("标签_时间").caption(), "");
        const std::pair<support::CalendarTime, const char*> cases[] = {
            {{2023, 3, 7, 8, 0, 0}, "2023年3月7日8时"},
            {{2023, 3, 7, 8, 5, 0}, "2023年3月7日8时5分"},
            {{2023, 3, 7, 8, 5, 1}, "2023年3月7日8时5分1秒"},
        };
        // For each moment the fake clock is set and the timers ticked: 8:00:00 shows up to 8时,
        // 8:05:00 up to 5分, and 8:05:01 down to 1秒.
        for (const auto& [moment, text] : cases) {
            desktop.fakeClock.set(moment);
            desktop.tickTimers();
            EXPECT_EQ(app.mainWindow.label("标签_时间").caption(), text);
        }
    });
}

TEST_F(AppTest, SkinsAreAppliedAndStoredPerUser) {
    // 收银 is stored with skin 7 and 学徒 with −5, for the switches below.
    addUser("收银", "1", "0000000000", 7);
    addUser("学徒", "2", "0000000000", -5);
    logins.push_back({"收银", "1"});
    logins.push_back({"学徒", "2"});
    run([&] {
        person(app.mainWindow).pick("组合框_皮肤", 3);
        EXPECT_EQ(userField("管理员", users::kSkin), 3);
        // Picking the same skin again applies it again, so three skins are applied in all: 0 at
        // login, then 3 and 3.
        person(app.mainWindow).pick("组合框_皮肤", 3); // the same again: applied and written again
        EXPECT_EQ(desktop.appliedSkins, (std::vector<int>{0, 3, 3}));

        person(app.mainWindow).clickToolButton("工具条1", 1);
        // For 收银, whose stored skin was 7, the combo shows 4, skin 4 is applied, and 4 is written
        // back.
        EXPECT_EQ(app.mainWindow.comboBox("组合框_皮肤").selection(), 4);
        EXPECT_EQ(desktop.appliedSkins.back(), 4);
        EXPECT_EQ(userField("收银", users::kSkin), 4);

        const std::size_t applied = desktop.appliedSkins.size();
        person(app.mainWindow).clickToolButton("工具条1", 1);
        // For 学徒, stored as −5, nothing is chosen, no skin is applied, and −1 is stored; 管理员's 3
        // is untouched.
        EXPECT_EQ(app.mainWindow.comboBox("组合框_皮肤").selection(), -1);
        EXPECT_EQ(desktop.appliedSkins.size(), applied); // no look for no choice
        EXPECT_EQ(userField("学徒", users::kSkin), -1);
        EXPECT_EQ(userField("管理员", users::kSkin), 3);
    });
}

TEST_F(AppTest, TheAnnouncementIsReportedOnlyOnceStored) {
    run([&] {
        const std::string before = announcementInDatabase();
        // Three answers in turn: a cancel (nullopt), an empty text, and a real announcement.
        desktop.inputAnswers = {std::nullopt, "", "周一店休"};
        auto main = person(app.mainWindow);
        main.chooseMenuItem("公告设置"); // cancelled
        EXPECT_TRUE(desktop.messages.empty());
        ASSERT_EQ(desktop.inputBoxes.size(), 1u);
        EXPECT_EQ(desktop.inputBoxes[0].prompt, "公告信息显示在程序底部，修改后全员生效！");
        EXPECT_EQ(desktop.inputBoxes[0].title, "公告设置：");
        // The cancelled input box is shown with the fixed prompt and title and the current
        // announcement as its starting text, and gives no message.
        EXPECT_EQ(desktop.inputBoxes[0].initialText, before);

        main.chooseMenuItem("公告设置"); // an empty text cannot be stored
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].text, "公告设置失败，请检查！");
        // An empty text is refused with flags 0x30, and the status bar, the app's copy and the
        // database all keep the old text.
        EXPECT_EQ(desktop.messages[0].flags, 0x30);
        EXPECT_EQ(app.mainWindow.statusBar("状态条_公告").partText(1), before);
        EXPECT_EQ(app.announcementText, before);
        EXPECT_EQ(announcementInDatabase(), before);

        main.chooseMenuItem("公告设置");
        ASSERT_EQ(desktop.messages.size(), 2u);
        EXPECT_EQ(desktop.messages[1].text, "公告设置成功！");
        // Success is told with flags 0x40 only after the text is stored, and the database is
        // closed again afterwards.
        EXPECT_EQ(desktop.messages[1].flags, 0x40);
        EXPECT_EQ(app.mainWindow.statusBar("状态条_公告").partText(1), "周一店休");
        EXPECT_EQ(app.announcementText, "周一店休");
        EXPECT_EQ(announcementInDatabase(), "周一店休");
        EXPECT_FALSE(app.database.IsOpen());
    });
}

TEST_F(AppTest, SettingsScreensOpenModallyAndCloseReturnsToTheMainWindow) {
    run([&] {
        std::vector<std::string> opened;
        desktop.onModal = [&](ui::Window& window) {
            opened.push_back(window.name());
            EXPECT_TRUE(window.isModal());
            // While each settings screen is modal the main window takes no input; the hook closes
            // each one, returning to it.
            EXPECT_FALSE(app.mainWindow.acceptsInput());
            window.close();
        };
        person(app.mainWindow).chooseMenuItem("用户设置");
        desktop.popupAnswers = {"餐厅设置"};
        person(app.mainWindow).clickToolButton("工具条1", 7);
        EXPECT_EQ(opened,
                  (std::vector<std::string>{"UserSettingsScreen", "RestaurantSettingsScreen"}));
        // 按钮2 minimises the main window.
        person(app.mainWindow).click("按钮2");
        EXPECT_TRUE(desktop.isMinimised(app.mainWindow));
    });
}

TEST_F(AppTest, TheCloseButtonClosesTheDatabaseAndEndsTheRun) {
    bool closedByButton = false;
    EXPECT_EQ(run([&] {
                  person(app.mainWindow).clickToolButton("工具条1", 3);
                  // 按钮1 closes the main window; the open order screen closes too and the database
                  // is left closed.
                  person(app.mainWindow).click("按钮1");
                  closedByButton = !app.mainWindow.isOpen();
                  EXPECT_FALSE(app.orderScreen.isOpen());
                  EXPECT_FALSE(app.database.IsOpen());
              }),
              0);
    EXPECT_TRUE(closedByButton);
}

// A character the file cannot hold would leave every user an empty announcement.
TEST_F(AppTest, AnAnnouncementTheFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
    run([&] {
        const std::string before = announcementInDatabase();
        // The answer holds a character outside the Basic Multilingual Plane; it is refused with
        // flags 0x30, and nothing stored or shown changes.
        desktop.inputAnswers = {"今日特价\U0001F37A啤酒"};
        person(app.mainWindow).chooseMenuItem("公告设置");
        EXPECT_EQ(desktop.messageTexts(),
                  std::vector<std::string>{"公告中有无法保存的字符，请修改！"});
        EXPECT_EQ(desktop.messages[0].flags, 0x30);
        EXPECT_EQ(announcementInDatabase(), before);
        EXPECT_EQ(app.announcementText, before);
        EXPECT_EQ(app.mainWindow.statusBar("状态条_公告").partText(1), before);
    });
}

// A skin that could not be kept is told; the same skin chosen again is not written at all.
TEST_F(AppTest, ASkinThatCannotBeStoredIsTold) {
    // A short busy timeout makes writes fail quickly while another program holds the file's
    // writes.
    app.database.SetBusyTimeout(20);
    run([&] {
        ui::ComboBox& skins = app.mainWindow.comboBox("组合框_皮肤");
        {
            testing_support::OtherProgram writer(directory.file("cysj.db"),
                                                 testing_support::OtherProgram::Hold::Writes);
            // Picking the skin already selected writes nothing, so no failure appears even though
            // writes are held.
            person(app.mainWindow).pick("组合框_皮肤", skins.selection()); // unchanged
            EXPECT_TRUE(desktop.messages.empty());
            // A new skin while writes are held cannot be stored: one message, and the stored skin
            // stays 0.
            person(app.mainWindow).pick("组合框_皮肤", 3);
        }
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"皮肤保存失败，请检查！"});
        EXPECT_EQ(userField("管理员", users::kSkin), 0);
        // With the writer gone, picking 3 again stores it, and no further message appears.
        person(app.mainWindow).pick("组合框_皮肤", 3);
        EXPECT_EQ(userField("管理员", users::kSkin), 3);
        EXPECT_EQ(desktop.messages.size(), 1u);
    });
}

} // namespace
