// 收银设置 on either engine: opened from the restaurant settings screen by whoever may set the
// dishes, shown as stored, and saved together or refused.

#include "app/action.h"
#include "app/cashier_settings.h"
#include "postgres/counter.h"
#include "store/both_engines.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

constexpr char kSaved[] = "收银设置保存成功！";
constexpr char kBadLimit[] = "抹零上限须为 0 到 999 之间的整数（元），请修改！";
constexpr char kBadPercent[] = "服务费须为 0 到 100 之间的整数（%，0 为不收），请修改！";

// Each test starts on fresh data, so the first dialog shows the defaults. Nothing is written until
// a save succeeds.
class CashierSettingsDialogTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Opens the restaurant settings from the tool menu, then 收银设置, and runs `act` on the
    // dialog, which must close it.
    static void atDialog(Counter& at, const std::function<void(ScreenDriver, ui::Window&)>& act) {
        // The restaurant settings screen opens modally first. Clicking 收银设置 there opens the
        // cashier dialog, which reenters this handler and runs `act`, and then the settings screen
        // is closed. Any other modal window fails the assertion.
        at.desktop.onModal = [&at, act](ui::Window& window) {
            if (&window == &at.app.cashierSettingsDialog) return act(ScreenDriver(window), window);
            ASSERT_EQ(&window, &at.app.restaurantSettingsScreen);
            ScreenDriver(window).click("按钮_收银设置");
            window.close();
        };
        // Answers the popup menu of tool button 7 with 餐厅设置.
        at.desktop.popupAnswers = {"餐厅设置"};
        ScreenDriver(at.app.mainWindow).clickToolButton("工具条1", 7);
    }
    static std::string shown(const ui::Window& dialog, const char* box) {
        return dialog.editBox(box).content();
    }
    std::string setting(const std::string& name) const {
        return data.valueElsewhere("SELECT 值 FROM 程序设置 WHERE 名称 = '" + name + "'");
    }
    // A Counter with its default login, which may open the dialog here.
    Counter counter() const { return Counter(data.setting(), data.folder()); }

    testing_support::EngineData data{GetParam()};
};

// Shows the defaults with nothing stored, then saves all fields in one go and reads them back
// three ways.
TEST_P(CashierSettingsDialogTest, TheSettingsShowAsStoredAndAreSavedTogether) {
    Counter manager = counter();
    manager.run([&] {
        atDialog(manager, [&](ScreenDriver dialog, ui::Window& window) {
            // Nothing stored yet: the defaults the counter works with.
            EXPECT_EQ(window.comboBox("组合框_抹零方式").content(), "不抹零");
            EXPECT_EQ(window.comboBox("组合框_抹零方式").itemCount(), 4);
            EXPECT_EQ(shown(window, "编辑框_抹零上限"), "9");
            EXPECT_EQ(shown(window, "编辑框_服务费"), "0");
            EXPECT_EQ(shown(window, "编辑框_退菜原因"),
                      "上错菜\r\n客人不要了\r\n菜品质量问题\r\n等待太久");
            dialog.pick("组合框_抹零方式", "手动抹零");
            dialog.retype("编辑框_抹零上限", "5");
            dialog.retype("编辑框_服务费", "10");
            // Lines are trimmed, full-width space included. Blank and repeated lines are dropped,
            // leaving 做错了 and 太咸, stored with \n and shown with \r\n.
            dialog.retype("编辑框_退菜原因", "做错了\r\n\r\n 太咸　\r\n做错了\r\n");
            // An empty 优惠原因 stores no reasons, so every reason must be typed.
            dialog.retype("编辑框_优惠原因", "");
            dialog.click("按钮_保存");
            EXPECT_EQ(manager.lastMessage(), kSaved);
            EXPECT_FALSE(window.isOpen());
        });
        EXPECT_EQ(setting("抹零方式") + " " + setting("抹零上限") + " " + setting("服务费"),
                  "手动抹零 5 10");
        EXPECT_EQ(setting("退菜原因"), "做错了\n太咸");

        app::Action action(manager.app, manager.app.mainWindow);
        const app::CashierSettings stored = app::readCashierSettings(action);
        EXPECT_EQ(stored.roundOff, app::RoundOffRule::ByHand);
        EXPECT_EQ(stored.roundOffLimit, 5);
        EXPECT_EQ(stored.serviceChargePercent, 10);
        EXPECT_EQ(stored.returnReasons, (std::vector<std::string>{"做错了", "太咸"}));
        EXPECT_TRUE(stored.adjustmentReasons.empty()) << "none offered, all typed";
    });

    // A fresh counter must show exactly what was stored.
    Counter again = counter();
    again.run([&] {
        atDialog(again, [&](ScreenDriver dialog, ui::Window& window) {
            EXPECT_EQ(window.comboBox("组合框_抹零方式").content(), "手动抹零");
            EXPECT_EQ(shown(window, "编辑框_抹零上限"), "5");
            EXPECT_EQ(shown(window, "编辑框_服务费"), "10");
            EXPECT_EQ(shown(window, "编辑框_退菜原因"), "做错了\r\n太咸");
            EXPECT_EQ(shown(window, "编辑框_优惠原因"), "");
            dialog.click("按钮_取消");
        });
    });
}

// A limit or a percent that is not a whole number in its range is refused with what it must be,
// and nothing is stored, the other fields' changes included.
TEST_P(CashierSettingsDialogTest, ALimitOrPercentOutOfRangeIsRefusedAndNothingIsStored) {
    // Limits above 999, negative, empty and with a stray character are refused; so are percents
    // 101, −5 and empty.
    Counter manager = counter();
    manager.run([&] {
        atDialog(manager, [&](ScreenDriver dialog, ui::Window& window) {
            std::vector<std::string> told;
            dialog.pick("组合框_抹零方式", "抹到10元");
            for (const char* limit : {"1000", "-1", "", "9-"}) {
                dialog.retype("编辑框_抹零上限", limit);
                dialog.click("按钮_保存");
                told.push_back(manager.lastMessage());
            }
            dialog.retype("编辑框_抹零上限", "999");
            for (const char* percent : {"101", "-5", ""}) {
                dialog.retype("编辑框_服务费", percent);
                dialog.click("按钮_保存");
                told.push_back(manager.lastMessage());
            }
            EXPECT_EQ(told, (std::vector<std::string>{kBadLimit, kBadLimit, kBadLimit, kBadLimit,
                                                      kBadPercent, kBadPercent, kBadPercent}));
            EXPECT_TRUE(window.isOpen());
            // Even the 抹零方式 pick made before the refusals is not stored.
            EXPECT_EQ(data.valueElsewhere("SELECT COUNT(*) FROM 程序设置 WHERE 名称 IN "
                                          "('抹零方式', '抹零上限', '服务费')"),
                      "0");
            // The boundary values 999 and 100 are accepted, and all three fields are saved
            // together with the earlier pick.
            dialog.retype("编辑框_服务费", "100");
            dialog.click("按钮_保存");
            EXPECT_EQ(manager.lastMessage(), kSaved);
        });
        EXPECT_EQ(setting("抹零方式") + " " + setting("抹零上限") + " " + setting("服务费"),
                  "抹到10元 999 100");
    });
}

// Gated as the dishes are: who may not set them sees the button greyed.
TEST_P(CashierSettingsDialogTest, WhoMayNotSetTheDishesCannotOpenIt) {
    // Flags in column order: open, settle, and 设置餐台 set, but not 设置菜品, which is what gates 收银设置.
    ASSERT_TRUE(data.runElsewhere(
        "INSERT INTO 用户 (用户, 密码, 皮肤, 开台, 结账, 查询, 删除, 流水导出, 单台导出, 设置用户, "
        "设置餐台, 设置菜品, 设置公告) VALUES ('小王', '1', 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0)"));
    Counter clerk = counter();
    clerk.logins = {{"小王", "1"}};
    clerk.run([&] {
        bool disabled = false;
        clerk.desktop.onModal = [&](ui::Window& window) {
            ASSERT_EQ(&window, &clerk.app.restaurantSettingsScreen);
            disabled = window.control("按钮_收银设置").disabled();
            // The click goes to a disabled button, so no cashier dialog opens. If it did, the
            // ASSERT on the window would fail.
            ScreenDriver(window).click("按钮_收银设置"); // ignored, as on screen
            window.close();
        };
        clerk.desktop.popupAnswers = {"餐厅设置"};
        ScreenDriver(clerk.app.mainWindow).clickToolButton("工具条1", 7);
        EXPECT_TRUE(disabled);
    });
}

INSTANTIATE_TEST_SUITE_P(BothEngines, CashierSettingsDialogTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
