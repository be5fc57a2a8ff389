// Several counters on one PostgreSQL server: the whole program twice, on fake desktops, acting at
// the same tables.

#include "app/action.h"
#include "app/app_fixture.h"
#include "common/test_directory.h"
#include "postgres/counter.h"
#include "postgres/test_server.h"
#include "program/program.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// Expected message texts shown by the program, compared exactly, so any change to the program's
// wording must be made here too.
constexpr char kTableTaken[] = "您要开的台号已开或未结账，请更换台号！";
constexpr char kOrderClosed[] = "此单已结账或已删除，不能再修改！";
constexpr char kDishThere[] = "要添加的菜品已存在，如需增加数量请按 ‘ 数量+ ’ 按钮！";

class CountersTest : public ::testing::Test {
protected:
    // Opens its own connection outside every counter and returns the first column of the first row
    // as text, or "" when there is no row or the value is NULL, so counts come back as strings
    // like "0".
    std::string onServer(const std::string& sql) { return server.sql(sql); }
    // Every order's stored total is the sum of its lines.
    void expectTotalsAddUp() {
        // COALESCE makes an order with no lines sum to 0, so a freshly opened table whose amount
        // is 0 passes and is not counted.
        EXPECT_EQ(
            onServer("SELECT COUNT(*) FROM 流水 o WHERE o.金额 <> (SELECT COALESCE(SUM(金额), "
                     "0) FROM 明细 l WHERE l.单号 = o.单号)"),
            "0");
    }

    testing_support::ServerDatabase server;
};

// bar's run callback starts hall's run, so the innermost lambda drives both counters, one after
// the other on one thread, while each is at its main window.
TEST_F(CountersTest, OfTwoCountersOpeningOneTableOneGetsItAndTheOtherIsToldSo) {
    Counter bar(server.setting());
    Counter hall(server.setting());
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            hall.openOrderScreen(); // lists no open table yet
            bar.openTable("大厅01");
            EXPECT_EQ(bar.lastMessage(), "开台成功！");
            hall.openTable("大厅01");
            // The hall's screen was opened before the bar took the table, so the refusal comes
            // from the stored order, not from what the hall showed.
            EXPECT_EQ(hall.lastMessage(), kTableTaken);
            EXPECT_EQ(hall.openTables(), std::vector<std::string>{"大厅01"})
                << "the refused counter now lists the table as open";
            // Exactly one row with status 0 for the table: the refused attempt wrote no second
            // order.
            EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水 WHERE 台号 = '大厅01' AND 状态 = 0"),
                      "1");
        });
    });
}

TEST_F(CountersTest, ChangesFromTwoCountersStartFromTheStoredOrderAndStopOnceItIsSettled) {
    Counter bar(server.setting());
    Counter hall(server.setting());
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            bar.openTable("大厅03");
            hall.openOrderScreen();
            hall.switchTo("大厅03");

            // The hall's list was read before this addition, so its own duplicate check below can
            // only have found the dish in the stored order.
            bar.addDish("热菜", "鱼香肉丝/28元");
            hall.addDish("主食", "米饭/2元");
            hall.addDish("热菜", "鱼香肉丝/28元"); // added by the bar meanwhile
            EXPECT_EQ(hall.lastMessage(), kDishThere);
            EXPECT_EQ(hall.shownLines(), (std::vector<std::string>{"鱼香肉丝×1", "米饭×1"}))
                << "the refused counter shows the order as stored";

            // Both add one from a list showing 1: neither addition is lost.
            bar.changeQuantity("鱼香肉丝", "按钮_数量加");
            // The bar's press already stored 2, while the hall's list still shows 1; 3 proves each
            // press adds to the stored quantity, not to the shown one.
            hall.changeQuantity("鱼香肉丝", "按钮_数量加");
            EXPECT_EQ(onServer("SELECT 数量 FROM 明细 WHERE 菜品 = '鱼香肉丝'"), "3");
            EXPECT_EQ(hall.shownLines(), (std::vector<std::string>{"鱼香肉丝×3", "米饭×1"}));
            // Two lines only: the refused duplicate added no row.
            EXPECT_EQ(onServer("SELECT COUNT(*) FROM 明细"), "2");
            expectTotalsAddUp();

            // The bar settles for what it saw; a line the hall adds meanwhile stops it once.
            bar.openCheckoutScreen();
            ScreenDriver cashier(bar.app.checkoutScreen);
            cashier.clickRow("超级列表框_流水", 0);
            // 3 × 28 for the fish plus 1 × 2 for the rice gives 86.
            EXPECT_EQ(bar.app.checkoutScreen.label("标签_金额").caption(), "86");
            cashier.type("编辑框_金额", "100");
            // The stored amount becomes 88 while the checkout screen still shows 86, so the
            // settlement below meets a changed order.
            hall.changeQuantity("米饭", "按钮_数量加");
            cashier.click("按钮_结账");
            EXPECT_EQ(bar.lastMessage(), "此单金额已变动，请核对后再结账！");
            EXPECT_EQ(bar.app.checkoutScreen.label("标签_金额").caption(), "88");
            EXPECT_EQ(bar.app.checkoutScreen.editBox("编辑框_金额").content(), "100")
                << "what the cashier typed stays";
            // Status is still 0: the refused settlement stored nothing.
            EXPECT_EQ(onServer("SELECT 状态 FROM 流水"), "0");
            cashier.click("按钮_结账");
            EXPECT_EQ(bar.lastMessage(), "结账成功！");
            // Receivable 88 with the typed 100 leaves change 12: the second click settles at the
            // refreshed amount.
            EXPECT_EQ(onServer("SELECT 应收 || '/' || 找零 FROM 结账记录"), "88/12");

            // The hall's next change is refused and changes nothing.
            hall.changeQuantity("米饭", "按钮_数量加");
            EXPECT_EQ(hall.lastMessage(), kOrderClosed);

            hall.addDish("酒水", "青岛啤酒/8元");
            EXPECT_EQ(hall.lastMessage(), kOrderClosed);
            // 5 is 3 fish plus 2 rice: neither refused change reached the stored lines.
            EXPECT_EQ(onServer("SELECT SUM(数量) FROM 明细"), "5");
            EXPECT_EQ(onServer("SELECT 金额 FROM 流水"), "88");
            expectTotalsAddUp();
        });
    });
}

TEST_F(CountersTest, TheOtherCounterListsFollowAChangeWithinASecondWithoutAClick) {
    Counter bar(server.setting());
    Counter hall(server.setting());
    bar.run([&] {
        hall.run([&] {
            hall.openOrderScreen();
            hall.openCheckoutScreen();
            bar.openOrderScreen();
            bar.openTable("大厅04");
            bar.addDish("凉菜", "拍黄瓜/12元");

            // The hall's refresh timer ticks four times a second on screen.
            const auto start = std::chrono::steady_clock::now();
            // The loop ticks the hall's timers every 250 ms for at most one second, stopping early
            // once both the open-table box and the checkout list show the order with amount 12;
            // the checks after it decide the outcome.
            const ui::ListView& orders = hall.app.checkoutScreen.listView("超级列表框_流水");
            while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1) &&
                   (hall.openTables().empty() || orders.rowCount() == 0 ||
                    orders.cellText(0, 5) != "12")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                hall.desktop.tickTimers();
            }
            EXPECT_EQ(hall.openTables(), std::vector<std::string>{"大厅04"});
            ASSERT_EQ(orders.rowCount(), 1);
            EXPECT_EQ(orders.cellText(0, 3), "大厅04");
            EXPECT_EQ(orders.cellText(0, 5), "12");
            // The refresh happened without any message to the hall.
            EXPECT_TRUE(hall.desktop.messageTexts().empty());
        });
    });
}

// A handler at work holds the data the lists are read from: they follow between handlers only.
TEST_F(CountersTest, TheListsFollowOnlyOnceTheCountersWorkIsDone) {
    Counter bar(server.setting());
    Counter hall(server.setting());
    bar.run([&] {
        hall.run([&] {
            hall.openOrderScreen();
            bar.openOrderScreen();
            bar.openTable("大厅05");
            {
                // While this action lives, the hall counts as a handler at work: the server's
                // notice is awaited directly, up to 30 times one second, and the timer ticks, yet
                // the list must stay empty until the block ends.
                const app::Action atWork(hall.app, hall.app.orderScreen);
                bool told = false;
                for (int wait = 0; wait < 30 && !told; ++wait)
                    told = hall.app.database.WaitForServer(1000);
                ASSERT_TRUE(told) << "the server never told the hall of the new order";
                hall.desktop.tickTimers();
                EXPECT_TRUE(hall.openTables().empty());
            }
            // Once the action is gone, follows keeps ticking and waiting for up to 30 s until the
            // table appears.
            EXPECT_TRUE(hall.follows([&] { return !hall.openTables().empty(); }));
            EXPECT_EQ(hall.openTables(), std::vector<std::string>{"大厅05"});
            EXPECT_TRUE(hall.desktop.messageTexts().empty());
        });
    });
}

// The screens beyond ordering read the server with SQL of their own: the records, the day close
// and the report go through a whole day there.
TEST_F(CountersTest, AWholeDayGoesThroughTheServer) {
    Counter bar(server.setting());
    bar.run([&] {
        bar.openOrderScreen();
        bar.openTable("大厅01");
        bar.addDish("热菜", "鱼香肉丝/28元");
        bar.addDish("主食", "米饭/2元");
        bar.desktop.fakeClock.set({2022, 10, 28, 14, 6, 0});
        bar.openTable("大厅02");
        bar.addDish("热菜", "红烧肉/48元");
        bar.switchTo("大厅01");
        bar.openCheckoutScreen();
        ScreenDriver cashier(bar.app.checkoutScreen);
        const ui::ListView& open = bar.app.checkoutScreen.listView("超级列表框_流水");
        ASSERT_EQ(open.rowCount(), 2);
        // The checkout list's row order is not relied on; the row is chosen by its table column.
        cashier.clickRow("超级列表框_流水", open.cellText(0, 3) == "大厅01" ? 0 : 1);
        cashier.type("编辑框_金额", "50");
        cashier.click("按钮_结账");
        EXPECT_EQ(bar.lastMessage(), "结账成功！");
        // Paid 50 against 28 + 2 = 30 for table 01 leaves change 20.
        EXPECT_EQ(onServer("SELECT 实收 || '/' || 找零 FROM 结账记录"), "50/20");

        // Tool buttons 6, 9 and 10 lead to the records, day close and reports screens driven after
        // each click.
        ScreenDriver(bar.app.mainWindow).clickToolButton("工具条1", 6);
        ScreenDriver clerk(bar.app.recordsScreen);
        clerk.click("按钮_查询全部");
        const ui::ListView& records = bar.app.recordsScreen.listView("超级列表框_流水");
        ASSERT_EQ(records.rowCount(), 2);
        clerk.clickRow("超级列表框_流水", records.cellText(0, 3) == "大厅02" ? 0 : 1);
        clerk.click("按钮_删除");
        EXPECT_EQ(onServer("SELECT 台号 FROM 删除记录"), "大厅02");
        // The two remaining lines are table 01's; deleting table 02's order took its line away.
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM 明细"), "2");
        EXPECT_EQ(records.rowCount(), 1);

        ScreenDriver(bar.app.mainWindow).clickToolButton("工具条1", 9);
        ScreenDriver closing(bar.app.dayCloseScreen);
        closing.type("编辑框_实点现金", "30");
        closing.type("编辑框_备用金", "0");
        bar.desktop.fakeClock.set({2022, 10, 28, 22, 0, 0});
        closing.click("按钮_确认日结");
        EXPECT_EQ(bar.lastMessage(), "日结成功：Z1！");
        // One settled order, receivable total 30, one deleted order.
        EXPECT_EQ(onServer("SELECT 单数 || '/' || 应收合计 || '/' || 删除单数 FROM 日结"),
                  "1/30/1");
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM 结账记录 WHERE 日结序号 = 1") + "/" +
                      onServer("SELECT COUNT(*) FROM 删除记录 WHERE 日结序号 = 1"),
                  "1/1")
            << "what the close counted is marked with its Z in the same transaction";

        ScreenDriver(bar.app.mainWindow).clickToolButton("工具条1", 10);
        ScreenDriver(bar.app.reportsScreen).click("按钮_查询");
        const ui::ListView& summary = bar.app.reportsScreen.listView("超级列表框_概况");
        std::string revenue;
        for (int row = 0; row < summary.rowCount(); ++row)
            if (summary.cellText(row, 0) == "营业额（元）") revenue = summary.cellText(row, 1);
        EXPECT_EQ(revenue, "30");

        // The server's backups are pg_dump's: the program's own copy of cysj.db is not offered.
        ScreenDriver(bar.app.mainWindow).chooseMenuItem("备份与恢复");
        EXPECT_FALSE(bar.app.backupScreen.isOpen());
        EXPECT_NE(bar.lastMessage().find("pg_dump"), std::string::npos) << bar.lastMessage();

        const std::vector<std::string> said = bar.desktop.messageTexts();
        // No message shown during the whole day contains 失败.
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [](const std::string& text) {
                                    return text.find("失败") != std::string::npos;
                                }),
                  0);
    });
}

// A deletion from a long list takes the row out of it, as on a file, unless another counter
// committed something since the list was read: then the list is read again.
TEST_F(CountersTest, ADeletionReadsTheListAgainOnlyWhenAnotherCounterChangedSomething) {
    Counter bar(server.setting());
    Counter hall(server.setting());
    bar.run([&] {
        hall.run([&] {
            hall.openOrderScreen();
            hall.openTable("大厅01");
            hall.desktop.fakeClock.set({2022, 10, 28, 14, 6, 0});
            hall.openTable("大厅02");
            hall.desktop.fakeClock.set({2022, 10, 28, 14, 7, 0});
            hall.openTable("大厅03");

            ScreenDriver(bar.app.mainWindow).clickToolButton("工具条1", 6);
            ScreenDriver clerk(bar.app.recordsScreen);
            clerk.click("按钮_查询全部");
            const ui::ListView& records = bar.app.recordsScreen.listView("超级列表框_流水");
            ASSERT_EQ(records.rowCount(), 3);

            // Written behind every counter's back, so counted by none: a list taken out of
            // does not show it, a list read again would.
            onServer("INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) VALUES "
                     "('20221028150000', '牡丹厅', 2, 0, 0)");
            // Only the direct insert happened since the list was read and no counter committed
            // anything, so the row is removed locally: 3 becomes 2 and the inserted order stays
            // unseen.
            clerk.clickRow("超级列表框_流水", 0);
            clerk.click("按钮_删除");
            EXPECT_EQ(records.rowCount(), 2) << "taken out of the list, not read again";

            hall.desktop.fakeClock.set({2022, 10, 28, 14, 8, 0});
            // The hall commits a new order, so the next deletion finds another counter's change
            // and reads the list again.
            hall.openTable("大厅04");
            clerk.clickRow("超级列表框_流水", 0);
            clerk.click("按钮_删除");
            // Five orders on the server (three tables, the direct insert, 大厅04) minus two deleted
            // leaves 3.
            EXPECT_EQ(records.rowCount(), 3) << "read again: 大厅03, 牡丹厅 and 大厅04";
            EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水"), "3");
        });
    });
}

// A server of its own, stopped and started again while a counter works.
TEST(ServerAway, EachActionFailsAloudWhileItIsAwayAndTheCounterGoesOnOnceItIsBack) {
    testing_support::TestDirectory folder;
    // The cluster folder is named after this test's own temporary folder, so concurrent runs get
    // separate clusters.
    const std::string cluster = "/tmp/veltrano-away-" + folder.path().filename().string();
    const std::string script = VELTRANO_TEST_CLUSTER_SCRIPT;
    ASSERT_EQ(std::system((script + " start " + cluster).c_str()), 0);
    {
        testing_support::ServerDatabase server({}, cluster);
        Counter bar(server.setting());
        bar.run([&] {
            bar.openOrderScreen();
            bar.openTable("大厅02");
            bar.addDish("热菜", "红烧肉/48元");

            ASSERT_EQ(std::system((script + " pause " + cluster).c_str()), 0);
            // Messages already shown are skipped, so only the three actions below are compared.
            const std::size_t before = bar.desktop.messageTexts().size();
            bar.addDish("主食", "米饭/2元");
            bar.changeQuantity("红烧肉", "按钮_数量加");
            bar.openTable("大厅05");
            const auto texts = bar.desktop.messageTexts();
            EXPECT_EQ(
                std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
                std::vector<std::string>(3, "无法连接数据库服务器，请检查网络后重试！"))
                << "each action says the server cannot be reached, not what it could not do";
            // The failed addition changed nothing on screen.
            EXPECT_EQ(bar.shownLines(), std::vector<std::string>{"红烧肉×1"});

            ASSERT_EQ(std::system((script + " resume " + cluster).c_str()), 0);
            bar.addDish("主食", "米饭/2元");
            bar.changeQuantity("红烧肉", "按钮_数量加");
            EXPECT_EQ(bar.shownLines(), (std::vector<std::string>{"红烧肉×2", "米饭×1"}));
            // Two portions of the 48 dish plus one rice at 2 gives 98.
            EXPECT_EQ(server.sql("SELECT 金额 FROM 流水"), "98");
            EXPECT_EQ(server.sql("SELECT COUNT(*) FROM 明细"), "2");
            // The failed opening of 大厅05 left no order behind.
            EXPECT_EQ(server.sql("SELECT COUNT(*) FROM 流水"), "1") << "nothing half-done";

            // A server restarted between two actions is not even noticed.
            ASSERT_EQ(std::system((script + " pause " + cluster).c_str()), 0);
            ASSERT_EQ(std::system((script + " resume " + cluster).c_str()), 0);
            const std::size_t quiet = bar.desktop.messageTexts().size();
            bar.changeQuantity("米饭", "按钮_数量加");
            // No message at all: the restart between two actions went unnoticed.
            EXPECT_EQ(bar.desktop.messageTexts().size(), quiet);
            // 96 plus two rice at 2 gives 100.
            EXPECT_EQ(server.sql("SELECT 金额 FROM 流水"), "100");
        });
    }
    // The cluster is stopped after the database object is gone; the result is not checked.
    std::system((script + " stop " + cluster).c_str());
}

} // namespace
