/*
 * Checks the settlement row the checkout writes to 结账记录 beside the order's own 状态 and 备注, and how
 * the way picked in 组合框_付款方式 changes what counts as received. PaymentTest adds two helpers.
 * settlement reads one expression from the settlement row of the single order each test seeds.
 * settleFirst chooses the first listed order, picks a way, optionally retypes the amount received
 * and clicks 按钮_结账. Much of the stored state is checked after run() returns, straight from the
 * database.
 */
#include "checkout/checkout_fixture.h"
#include "checkout/checkout_screen.h"

#include <string>

namespace {

using testing_support::CheckoutScreenTest;

class PaymentTest : public CheckoutScreenTest {
protected:
    std::string settlement(const std::string& column) {
        return querySql("SELECT " + column + " FROM 结账记录 WHERE 单号 = '20221028120000'");
    }
    // A null received leaves whatever the amount box already holds, such as the amount due that a
    // non-cash way fills in.
    void settleFirst(const char* way, const char* received) {
        cashier().clickRow("超级列表框_流水", 0);
        cashier().pick("组合框_付款方式", way);
        if (received) cashier().retype("编辑框_金额", received);
        cashier().click("按钮_结账");
    }
};

TEST_F(PaymentTest, ASettleStoresHowTheBillWasPaidBesideTheOrder) {
    addOrder("20221028120000", "大厅01", 80);
    // The fixed clock appears as 结账时间 2022-10-28 21:07:03. 100 received on 80 due stores change
    // 20, with the operator 管理员.
    desktop.fakeClock.set({2022, 10, 28, 21, 7, 3});
    run([&] {
        openCheckoutScreen();
        // The way box starts at its first entry, 现金.
        EXPECT_EQ(screen().comboBox("组合框_付款方式").selection(), 0);
        settleFirst("现金", "100");
    });
    EXPECT_EQ(field("20221028120000", "状态"), "1");
    EXPECT_EQ(field("20221028120000", "备注"), "[实收：100元]\r\n[找零：20元]");
    EXPECT_EQ(querySql("SELECT 单号 || '|' || 结账时间 || '|' || 应收 || '|' || 实收 || '|' || "
                       "找零 || '|' || 付款方式 || '|' || 操作员 FROM 结账记录"),
              "20221028120000|2022-10-28 21:07:03|80|100|20|现金|管理员");
}

TEST_F(PaymentTest, OtherWaysReceiveTheAmountDueUnlessAnotherIsTyped) {
    addOrder("20221028120000", "大厅01", 80);
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        // Picking 微信 fills the amount box with the 80 due, so the change is 0 and the settle needs
        // no typing. After settling, the way returns to entry 0.
        cashier().pick("组合框_付款方式", "微信");
        EXPECT_EQ(content("编辑框_金额"), "80");
        EXPECT_EQ(caption("标签_找零"), "0");
        cashier().click("按钮_结账");
        EXPECT_EQ(screen().comboBox("组合框_付款方式").selection(), 0) << "the next bill: 现金";
    });
    EXPECT_EQ(settlement("付款方式 || '|' || 实收 || '|' || 找零"), "微信|80|0");
    EXPECT_EQ(field("20221028120000", "备注"), "[实收：80元]\r\n[找零：0元]");
}

// Another counter adds a dish to the bill the cashier is settling: the settle at the old amount is
// refused, and the change stored at the new one is worked out against the new amount, in the
// remark as in the settlement.
TEST_F(PaymentTest, TheChangeStoredAfterAnotherCounterChangedTheBillIsAgainstTheNewAmount) {
    addOrder("20221028120000", "大厅01", 12);
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        cashier().type("编辑框_金额", "100");
        EXPECT_EQ(caption("标签_找零"), "88");
        // The amount is raised to 40 behind the screen after 100 was typed against 12 (change 88).
        // The settle is refused and the screen reloads the stored amount, so the change becomes
        // 100 − 40 = 60 in the caption, in the remark and in the settlement.
        executeSql("UPDATE 流水 SET 金额 = 40");
        cashier().click("按钮_结账");
        EXPECT_EQ(desktop.messageTexts().back(), "此单金额已变动，请核对后再结账！");
        EXPECT_EQ(caption("标签_金额"), "40");
        EXPECT_EQ(content("编辑框_金额"), "100");
        EXPECT_EQ(caption("标签_找零"), "60");
        EXPECT_EQ(content("编辑框_备注"), "[实收：100元]\r\n[找零：60元]");
        cashier().click("按钮_结账");
        EXPECT_EQ(desktop.messageTexts().back(), "结账成功！");
    });
    EXPECT_EQ(field("20221028120000", "备注"), "[实收：100元]\r\n[找零：60元]");
    EXPECT_EQ(settlement("应收 || '|' || 实收 || '|' || 找零"), "40|100|60");
}

// For a non-cash way the amount box follows the bill: after the raise to 60 it shows 60 with
// change 0. Typing the old 48 back is refused rather than settled short.
TEST_F(PaymentTest, AWayOtherThanCashFollowsTheNewAmountAndIsNeverSettledShort) {
    addOrder("20221028120000", "大厅01", 48);
    run([&] {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        cashier().pick("组合框_付款方式", "微信");
        EXPECT_EQ(content("编辑框_金额"), "48");
        executeSql("UPDATE 流水 SET 金额 = 60");
        checkout::followOtherCounters(app); // what the list does when another counter wrote
        EXPECT_EQ(caption("标签_金额"), "60");
        EXPECT_EQ(content("编辑框_金额"), "60");
        EXPECT_EQ(caption("标签_找零"), "0");

        cashier().retype("编辑框_金额", "48");
        cashier().click("按钮_结账");
        EXPECT_EQ(desktop.messageTexts().back(), "非现金付款的实收金额应等于应收金额，请核对！");
        EXPECT_EQ(field("20221028120000", "状态"), "0");
        cashier().retype("编辑框_金额", "60");
        cashier().click("按钮_结账");
        EXPECT_EQ(desktop.messageTexts().back(), "结账成功！");
    });
    EXPECT_EQ(settlement("付款方式 || '|' || 应收 || '|' || 实收 || '|' || 找零"), "微信|60|60|0");
    EXPECT_EQ(field("20221028120000", "备注"), "[实收：60元]\r\n[找零：0元]");
}

// A trigger aborts the insert into 结账记录. The order's 状态 and 备注 are then left as before and no
// settlement row exists, so the two writes stand or fall together.
TEST_F(PaymentTest, AFailureAtTheSecondWriteLeavesTheOrderUnsettled) {
    addOrder("20221028120000", "大厅01", 80);
    executeSql("CREATE TRIGGER refuse BEFORE INSERT ON 结账记录 BEGIN "
               "SELECT RAISE(ABORT, 'the disk refuses'); END");
    run([&] {
        openCheckoutScreen();
        settleFirst("支付宝", nullptr);
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"结账失败，请检查！"});
        EXPECT_EQ(orderList().rowCount(), 1) << "the screen stays for another try";
    });
    EXPECT_EQ(field("20221028120000", "状态"), "0");
    EXPECT_EQ(field("20221028120000", "备注"), "");
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 结账记录"), "0");
}

} // namespace
