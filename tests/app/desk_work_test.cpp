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

    // While each message is up, another program writes to the file at once: no transaction and
    // no lock of the program's keeps it waiting.
    void writeDuringEachMessage() {
        desktop.onMessage = [this](const testing_support::ShownMessage& message) {
            EXPECT_FALSE(app.database.InTransaction()) << message.text;
            executeSql("UPDATE 用户 SET 皮肤 = 皮肤");
        };
    }
};

TEST_F(DeskWorkTest, EveryMessageOfTheCounterWaitsWithTheFileFreeAndNothingStaysOpenAfterwards) {
    run([&] {
        writeDuringEachMessage();
        const auto between = [&](const char* step) { EXPECT_FALSE(app.database.IsOpen()) << step; };
        person(app.mainWindow).clickToolButton("工具条1", 3);
        between("order screen opened");
        openTable("大厅01");
        between("table opened");
        const std::string first = current();

        // Another counter took a table this screen still shows free.
        executeSql("INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态, 操作) VALUES "
                   "('20221028130000', '2022年10月28日13时', '大厅02', 2, 0, 0, '收银')");
        openTable("大厅02");
        between("table found taken");

        addDish("热菜", "红烧肉/48元");
        between("dish added");
        executeSql("INSERT INTO 明细 (单号, 菜品, 单价, 数量, 金额, 分类) VALUES ('" + first +
                   "', '米饭', 2, 1, 2, '主食'); UPDATE 流水 SET 金额 = 50 WHERE 单号 = '" + first +
                   "'");
        addDish("主食", "米饭/2元");
        between("dish found there");
        EXPECT_EQ(app.orderScreen.listView("超级列表框_点菜").rowCount(), 2);

        person(app.mainWindow).clickToolButton("工具条1", 4);
        between("checkout screen opened");
        cashier().clickRow("超级列表框_流水", 0);
        between("bill chosen");
        ASSERT_EQ(app.checkoutScreen.label("标签_台号").caption(), "大厅01");
        cashier().type("编辑框_金额", "100");
        executeSql("UPDATE 流水 SET 金额 = 60 WHERE 单号 = '" + first + "'");
        cashier().click("按钮_结账");
        between("amount found changed");
        cashier().click("按钮_结账");
        between("bill settled");

        // The order the screen still shows was settled: a change of it is refused.
        counter().pick("组合框_切换", "大厅02");
        counter().click("按钮_切换");
        between("order switched");
        executeSql("UPDATE 流水 SET 状态 = 1 WHERE 台号 = '大厅02'");
        addDish("热菜", "红烧肉/48元");
        between("order found settled");

        desktop.inputAnswers = {"今日例汤：紫菜蛋花"};
        person(app.mainWindow).chooseMenuItem("公告设置");
        between("announcement set");
        person(app.mainWindow).pick("组合框_皮肤", 2);
        between("skin stored");
    });
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{"开台成功！", "您要开的台号已开或未结账，请更换台号！",
                                        "要添加的菜品已存在，如需增加数量请按 ‘ 数量+ ’ 按钮！",
                                        "此单金额已变动，请核对后再结账！", "结账成功！",
                                        "此单已结账或已删除，不能再修改！", "公告设置成功！"}));
    EXPECT_EQ(userField("管理员", "皮肤"), 2);
}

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
