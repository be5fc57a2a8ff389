// 反结账 on either engine: the whole program on fake desktops reopening settled bills from the
// records screen, the bills settled again, and the day close and report counting them.

#include "dayclose/day_figures.h"
#include "postgres/counter.h"
#include "printing/receipt_source.h"
#include "reports/report_figures.h"
#include "store/both_engines.h"
#include "trail/chain_check.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// Message a successful reopen shows. It names 大厅01 because `settle` always opens that table.
constexpr char kReopened[] = "反结账成功，请到大厅01修改后重新结账！";

// Parameterised over store::Engine. Every Counter a test builds sits on the same EngineData, so
// rows written in one counter's `run` are seen by later counters and by `stored`.
class ReopenTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Seeds two users with open, settle and query rights. Only the second gets the 反结账 flag in
    // 附加权限. One 优惠原因 is stored, and the first test expects it to be the only reason the reopen
    // dialog offers.
    ReopenTest() {
        // 小李 may open tables, settle and query; 小王 may also reopen bills.
        for (const char* name : {"小李", "小王"})
            EXPECT_TRUE(data.runElsewhere(
                std::string("INSERT INTO 用户 (用户, 密码, 皮肤, 开台, 结账, 查询, 删除, 流水导出, "
                            "单台导出, 设置用户, 设置餐台, 设置菜品, 设置公告) VALUES ('") +
                name + "', '1', 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0)"));
        EXPECT_TRUE(data.runElsewhere("INSERT INTO 附加权限 (用户, 折扣, 赠送, 抹零, 退菜, 反结账) "
                                      "VALUES ('小王', 0, 0, 0, 0, 1)"));
        EXPECT_TRUE(
            data.runElsewhere("INSERT INTO 程序设置 (名称, 值) VALUES ('优惠原因', '客人加菜')"));
    }

    // A counter on the data, where `user` logs in.
    Counter counter() const { return Counter(data.setting(), data.folder()); }
    // Replaces the whole login list with one user and the password "1" given to both seeded users.
    // Counters left without this act, in these tests, as the user who may reopen a closed day's
    // bill.
    static void logInAs(Counter& at, const std::string& user) { at.logins = {{user, "1"}}; }
    // Returns one value as text, so counts come back as "0" or "2" and are compared as strings.
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }

    // Opens the table at a second of its own (an order's number is the moment it was opened),
    // adds the dishes and settles it with the cash handed over; the order's number.
    static std::string settle(Counter& at, int second, const std::vector<const char*>& drinks,
                              const std::string& cash) {
        // The order number comes from the open time, so each call in a test needs its own second.
        // Otherwise two orders would share a number and the row matching in `payAgain` and
        // `askToReopen` could pick the wrong one.
        at.desktop.fakeClock.set({2023, 3, 1, 12, 0, second});
        at.openOrderScreen();
        at.openTable("大厅01");
        EXPECT_EQ(at.lastMessage(), "开台成功！");
        // Read right after opening, while the order screen still shows the new order.
        const std::string number = at.caption("标签_单号");
        for (const char* drink : drinks)
            at.addDish("酒水", drink);
        // A first settlement uses the same checkout path as a re-settlement after a reopen.
        payAgain(at, number, cash);
        return number;
    }
    // Chooses the checkout row whose column 1 holds `number`, replaces the amount field with
    // `cash` and settles. If no row matches, nothing is selected, and the 结账成功 expectation is what
    // reports it.
    static void payAgain(Counter& at, const std::string& number, const std::string& cash) {
        at.openCheckoutScreen();
        ScreenDriver checkout(at.app.checkoutScreen);
        const ui::ListView& open = at.app.checkoutScreen.listView("超级列表框_流水");
        for (int row = 0; row < open.rowCount(); ++row)
            if (open.cellText(row, 1) == number) checkout.clickRow("超级列表框_流水", row);
        checkout.retype("编辑框_金额", cash);
        checkout.click("按钮_结账");
        EXPECT_EQ(at.lastMessage(), "结账成功！");
    }

    // Chooses the order on the records screen and asks to reopen it; the dialog, when it opens,
    // is answered by `answer`, which must close it.
    static void askToReopen(Counter& at, const std::string& number,
                            const std::function<void(ScreenDriver dialog)>& answer) {
        // Tool button 6 of 工具条1 opens the records screen.
        ScreenDriver(at.app.mainWindow).clickToolButton("工具条1", 6);
        ScreenDriver records(at.app.recordsScreen);
        // Lists every order, so bills from a closed day can still be chosen.
        records.click("按钮_查询全部");
        const ui::ListView& list = at.app.recordsScreen.listView("超级列表框_流水");
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.cellText(row, 1) == number) records.clickRow("超级列表框_流水", row);
        // Chains onto the current modal handler: only the reopen dialog goes to `answer`, and any
        // other modal window, such as the confirmation in the closed-day test, goes to `previous`.
        // The handler puts `previous` back before calling `answer`, so a message box opened from
        // inside the dialog is not sent to `answer` again.
        auto previous = at.desktop.onModal;
        at.desktop.onModal = [&at, previous, answer](ui::Window& window) {
            if (&window != &at.app.reopenDialog) return previous(window);
            at.desktop.onModal = previous;
            answer(ScreenDriver(window));
        };
        records.click("按钮_反结账");
        // Restored here as well, because when the reopen is refused before the dialog opens, the
        // handler above never runs and never restores itself.
        at.desktop.onModal = previous;
    }
    // Fills the reason and confirms. The caller reads the outcome from `lastMessage`.
    static void reopen(Counter& at, const std::string& number, const std::string& reason) {
        askToReopen(at, number, [&](ScreenDriver dialog) {
            dialog.retype("组合框_原因", reason);
            dialog.click("按钮_确定");
        });
    }
    // Every refusal below must leave this count of 反结账 trail entries at "0".
    std::string reopenEntries() const {
        return stored("SELECT COUNT(*) FROM 变更轨迹 WHERE 类别 = '反结账'");
    }

    // Built from GetParam(), so each test starts on fresh data in the engine under test.
    testing_support::EngineData data{GetParam()};
};

// Four refusals: the user lacks the permission, the reason is blank, the table has a new open
// order, and the chosen order is not settled.
TEST_P(ReopenTest, RefusedWithoutPermissionReasonSettlementOrAFreeTable) {
    std::string number;
    Counter clerk = counter();
    logInAs(clerk, "小李");
    clerk.run([&] {
        // The first user settles a bill of 8. That user lacks 反结账 in 附加权限, so the records screen
        // greys the button.
        number = settle(clerk, 1, {"青岛啤酒/8元"}, "10");
        ScreenDriver(clerk.app.mainWindow).clickToolButton("工具条1", 6);
        EXPECT_TRUE(clerk.app.recordsScreen.control("按钮_反结账").disabled())
            << "小李 has no 反结账";
    });

    Counter owner = counter();
    owner.run([&] {
        bool offered = false;
        // The dialog offers only the stored reason and shows the bill's amount, 8. A reason of two
        // spaces is refused as empty, then the dialog is cancelled.
        askToReopen(owner, number, [&](ScreenDriver dialog) {
            const ui::ComboBox& reasons = owner.app.reopenDialog.comboBox("组合框_原因");
            offered = reasons.itemCount() == 1 && reasons.itemText(0) == "客人加菜";
            EXPECT_EQ(owner.app.reopenDialog.label("标签_金额").caption(), "8");
            dialog.retype("组合框_原因", "  ");
            dialog.click("按钮_确定");
            EXPECT_EQ(owner.lastMessage(), "请填写反结账原因！");
            dialog.click("按钮_取消");
        });
        EXPECT_TRUE(offered) << "the restaurant's reasons are offered";
        // Cancelling leaves the bill settled (状态 1).
        EXPECT_EQ(stored("SELECT 状态 FROM 流水"), "1");

        // The table has been given to new guests.
        owner.desktop.fakeClock.set({2023, 3, 1, 12, 0, 5});
        owner.openOrderScreen();
        owner.openTable("大厅01");
        const std::string other = owner.caption("标签_单号");
        askToReopen(owner, number, [](ScreenDriver dialog) { dialog.click("按钮_取消"); });
        EXPECT_EQ(owner.lastMessage(), "此台已有未结账的单，不能反结账！");
        EXPECT_FALSE(owner.app.reopenDialog.isOpen());

        // The new order itself is open, so it is refused as unsettled.
        askToReopen(owner, other, [](ScreenDriver dialog) { dialog.click("按钮_取消"); });
        EXPECT_EQ(owner.lastMessage(), "此单未结账，不能反结账！");
    });
    // No refusal wrote a trail entry or marked a settlement reversed, and the first bill is still
    // settled.
    EXPECT_EQ(reopenEntries(), "0");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 结账记录 WHERE 冲销序号 IS NOT NULL"), "0");
    EXPECT_EQ(stored("SELECT 状态 FROM 流水 WHERE 单号 = '" + number + "'"), "1");
}

// A bill of 8 paid with 10 is reopened, a second beer added, and settled again with 20: the
// first settlement and payment are kept but reversed, and the day counts the bill once at 16.
TEST_P(ReopenTest, AReopenedBillSettlesAgainAndCountsOnceAtItsNewAmount) {
    // The second user holds 反结账. The reopen, the extra beer and the re-settlement all happen in
    // one business day.
    std::string number;
    Counter bar = counter();
    logInAs(bar, "小王");
    bar.run([&] {
        number = settle(bar, 1, {"青岛啤酒/8元"}, "10");
        // Kept to show that reopening leaves 备注 alone until the bill is settled again.
        const std::string remark = stored("SELECT 备注 FROM 流水");
        // The order screen is opened first so the test can check that the reopen refreshes its
        // table list.
        bar.openOrderScreen();
        reopen(bar, number, "客人加菜");
        EXPECT_EQ(bar.lastMessage(), kReopened);
        EXPECT_EQ(bar.openTables(), std::vector<std::string>{"大厅01"})
            << "the order screen lists the table again";
        // Row 0, column 6 of the records list: the only order there now shows as unsettled.
        EXPECT_EQ(bar.app.recordsScreen.listView("超级列表框_流水").cellText(0, 6), "未结账");
        EXPECT_EQ(stored("SELECT 状态 FROM 流水"), "0");
        EXPECT_EQ(stored("SELECT 备注 FROM 流水"), remark) << "until the new settlement";
        // Trail entry 2 follows the settlement entry. Its content names the settlement and payment
        // rows it reverses, and 已日结=0 because no day close has counted the bill.
        EXPECT_EQ(
            stored("SELECT 类别 || ' ' || 金额 || ' ' || 原因 || ' ' || 内容 || ' ' || 操作员 "
                   "FROM 变更轨迹 WHERE 序号 = 2"),
            "反结账 8 客人加菜 结账序号=1;付款序号=1;已日结=0 小王");
        // The first settlement and payment rows are kept, with 冲销序号 set to 2, the reopen's trail
        // entry.
        EXPECT_EQ(stored("SELECT 冲销序号 FROM 结账记录"), "2");
        EXPECT_EQ(stored("SELECT 冲销序号 FROM 付款记录"), "2");
        EXPECT_EQ(bar.app.reopenDialog.isOpen(), false);

        bar.switchTo("大厅01");
        // A second beer gives 2 × 8 = 16 due; 20 handed over gives change 4.
        bar.changeQuantity("青岛啤酒", "按钮_数量加");
        bar.desktop.fakeClock.set({2023, 3, 1, 12, 30, 0});
        payAgain(bar, number, "20");

        const auto receipt = printing::readReceipt(bar.app, number);
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->received, 20);
        EXPECT_EQ(receipt->change, 4);

        // Computes the day without closing it. Only the unreversed settlement counts, so bills is
        // 1 and due is 16. The reopen itself is listed as an adjustment of 8, but reopenedBills
        // stays 0 because no close had counted the bill.
        const auto computed = dayclose::computeDay(bar.app, "2023-03-01 23:00:00");
        ASSERT_TRUE(computed.figures) << computed.failure;
        const dayclose::DayFigures& day = *computed.figures;
        EXPECT_EQ(day.bills, 1);
        EXPECT_EQ(day.due, 16);
        EXPECT_EQ(day.dueByWay[0], 16);
        EXPECT_EQ(day.cashReceived - day.cashChange, 16);
        EXPECT_EQ(day.expectedCash, 16);
        EXPECT_EQ(day.reopenedBills, 0) << "a bill of the open day needs no correction";
        EXPECT_EQ(day.adjustments.reopened().count, 1);
        EXPECT_EQ(day.adjustments.reopened().amount, 8);
    });
    // Two settlement rows remain, but only the one without 冲销序号 (16) is live, and likewise for
    // payments.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 结账记录"), "2");
    EXPECT_EQ(stored("SELECT 应收 FROM 结账记录 WHERE 冲销序号 IS NULL"), "16");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 付款记录 WHERE 冲销序号 IS NULL"), "1");
    store::Database database;
    ASSERT_TRUE(data.open(database));
    // The chain from entry 1 holds three linked entries: the settlement, the reopen and the
    // re-settlement.
    const trail::ChainCheck check = trail::checkChain(database, 1);
    EXPECT_TRUE(check.read);
    EXPECT_EQ(check.entries, 3);
    EXPECT_FALSE(check.broken) << check.broken->what;
}

// The bill of 8 (cash 10) was counted by Z1, which left 100 in the drawer. Only the
// administrator reopens it; the next Z takes it back as a correction and its cash back out of
// the drawer, while the new settlement of 16 counts as any other.
TEST_P(ReopenTest, AClosedDaysBillReopenedByTheAdministratorIsCorrectedOnTheNextClose) {
    // Z1 counts the bill. Reopening it then needs the administrator, and Z2 takes the 8 back out
    // of sales and out of the drawer.
    std::string number;
    Counter bar = counter();
    logInAs(bar, "小王");
    bar.run([&] {
        number = settle(bar, 1, {"青岛啤酒/8元"}, "10");
        // The first figure is the cash counted against the expected cash. Z2 counts 108 against an
        // expected 108 for a difference of 0. The second figure is what stays in the drawer, which
        // the next expected cash starts from. trailUntil 1 means Z1 covered the trail up to the
        // settlement.
        const auto z1 = dayclose::closeDay(bar.app, "2023-03-01 23:00:00", 8, 100);
        ASSERT_TRUE(z1.close) << z1.failure;
        EXPECT_EQ(z1.close->figures.trailUntil, 1);

        // A user who is not the administrator is refused before the dialog, so `answer` never
        // runs.
        bool asked = false;
        askToReopen(bar, number, [&](ScreenDriver dialog) {
            asked = true;
            dialog.click("按钮_取消");
        });
        EXPECT_FALSE(asked);
        EXPECT_EQ(bar.lastMessage(), "该单所在的营业日已日结，只有管理员可以反结账！");
    });
    EXPECT_EQ(reopenEntries(), "0");

    Counter owner = counter();
    owner.run([&] {
        // The clock moves to the next business day, after Z1.
        owner.desktop.fakeClock.set({2023, 3, 2, 11, 0, 0});
        owner.openOrderScreen();
        reopen(owner, number, "客人加菜");
        EXPECT_EQ(owner.lastMessage(), kReopened);
        // The warning asking to confirm comes just before the success message. The size check
        // keeps the index in range when fewer than two messages were shown.
        EXPECT_EQ(owner.desktop.messages.size() >= 2
                      ? owner.desktop.messages[owner.desktop.messages.size() - 2].text
                      : "",
                  "该单所在的营业日已日结，反结账将在下次日结中列为更正。确定反结账吗？");
        owner.switchTo("大厅01");
        owner.changeQuantity("青岛啤酒", "按钮_数量加");
        payAgain(owner, number, "20");

        // The new day counts the re-settlement of 16 as one bill. It also corrects the bill Z1
        // counted: 1 bill, 8 of sales, and 8 of cash paid back, giving 100 − 8 + 16 = 108
        // expected.
        const auto computed = dayclose::computeDay(owner.app, "2023-03-02 23:00:00");
        ASSERT_TRUE(computed.figures) << computed.failure;
        const dayclose::DayFigures& day = *computed.figures;
        EXPECT_EQ(day.bills, 1);
        EXPECT_EQ(day.due, 16);
        EXPECT_EQ(day.reopenedBills, 1);
        EXPECT_EQ(day.reopenedAmount, 8);
        EXPECT_EQ(day.reopenedCash, 8);
        // 100 left, 8 paid back to the guest, 16 taken.
        EXPECT_EQ(day.expectedCash, 100 - 8 + 16);

        // Tool button 9 opens the day close screen. Each row is joined as "name=value" so lines
        // can be looked up whole.
        ScreenDriver(owner.app.mainWindow).clickToolButton("工具条1", 9);
        const ui::ListView& page = owner.app.dayCloseScreen.listView("超级列表框_本次");
        std::vector<std::string> rows;
        for (int row = 0; row < page.rowCount(); ++row)
            rows.push_back(page.cellText(row, 0) + "=" + page.cellText(row, 1));
        const auto has = [&](const std::string& row) {
            return std::find(rows.begin(), rows.end(), row) != rows.end();
        };
        EXPECT_TRUE(has("反结账更正（1单）=-8"));
        EXPECT_TRUE(has("反结账退现金=-8"));
        EXPECT_TRUE(has("应有现金=108"));

        // Counting 108 against the expected 108 leaves no difference.
        const auto z2 = dayclose::closeDay(owner.app, "2023-03-02 23:00:00", 108, 100);
        ASSERT_TRUE(z2.close) << z2.failure;
        EXPECT_EQ(z2.close->difference, 0);
        // Looked at again later, each close shows what it showed when it was made.
        const auto closes = dayclose::listCloses(owner.app);
        ASSERT_TRUE(closes && closes->size() == 2);
        app::Action action(owner.app, owner.app.dayCloseScreen);
        dayclose::DayClose second = (*closes)[0];
        dayclose::DayClose first = (*closes)[1];
        ASSERT_TRUE(dayclose::readCloseDetails(action, second));
        ASSERT_TRUE(dayclose::readCloseDetails(action, first));
        EXPECT_EQ(second.figures.reopenedBills, 1);
        EXPECT_EQ(second.figures.reopenedCash, 8);
        EXPECT_EQ(second.figures.expectedCash, 108);
        EXPECT_EQ(first.figures.reopenedBills, 0);
        EXPECT_EQ(first.figures.adjustments.reopened().count, 0);
    });
    // 已日结=1 records that a close had counted the bill when it was reopened.
    EXPECT_TRUE(stored("SELECT 内容 FROM 变更轨迹 WHERE 类别 = '反结账'").ends_with(";已日结=1"));
    // Z2 covers the trail to entry 3: the settlement (1), the reopen (2) and the re-settlement
    // (3).
    EXPECT_EQ(stored("SELECT 轨迹序号 FROM 日结 WHERE 序号 = 2"), "3");
}

// Adjustments counted by kind and by staff: those standing on the settled bills of the period,
// not one replaced nor one on a bill still open; and the period's 退菜 from the trail.
TEST_P(ReopenTest, AdjustmentsAreListedByKindAndByStaff) {
    // Two settled orders and one still open. Only adjustments on the two settled bills, and not
    // replaced, may be counted.
    ASSERT_TRUE(data.runElsewhere(
        "INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) VALUES ('20230301120001', '大厅01', 2, "
        "40, 1), ('20230301120002', '大厅02', 2, 30, 1), ('20230301120003', '大厅03', 1, 20, 0)"));
    ASSERT_TRUE(data.runElsewhere(
        "INSERT INTO 结账记录 (单号, 结账时间, 应收, 实收, 找零, 付款方式, 操作员) VALUES "
        "('20230301120001', '2023-03-01 13:00:00', 33, 33, 0, '微信', '管理员'), "
        "('20230301120002', '2023-03-01 13:10:00', 27, 27, 0, '微信', '小李')"));
    // Of the five adjustments, the 赠送 with 失效序号 7 has been replaced and the other 赠送 sits on the
    // open bill, so neither counts. The counted kinds are 单品折扣 3, 整单减免 5 and 抹零 2. By staff, the
    // clerk has 2 for 5 (3 + 2) and the administrator 1 for 5.
    ASSERT_TRUE(data.runElsewhere(
        "INSERT INTO 优惠记录 (单号, 优惠时间, 操作员, 菜品, 类别, 数值, 原因, 金额, 失效序号) "
        "VALUES ('20230301120001', '2023-03-01 12:50:00', '管理员', '', '整单减免', 5, '熟客', "
        "5, NULL), ('20230301120001', '2023-03-01 12:51:00', '小李', '', '抹零', 2, '', 2, "
        "NULL), ('20230301120002', '2023-03-01 13:05:00', '小李', '拍黄瓜', '单品折扣', 90, "
        "'熟客', 3, NULL), ('20230301120002', '2023-03-01 13:04:00', '小李', '', '赠送', 0, "
        "'熟客', 8, 7), ('20230301120003', '2023-03-01 13:06:00', '小李', '', '赠送', 0, '', "
        "20, NULL)"));
    {
        // The 退菜 of 6 goes in through trail::append inside a write transaction, so it joins the
        // trail like an entry the program writes.
        store::Database database;
        ASSERT_TRUE(data.open(database));
        ASSERT_TRUE(database.BeginWriteTransaction());
        trail::Entry returned;
        returned.moment = "2023-03-01 12:40:00";
        returned.who = "小李";
        returned.number = "20230301120002";
        returned.kind = trail::kReturned;
        returned.amount = 6;
        ASSERT_TRUE(trail::append(database, returned));
        ASSERT_TRUE(database.CommitTransaction());
    }
    // Day close and report must give the same tallies from the same rows, so both are checked with
    // this one lambda.
    const auto expectTallies = [](const trail::AdjustmentTotals& totals) {
        std::vector<std::string> kinds;
        for (const trail::Tally& tally : totals.byKind())
            kinds.push_back(tally.name + " " + std::to_string(tally.count) + " " +
                            std::to_string(tally.amount));
        EXPECT_EQ(kinds, (std::vector<std::string>{"单品折扣 1 3", "整单减免 1 5", "抹零 1 2"}));
        std::vector<std::string> staff;
        for (const trail::Tally& tally : totals.byStaff())
            staff.push_back(tally.name + " " + std::to_string(tally.count) + " " +
                            std::to_string(tally.amount));
        EXPECT_EQ(staff, (std::vector<std::string>{"小李 2 5", "管理员 1 5"}));
        EXPECT_EQ(totals.returned().count, 1);
        EXPECT_EQ(totals.returned().amount, 6);
        EXPECT_EQ(totals.reopened().count, 0);
    };

    Counter owner = counter();
    owner.run([&] {
        const auto computed = dayclose::computeDay(owner.app, "2023-03-01 23:00:00");
        ASSERT_TRUE(computed.figures) << computed.failure;
        SCOPED_TRACE("the day close");
        expectTallies(computed.figures->adjustments);

        ScreenDriver(owner.app.mainWindow).clickToolButton("工具条1", 9);
        const ui::ListView& page = owner.app.dayCloseScreen.listView("超级列表框_本次");
        std::vector<std::string> rows;
        for (int row = 0; row < page.rowCount(); ++row)
            rows.push_back(page.cellText(row, 0) + "=" + page.cellText(row, 1));
        // Sub-lines start with a full-width space under their 优惠按类别 or 优惠按人员 heading.
        for (const char* row : {"优惠按类别=", "　整单减免（1笔）=5", "优惠按人员=",
                                "　小李（2笔）=5", "退菜（1笔）=6"})
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
        // None reopened: no line says so.
        EXPECT_EQ(std::find(rows.begin(), rows.end(), "反结账（0单）=0"), rows.end());
    });

    store::Database database;
    ASSERT_TRUE(data.open(database));
    const int day = reports::dayNumber(2023, 3, 1);
    // A one-day range, from `day` to `day`.
    const auto computed = reports::computeReport(database, {day, day}, 5);
    ASSERT_TRUE(computed.report) << computed.failure;
    SCOPED_TRACE("the report");
    expectTallies(computed.report->adjustments);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ReopenTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
