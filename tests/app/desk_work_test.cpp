// The counter's handlers do their database work in one guarded action each: nothing of it stays
// open between two handlers, and no message waits with a transaction or a lock held.
#include "app/action.h"
#include "app/app_fixture.h"
#include "app/program_settings.h"
#include "common/other_program.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::AppTest;
using testing_support::OtherProgram;

class DeskWorkTest : public AppTest {
protected:
    testing_support::ScreenDriver counter() { return person(app.orderScreen); }
    testing_support::ScreenDriver cashier() { return person(app.checkoutScreen); }

    void openTable(const std::string& table) {
        counter().pick("组合框_餐台", table);
        counter().retype("组合框_人数", "2");
        counter().click("按钮_开台");
    }
    void addDish(const std::string& category, const std::string& dish) {
        counter().chooseGroup("卷帘式菜单_点菜", category);
        counter().chooseItem("卷帘式菜单_点菜", dish);
    }
    std::string current() { return app.orderScreen.label("标签_单号").caption(); }
};

// A refusal because another counter moved the order on is a warning; the order read afresh after
// it, when that read fails, is told as a failure of its own.
TEST_F(DeskWorkTest, AnOrderMovedOnElsewhereIsToldAndSoIsTheOrderThatCouldNotBeReadAfterIt) {
    app.database.SetBusyTimeout(20);
    run([&] {
        person(app.mainWindow).clickToolButton("工具条1", 3);
        openTable("大厅01");
        executeSql("INSERT INTO 明细 (单号, 菜品, 单价, 数量, 金额, 分类) VALUES ('" + current() +
                   "', '米饭', 2, 1, 2, '主食')");
        // The next read of the lines meets a file another program holds whole.
        std::optional<OtherProgram> backup;
        desktop.onMessage = [&](const testing_support::ShownMessage&) {
            if (!backup) backup.emplace(directory.file("cysj.db"), OtherProgram::Hold::Everything);
        };
        addDish("主食", "米饭/2元");
        desktop.onMessage = nullptr;
        backup.reset();
    });
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{"开台成功！",
                                        "要添加的菜品已存在，如需增加数量请按 ‘ 数量+ ’ 按钮！",
                                        "读取数据失败，请检查！"}));
}

// Settings written within a handler's work are all stored or none, and their transaction is
// over when the call returns, so that the handler may tell the outcome at once.
TEST_F(DeskWorkTest, SettingsStoredWithinAHandlersWorkEndTheirTransactionWithTheCall) {
    app.database.SetBusyTimeout(20);
    app::Action action(app, app.mainWindow);
    EXPECT_TRUE(app::storeSettings(action, {{"餐厅名称", "老街面馆"}, {"餐厅电话", "123"}}));
    EXPECT_FALSE(app.database.InTransaction());
    EXPECT_EQ(app::readSetting(action, "餐厅名称"), "老街面馆");
    EXPECT_EQ(app::readSetting(action, "餐厅地址"), std::nullopt);
    EXPECT_FALSE(action.failed());
    {
        const OtherProgram writer(directory.file("cysj.db"), OtherProgram::Hold::Writes);
        EXPECT_FALSE(app::storeSettings(action, {{"餐厅名称", "新店"}, {"餐厅地址", "北街"}}));
        EXPECT_FALSE(app.database.InTransaction());
    }
    EXPECT_EQ(querySql("SELECT group_concat(setting, ',') FROM (SELECT 名称 || '=' || 值 AS "
                       "setting FROM 程序设置 WHERE 名称 LIKE '餐厅%' ORDER BY 名称)"),
              "餐厅名称=老街面馆,餐厅电话=123");
    // Work that has failed reads no setting: the caller falls back on its default.
    EXPECT_EQ(app::readSetting(action, "餐厅名称"), std::nullopt);
    // Without an action of the caller's, the call is an action of its own.
    EXPECT_EQ(app::readSetting(app, "餐厅电话"), "123");
}

} // namespace
