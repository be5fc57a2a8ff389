// Discounts, gifts and 抹零 on either engine: the whole program on a fake desktop, each one a
// transaction of its own with its entry on the trail, the due they leave asked at the checkout
// and stored as the settlement's 应收, while the six shared tables keep the gross amounts.

#include "postgres/counter.h"
#include "store/both_engines.h"
#include "trail/chain_check.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// Each test runs once for each engine from bothEngines(). data gives the stored settings, the
// folder, and SQL run through another connection.
class AdjustmentsTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // The adjustment dialog, opened by `opener` on `screen`, worked by `work`.
    static void inDialog(Counter& counter, ui::Window& screen, const char* opener,
                         const std::function<void(ScreenDriver)>& work) {
        // Put back by the handler the first time the adjustment dialog opens. Other windows, such
        // as message boxes, still reach the earlier handler.
        auto previous = counter.desktop.onModal;
        counter.desktop.onModal = [&counter, previous, work](ui::Window& window) {
            if (&window != &counter.app.adjustmentDialog) return previous(window);
            // Restored before work runs, so message boxes that work brings up go to the earlier
            // handler.
            counter.desktop.onModal = previous;
            work(ScreenDriver(window));
            // Closing a dialog that work left open lets the modal call return to the test.
            if (window.isOpen()) window.close();
        };
        // The click opens the dialog, and its modal call reaches the handler set above.
        ScreenDriver(screen).click(opener);
    }
    static void give(ScreenDriver dialog, const std::string& way, const std::string& value,
                     const std::string& reason = "老顾客") {
        dialog.pick("组合框_方式", way);
        // An empty value leaves the box alone, as for gifts and for 抹零 by rule.
        if (!value.empty()) dialog.retype("编辑框_数值", value);
        dialog.retype("组合框_原因", reason);
        dialog.click("按钮_确定");
    }
    static void chooseLine(Counter& counter, const std::string& dish) {
        const ui::ListView& lines = counter.app.orderScreen.listView("超级列表框_点菜");
        // Clicks the first row whose column 2 shows the dish, or fails the test if none does.
        for (int row = 0; row < lines.rowCount(); ++row)
            if (lines.cellText(row, 2) == dish)
                return counter.order().clickRow("超级列表框_点菜", row);
        ADD_FAILURE() << "no line " << dish;
    }
    static void chooseBill(Counter& counter, const std::string& number) {
        ScreenDriver checkout(counter.app.checkoutScreen);
        const ui::ListView& list = counter.app.checkoutScreen.listView("超级列表框_流水");
        // Bills are matched on column 1, the order number.
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.cellText(row, 1) == number) return checkout.clickRow("超级列表框_流水", row);
        ADD_FAILURE() << "no bill " << number;
    }
    // Read through another connection, so it sees only what was committed.
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }

    testing_support::EngineData data{GetParam()};
};

TEST_P(AdjustmentsTest, ALineDiscountAGiftAndRoundOffLeaveTheDueTheSettlementStores) {
    // Inserted before the Counter starts, so 抹零 rounds down to 5 元.
    ASSERT_TRUE(
        data.runElsewhere("INSERT INTO 程序设置 (名称, 值) VALUES ('抹零方式', '抹到5元')"));
    Counter bar(data.setting(), data.folder());
    bar.run([&] {
        bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 1});
        bar.openOrderScreen();
        bar.openTable("大厅01");
        bar.addDish("热菜", "红烧肉/48元");
        bar.addDish("凉菜", "拍黄瓜/12元");
        bar.addDish("酒水", "青岛啤酒/8元");
        const std::string number = bar.caption("标签_单号");

        chooseLine(bar, "红烧肉");
        inDialog(bar, bar.app.orderScreen, "按钮_单品优惠", [&](ScreenDriver dialog) {
            dialog.pick("组合框_方式", "折扣");
            dialog.retype("编辑框_数值", "85");
            // 85 % of 48 is 40.80: the guest pays 40, and the 0.80 shows.
            EXPECT_EQ(bar.app.adjustmentDialog.label("标签_结果").caption(),
                      "调整后：原价68元 优惠-8元 应收60元(舍0.80)");
            give(dialog, "折扣", "85");
        });
        chooseLine(bar, "拍黄瓜");
        inDialog(bar, bar.app.orderScreen, "按钮_单品优惠",
                 [&](ScreenDriver dialog) { give(dialog, "赠送", "", "招待"); });
        // The gift of 12 makes 20 off in all, leaving 48 due; the total label keeps the gross 68.
        EXPECT_EQ(bar.caption("标签_优惠"), "原价68元 优惠-20元 应收48元(舍0.80)");
        EXPECT_EQ(bar.caption("标签_总金额"), "68");

        bar.openCheckoutScreen();
        chooseBill(bar, number);
        inDialog(bar, bar.app.checkoutScreen, "按钮_整单优惠",
                 [&](ScreenDriver dialog) { give(dialog, "抹零", ""); });
        // 抹零 to 5 takes 48 to 45, so 23 off in all.
        EXPECT_EQ(bar.app.checkoutScreen.label("标签_金额").caption(), "45");
        EXPECT_EQ(bar.app.checkoutScreen.label("标签_优惠").caption(),
                  "原价68元 优惠-23元 应收45元(舍0.80)");
        ScreenDriver checkout(bar.app.checkoutScreen);
        // Paying 60 toward 45 leaves 15 change.
        checkout.retype("编辑框_金额", "60");
        checkout.click("按钮_结账");
        EXPECT_EQ(bar.lastMessage(), "结账成功！");

        // The shared tables see the gross amounts; the adjustments and the due live beside them.
        EXPECT_EQ(stored("SELECT 金额 || ' ' || 状态 FROM 流水"), "68 1");
        EXPECT_EQ(stored("SELECT SUM(金额) FROM 明细"), "68");
        EXPECT_EQ(stored("SELECT 应收 || ' ' || 实收 || ' ' || 找零 FROM 结账记录"), "45 60 15");
        // Each engine names its string-joining aggregate differently.
        const std::string list =
            GetParam() == store::Engine::Sqlite ? "GROUP_CONCAT" : "STRING_AGG";
        EXPECT_EQ(stored("SELECT " + list +
                         "(x, ', ') FROM (SELECT 菜品 || ' ' || 类别 || ' ' || 数值 "
                         "|| ' ' || 金额 || ' ' || 原因 AS x FROM 优惠记录 ORDER BY 轨迹序号) a"),
                  "红烧肉 单品折扣 85 8 老顾客, 拍黄瓜 赠送 0 12 招待,  抹零 0 3 老顾客");
        // Three adjustments and the payment make four trail entries.
        EXPECT_EQ(stored("SELECT " + list +
                         "(x, ', ') FROM (SELECT 类别 || ' ' || 金额 AS x "
                         "FROM 变更轨迹 ORDER BY 序号) a"),
                  "单品折扣 8, 赠送 12, 抹零 3, 结账付款 45");
        store::Database database;
        ASSERT_TRUE(data.open(database));
        const trail::ChainCheck check = trail::checkChain(database);
        // gtest evaluates the streamed message only when the check fails, that is, when broken
        // holds a value.
        EXPECT_FALSE(check.broken) << check.broken->what;
        EXPECT_EQ(check.entries, 4);
    });
}

TEST_P(AdjustmentsTest, ALaterAdjustmentReplacesTheOneInItsPlaceAndTheEdgesHold) {
    Counter bar(data.setting(), data.folder());
    bar.run([&] {
        bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 1});
        bar.openOrderScreen();
        bar.openTable("大厅01");
        bar.addDish("主食", "米饭/2元");
        const std::string number = bar.caption("标签_单号");
        const auto line = [&](const std::string& way, const std::string& value) {
            chooseLine(bar, "米饭");
            inDialog(bar, bar.app.orderScreen, "按钮_单品优惠",
                     [&](ScreenDriver dialog) { give(dialog, way, value); });
            return bar.caption("标签_优惠");
        };
        // 9折 of 2 is 1.80: 1 paid, 1 off, 0.80 rounded away.
        EXPECT_EQ(line("折扣", "90"), "原价2元 优惠-1元 应收1元(舍0.80)");
        EXPECT_EQ(line("折扣", "0"), "原价2元 优惠-2元 应收0元");
        // 20 off a line of 2 is capped at 2.
        EXPECT_EQ(line("减免", "20"), "原价2元 优惠-2元 应收0元") << "never below 0";
        // 101 is refused with a message, and the previous 0 % stays in force.
        EXPECT_EQ(line("折扣", "101"), "原价2元 优惠-2元 应收0元") << "refused, kept";
        EXPECT_EQ(bar.lastMessage(), "请输入0到100之间的折扣（9折填90）！");
        EXPECT_EQ(line("取消优惠", ""), "");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 优惠记录 WHERE 失效序号 IS NULL"), "0");
        // Three records, for 90, 0 and 20 off. The refused 101 was never stored, and after the
        // cancel none of the three is still in force.
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 优惠记录"), "3");
        EXPECT_EQ(stored("SELECT 类别 FROM 变更轨迹 ORDER BY 序号 DESC LIMIT 1"), "取消优惠");

        // 抹零 by hand within its limit; a due below the step of a rule keeps what it is.
        ASSERT_TRUE(data.runElsewhere(
            "INSERT INTO 程序设置 (名称, 值) VALUES ('抹零方式', '手动抹零'), ('抹零上限', '1')"));
        bar.openCheckoutScreen();
        chooseBill(bar, number);
        inDialog(bar, bar.app.checkoutScreen, "按钮_整单优惠",
                 [&](ScreenDriver dialog) { give(dialog, "抹零", "2"); });
        EXPECT_EQ(bar.lastMessage(), "优惠超出允许的范围，请核对！");
        ASSERT_TRUE(
            data.runElsewhere("UPDATE 程序设置 SET 值 = '抹到10元' WHERE 名称 = '抹零方式'"));
        // Under 抹到10元, a due of 2 is below the step and stays 2.
        inDialog(bar, bar.app.checkoutScreen, "按钮_整单优惠",
                 [&](ScreenDriver dialog) { give(dialog, "抹零", ""); });
        // Choosing the bill again refreshes the amount shown.
        chooseBill(bar, number);
        EXPECT_EQ(bar.app.checkoutScreen.label("标签_金额").caption(), "2");
    });
}

TEST_P(AdjustmentsTest, EachKindNeedsItsPermissionAReasonAndABillNotBeingPaid) {
    // 小李 may settle bills, and in 附加权限 has 赠送 only, without 折扣 or 抹零.
    ASSERT_TRUE(data.runElsewhere(
        "INSERT INTO 用户 (用户, 密码, 皮肤, 开台, 结账, 查询, 删除, 流水导出, 单台导出, 设置用户, "
        "设置餐台, 设置菜品, 设置公告) VALUES ('小李', '1', 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0); "
        "INSERT INTO 附加权限 (用户, 折扣, 赠送, 抹零, 退菜, 反结账) VALUES ('小李', 0, 1, 0, 0, "
        "0)"));
    Counter bar(data.setting(), data.folder());
    bar.logins = {{"小李", "1"}};
    bar.run([&] {
        bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 1});
        bar.openOrderScreen();
        bar.openTable("大厅01");
        bar.addDish("凉菜", "拍黄瓜/12元");
        const std::string number = bar.caption("标签_单号");
        chooseLine(bar, "拍黄瓜");
        inDialog(bar, bar.app.orderScreen, "按钮_单品优惠", [&](ScreenDriver dialog) {
            give(dialog, "折扣", "90");
            EXPECT_EQ(bar.lastMessage(), "您没有此项优惠的权限！");
            // A reason of spaces counts as none. Both refusals happen within one open dialog.
            give(dialog, "赠送", "", "  ");
            EXPECT_EQ(bar.lastMessage(), "请选择或输入原因！");
        });
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 优惠记录"), "0");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 变更轨迹"), "0");

        // A payment was taken toward the due as it was: the bill keeps it.
        ASSERT_TRUE(data.runElsewhere("INSERT INTO 付款记录 (单号, 付款时间, 付款方式, 金额, 实收) "
                                      "VALUES ('" +
                                      number + "', '2023-03-01 12:00:01', '微信', 5, 5)"));
        chooseLine(bar, "拍黄瓜");
        inDialog(bar, bar.app.orderScreen, "按钮_单品优惠",
                 [&](ScreenDriver dialog) { give(dialog, "赠送", ""); });
        EXPECT_EQ(bar.lastMessage(), "此单已有付款，不能再调整优惠！");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 优惠记录"), "0");
    });
}

TEST_P(AdjustmentsTest, AnAdjustmentMadeElsewhereAfterTheDueWasShownStopsTheSettling) {
    Counter bar(data.setting(), data.folder());
    // Two counters on the same data; hall runs inside bar's run.
    Counter hall(data.setting(), data.folder());
    std::string number;
    bar.run([&] {
        bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 1});
        bar.openOrderScreen();
        bar.openTable("大厅01");
        bar.addDish("热菜", "红烧肉/48元");
        number = bar.caption("标签_单号");
        bar.openCheckoutScreen();
        chooseBill(bar, number);
        EXPECT_EQ(bar.app.checkoutScreen.label("标签_金额").caption(), "48");
        hall.run([&] {
            hall.openOrderScreen();
            hall.switchTo("大厅01");
            chooseLine(hall, "红烧肉");
            inDialog(hall, hall.app.orderScreen, "按钮_单品优惠",
                     [&](ScreenDriver dialog) { give(dialog, "减免", "8"); });
        });
        ScreenDriver checkout(bar.app.checkoutScreen);
        checkout.retype("编辑框_金额", "48");
        checkout.click("按钮_结账");
        // bar showed 48, but hall took 8 off. Settling is refused, the amount refreshes to 40, and
        // no settlement is stored.
        EXPECT_EQ(bar.lastMessage(), "此单金额已变动，请核对后再结账！");
        EXPECT_EQ(bar.app.checkoutScreen.label("标签_金额").caption(), "40");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 结账记录"), "0");
    });
}

// Names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(BothEngines, AdjustmentsTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
