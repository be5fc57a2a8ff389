/*
 * Drives the checkout screen with the fixture's simulated cashier against a real database. Orders
 * and their lines are seeded with addOrder and addLine, and each test's steps run inside run()
 * once the program is up. Choosing a row of 超级列表框_流水 fills the lines list and the 标签_台号 and 标签_金额
 * captions. Typing into 编辑框_金额 recomputes 标签_找零 and rewrites 编辑框_备注. 按钮_结账, or Enter in the amount
 * box, stores the remark and 状态 = 1 and then empties the screen. Refusals, database failures and
 * locks are checked through the message boxes the fake desktop records, and through stored fields
 * that must stay unchanged.
 */
#include "checkout/checkout_fixture.h"
#include "common/other_program.h"

#include <string>
#include <vector>

namespace {

using testing_support::CheckoutScreenTest;

TEST_F(CheckoutScreenTest, SettlingStoresTheRemarkAndEmptiesTheScreen) {
    addOrder("20221028120000", "大厅01", 80);
    addLine("20221028120000", "红烧肉", 48, 1);
    addLine("20221028120000", "拍黄瓜", 16, 2);
    addOrder("20221028120500", "大厅02", 30, 2); // neither open nor settled: never listed
    run([&] {
        openCheckoutScreen();
        // The screen opens aligned with the main window's left edge.
        EXPECT_EQ(screen().left(), app.mainWindow.left());
        expectFieldsReset();
        // Only the 状态 0 order is listed, and its column 6 reads 未结账.
        ASSERT_EQ(orderList().rowCount(), 1);
        EXPECT_EQ(orderList().cellText(0, 6), "未结账");

        cashier().clickRow("超级列表框_流水", 0);
        const ui::ListView& lines = screen().listView("超级列表框_明细");
        ASSERT_EQ(lines.rowCount(), 2);
        // The second line (拍黄瓜, 16 × 2) shows its row number 2 in column 0 and 32 in column 5, so
        // the amount column is price times quantity.
        EXPECT_EQ(lines.cellText(1, 0), "2");
        EXPECT_EQ(lines.cellText(1, 2), "拍黄瓜");
        EXPECT_EQ(lines.cellText(1, 5), "32");
        EXPECT_EQ(caption("标签_台号"), "大厅01");
        EXPECT_EQ(caption("标签_金额"), "80");

        // Typing 65 against 80 due gives change 65 − 80 = −15. Paying short is not refused, and
        // the negative change is shown and stored.
        cashier().type("编辑框_金额", "65");
        EXPECT_EQ(caption("标签_找零"), "-15");
        // The remark is rebuilt on each keystroke in the amount box. The text typed in 编辑框_备注文本 is
        // appended after it only when settling, as the stored 备注 below shows.
        EXPECT_EQ(content("编辑框_备注"), "[实收：65元]\r\n[找零：-15元]");
        cashier().type("编辑框_备注文本", "开发票");
        cashier().click("按钮_结账");
        // Exactly one message box appears, with flags 0x40; the refusals and failures further down
        // use 0x30.
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"结账成功！"});
        EXPECT_EQ(desktop.messages[0].flags, 0x40);
        EXPECT_EQ(field("20221028120000", "状态"), "1");
        EXPECT_EQ(field("20221028120000", "备注"), "[实收：65元]\r\n[找零：-15元]开发票");
        // After settling, the order list is reloaded without the settled order. The lines list,
        // still held by reference, is emptied too.
        EXPECT_EQ(orderList().rowCount(), 0);
        EXPECT_EQ(lines.rowCount(), 0);
        expectFieldsReset();
    });
}

TEST_F(CheckoutScreenTest, OnlyAWholeNumberOfYuanIsTakenAsReceived) {
    addOrder("20221028120000", "大厅01", 80);
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        // A lone '-' counts as nothing received, so the change shows −80, yet settling refuses it.
        // A negative, a doubled or inner sign, a number too long for the amount and full-width
        // digits are refused the same way. Each refusal leaves 状态 0 and keeps the chosen order, so
        // six refusals give exactly six messages.
        cashier().type("编辑框_金额", "-");
        EXPECT_EQ(caption("标签_找零"), "-80");
        for (const char* typed : {"-", "-100", "--5", "5-3", "99999999999999999999", "１００"}) {
            cashier().retype("编辑框_金额", typed);
            cashier().click("按钮_结账");
            EXPECT_EQ(desktop.messageTexts().back(), "请正确输入金额！") << typed;
        }
        EXPECT_EQ(field("20221028120000", "状态"), "0");
        EXPECT_EQ(desktop.messages.size(), 6u);
        EXPECT_EQ(caption("标签_台号"), "大厅01") << "a refusal keeps the order chosen";

        // Leading zeros are accepted: 0080 counts as 80, so the change is 0, while the remark
        // keeps the text exactly as typed.
        cashier().retype("编辑框_金额", "0080");
        cashier().click("按钮_结账");
        EXPECT_EQ(field("20221028120000", "备注"), "[实收：0080元]\r\n[找零：0元]");
    });
}

// The cash typed stays when another bill is chosen; its change is that bill's.
TEST_F(CheckoutScreenTest, AnAmountTypedBeforeAnotherClickGetsTheChangeOfTheNewBill) {
    addOrder("20221028120000", "大厅01", 80);
    addOrder("20221028120500", "大厅02", 50);
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        cashier().type("编辑框_金额", "100");
        // The typed 100 stays in the box. The second bill's 50 due gives change 100 − 50 = 50, and
        // settling touches only that second order.
        cashier().clickRow("超级列表框_流水", 1);
        EXPECT_EQ(caption("标签_金额"), "50");
        EXPECT_EQ(caption("标签_找零"), "50");
        EXPECT_EQ(content("编辑框_金额"), "100");
        EXPECT_EQ(content("编辑框_备注"), "[实收：100元]\r\n[找零：50元]");
        cashier().click("按钮_结账");
        EXPECT_EQ(field("20221028120500", "备注"), "[实收：100元]\r\n[找零：50元]");
        EXPECT_EQ(field("20221028120000", "状态"), "0");
    });
}

TEST_F(CheckoutScreenTest, AClickOnTheEmptyPartEmptiesTheLinesAndFields) {
    addOrder("20221028120000", "大厅01", 80);
    addLine("20221028120000", "红烧肉", 48, 1);
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        cashier().type("编辑框_金额", "100");
        // A click below the last row deselects, which clears the lines list and every field,
        // including the typed amount.
        cashier().clickEmptySpace("超级列表框_流水");
        EXPECT_EQ(screen().listView("超级列表框_明细").rowCount(), 0);
        expectFieldsReset();
    });
}

// Both records share 单号 20221028120000. Clicking the second row still settles the first stored
// record (index 0), and the 90 record stays listed: the record settled is the first with that
// number, not the one clicked.
TEST_F(CheckoutScreenTest, OfTwoRecordsWithOneNumberAndTableTheFirstIsSettled) {
    addOrder("20221028120000", "大厅01", 80);
    addOrder("20221028120000", "大厅01", 90);
    run([&] {
        openCheckoutScreen();
        ASSERT_EQ(orderList().rowCount(), 2);
        cashier().clickRow("超级列表框_流水", 1); // the second row, but the same number
        cashier().type("编辑框_金额", "100");
        cashier().click("按钮_结账");
        EXPECT_EQ(field("20221028120000", "状态", 0), "1");
        EXPECT_EQ(field("20221028120000", "状态", 1), "0");
        ASSERT_EQ(orderList().rowCount(), 1);
        EXPECT_EQ(orderList().cellText(0, 5), "90");
    });
}

TEST_F(CheckoutScreenTest, EnterInTheAmountBoxSettlesLikeTheButton) {
    addOrder("20221028120000", "大厅01", 80);
    run([&] {
        openCheckoutScreen();
        // Enter with no row chosen is refused with the choose-a-table message. Of the later
        // Ctrl+Enter and plain 'A', one is refused while the amount box is still empty and the
        // other shows nothing. Enter after 80 then settles.
        cashier().pressEnter("编辑框_金额");
        cashier().clickRow("超级列表框_流水", 0);
        cashier().pressKey("编辑框_金额", ui::kKeyEnter, ui::kModifierCtrl);
        cashier().type("编辑框_金额", "80");
        cashier().pressKey("编辑框_金额", 'A');
        cashier().pressEnter("编辑框_金额");
        EXPECT_EQ(
            desktop.messageTexts(),
            (std::vector<std::string>{"请选择要结账的台号！", "请正确输入金额！", "结账成功！"}));
        // The amount refusal carries flags 0x30, the same as the database failures below.
        EXPECT_EQ(desktop.messages[1].flags, 0x30);
        EXPECT_EQ(field("20221028120000", "状态"), "1");
    });
}

// Opens 大厅03 on the order screen through tool button 3, adds one 48-yuan dish, then settles that
// order from the checkout.
TEST_F(CheckoutScreenTest, ACheckoutResetsAnOpenOrderScreen) {
    run([&] {
        person(app.mainWindow).clickToolButton("工具条1", 3);
        auto counter = person(app.orderScreen);
        counter.pick("组合框_餐台", "大厅03");
        counter.retype("组合框_人数", "2");
        counter.click("按钮_开台");
        counter.chooseGroup("卷帘式菜单_点菜", "热菜");
        counter.chooseItem("卷帘式菜单_点菜", "红烧肉/48元");

        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        EXPECT_EQ(caption("标签_金额"), "48");
        cashier().type("编辑框_金额", "50");
        cashier().click("按钮_结账");

        // Settling resets the open order screen: its text captions go empty, its counts go to 0,
        // and both its dish list and 组合框_切换 are emptied.
        ui::Window& order = app.orderScreen;
        for (const char* label : {"标签_单号", "标签_当前操作", "标签_开台时间"})
            EXPECT_EQ(order.label(label).caption(), "") << label;
        for (const char* label : {"标签_人数", "标签_菜品总数", "标签_总金额"})
            EXPECT_EQ(order.label(label).caption(), "0") << label;
        EXPECT_EQ(order.listView("超级列表框_点菜").rowCount(), 0);
        EXPECT_EQ(order.comboBox("组合框_切换").itemCount(), 0);
        desktop.fakeClock.set({2022, 10, 28, 15, 0, 0});
        counter.pick("组合框_餐台", "大厅03"); // settled, so it can be opened again
        counter.retype("组合框_人数", "2");
        counter.click("按钮_开台");
        EXPECT_EQ(desktop.messageTexts().back(), "开台成功！");
    });
}

// A trigger aborts every UPDATE of 流水, so the settle's write fails. A 0x30 failure message
// appears, 状态 stays 0, and the order remains the one listed row.
TEST_F(CheckoutScreenTest, ASettleTheDatabaseRefusesIsReportedAndStaysOpen) {
    addOrder("20221028120000", "大厅01", 80);
    executeSql("CREATE TRIGGER refuse_settling BEFORE UPDATE ON 流水 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        cashier().type("编辑框_金额", "100");
        cashier().click("按钮_结账");
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"结账失败，请检查！"});
        EXPECT_EQ(desktop.messages[0].flags, 0x30);
        EXPECT_EQ(field("20221028120000", "状态"), "0");
        ASSERT_EQ(orderList().rowCount(), 1);
        EXPECT_EQ(orderList().cellText(0, 1), "20221028120000");
    });
}

// A settle that meets another program's lock says so and keeps what the cashier typed.
TEST_F(CheckoutScreenTest, ABusyDatabaseIsToldAndTheBillStaysOpen) {
    addOrder("20221028120000", "大厅01", 80);
    addLine("20221028120000", "红烧肉", 48, 1);
    // A busy timeout of 20 makes calls that meet the other program's lock give up quickly instead
    // of stalling the test.
    app.database.SetBusyTimeout(20);
    run([&] {
        openCheckoutScreen();
        {
            // While backup holds the whole database, reading the clicked order's lines fails,
            // giving one read-failure message and an empty lines list, and the settle fails as
            // well. The lock ends when backup leaves this block.
            testing_support::OtherProgram backup(directory.file("cysj.db"),
                                                 testing_support::OtherProgram::Hold::Everything);
            cashier().clickRow("超级列表框_流水", 0);
            EXPECT_EQ(screen().listView("超级列表框_明细").rowCount(), 0);
            cashier().type("编辑框_金额", "100");
            cashier().click("按钮_结账");
        }
        EXPECT_EQ(desktop.messageTexts(),
                  (std::vector<std::string>{"读取数据失败，请检查！", "结账失败，请检查！"}));
        EXPECT_EQ(field("20221028120000", "状态"), "0");
        EXPECT_EQ(content("编辑框_金额"), "100");
        // The failed settle keeps the typed 100 and the selected row, so a second click settles
        // with no retyping.
        EXPECT_EQ(orderList().selectedRow(), 0);

        cashier().click("按钮_结账"); // the lock is gone: now it goes through
        EXPECT_EQ(desktop.messageTexts().back(), "结账成功！");
        EXPECT_EQ(field("20221028120000", "状态"), "1");
    });
}

// Rows are inserted directly with amounts far above 2^31. The lists show them whole, and the
// change is exact: 200000000000 − 199999999998 = 2.
TEST_F(CheckoutScreenTest, StoredNumbersBeyondThirtyTwoBitsShowWhole) {
    executeSql("INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态, 操作) VALUES "
               "('20221028120000', '2022年10月28日12时', '大厅01', 2, 199999999998, 0, '管理员');"
               "INSERT INTO 明细 (单号, 菜品, 单价, 数量, 金额, 分类) VALUES "
               "('20221028120000', '整羊', 99999999999, 2, 199999999998, '热菜');");
    run([&] {
        openCheckoutScreen();
        EXPECT_EQ(orderList().cellText(0, 5), "199999999998");
        cashier().clickRow("超级列表框_流水", 0);
        const ui::ListView& lines = screen().listView("超级列表框_明细");
        EXPECT_EQ(lines.cellText(0, 3), "99999999999");
        EXPECT_EQ(lines.cellText(0, 5), "199999999998");
        cashier().type("编辑框_金额", "200000000000");
        EXPECT_EQ(caption("标签_找零"), "2");
    });
}

} // namespace
