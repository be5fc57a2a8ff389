// A bill paid in several ways or shares, on either engine: the whole program on a fake desktop,
// each payment stored as it is taken and the bill settled by the one that covers it; what the day
// close, the report and the receipt make of such bills.

#include "app/action.h"
#include "checkout/payment_rules.h"
#include "dayclose/day_figures.h"
#include "postgres/counter.h"
#include "printing/receipt_source.h"
#include "reports/report_figures.h"
#include "reports/report_period.h"
#include "store/both_engines.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// These are the message texts compared with the last message shown: a settle, the checkout's own
// settle refused once payments exist, and a non-cash payment above what is unpaid.
constexpr char kSettled[] = "结账成功！";
constexpr char kPaymentsStarted[] = "此单已有部分付款，请点“多种付款 / AA”继续收款！";
constexpr char kBeyondWhatIsLeft[] = "非现金付款不能超过未付金额，请核对！";

// evenShares splits a total into whole-yuan shares. 100 / 3 is 33 remainder 1, so the first share
// gets 34. 101 / 3 leaves 2, so the first two get 34. 2 / 4 gives 1, 1, 0, 0. Zero people or a
// negative total give an empty list.
TEST(PaymentRules, SharesAreWholeYuanWithTheRemainderOnTheFirst) {
    using checkout::evenShares;
    EXPECT_EQ(evenShares(100, 3), (std::vector<std::int64_t>{34, 33, 33}));
    EXPECT_EQ(evenShares(101, 3), (std::vector<std::int64_t>{34, 34, 33}));
    EXPECT_EQ(evenShares(99, 3), (std::vector<std::int64_t>{33, 33, 33}));
    EXPECT_EQ(evenShares(2, 4), (std::vector<std::int64_t>{1, 1, 0, 0}));
    EXPECT_TRUE(evenShares(100, 0).empty());
    EXPECT_TRUE(evenShares(-1, 2).empty());
}

TEST(PaymentRules, CashMayExceedWhatIsLeftAndNothingElseMay) {
    using checkout::PaymentRefusal;
    using checkout::takePayment;
    // takePayment takes the amount due, the amount already paid, the way and the amount received.
    // With 100 due and 60 paid, 40 is left, so cash of 50 is applied as 40 with change 10 and
    // covers the bill.
    const auto cash = takePayment(100, 60, "现金", 50);
    ASSERT_TRUE(cash.taken);
    EXPECT_EQ(cash.taken->payment.amount, 40);
    EXPECT_EQ(cash.taken->payment.received, 50);
    EXPECT_EQ(cash.taken->change, 10);
    EXPECT_TRUE(cash.taken->covers);

    // A non-cash 60 on an unpaid 100 is taken whole, gives no change and leaves the bill open.
    const auto part = takePayment(100, 0, "微信", 60);
    ASSERT_TRUE(part.taken);
    EXPECT_EQ(part.taken->change, 0);
    EXPECT_FALSE(part.taken->covers);

    // A non-cash way may reach what is left but not pass it: 41 of 40 is refused, while exactly 40
    // covers. A zero amount is refused even for cash.
    EXPECT_EQ(takePayment(100, 60, "微信", 41).refusal, PaymentRefusal::BeyondWhatIsLeft);
    EXPECT_TRUE(takePayment(100, 60, "微信", 40).taken->covers);
    EXPECT_EQ(takePayment(100, 60, "现金", 0).refusal, PaymentRefusal::NotPositive);
    // A bill lowered below its payments meanwhile takes no more.
    EXPECT_EQ(takePayment(50, 60, "现金", 10).refusal, PaymentRefusal::NothingLeft);

    // The settlement's way is the single way that every payment used, or 混合 when the ways differ.
    EXPECT_EQ(checkout::settlementWay({{"微信", 1, 1, {}}, {"微信", 2, 2, {}}}), "微信");
    EXPECT_EQ(checkout::settlementWay({{"微信", 1, 1, {}}, {"现金", 2, 2, {}}}), "混合");
}

// Parameterised on the storage engine, so each test runs once per engine. data owns that engine's
// database, counter() starts a whole program on it, and numbers collects each opened bill's number
// in order.
class PaymentsTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Opens a table with one line whose price another program sets, so that the bill is `due`.
    void openBill(Counter& counter, const std::string& table, std::int64_t due, int second) {
        // Each bill gets its own opening second, so bills opened in one test have different
        // opening times.
        counter.desktop.fakeClock.set({2022, 10, 28, 12, 0, second});
        counter.openTable(table);
        counter.addDish("凉菜", "拍黄瓜/12元");
        const std::string number = counter.caption("标签_单号");
        const std::string amount = std::to_string(due);
        // Another connection sets both the line and the order to `due`, so they agree, and the
        // program sees the new amount only when it reads again. The test stops here if that write
        // fails.
        ASSERT_TRUE(data.runElsewhere(
            "UPDATE 明细 SET 单价 = " + amount + ", 金额 = " + amount + " WHERE 单号 = '" + number +
            "'; UPDATE 流水 SET 金额 = " + amount + " WHERE 单号 = '" + number + "'"));
        numbers.push_back(number);
    }
    static void choose(Counter& counter, const std::string& number) {
        ScreenDriver checkout(counter.app.checkoutScreen);
        const ui::ListView& list = counter.app.checkoutScreen.listView("超级列表框_流水");
        // Column 1 holds the order number. The first matching row is clicked and the search ends;
        // finding none fails the test.
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.cellText(row, 1) == number) return checkout.clickRow("超级列表框_流水", row);
        ADD_FAILURE() << "no order " << number;
    }
    // Opens the payments of the chosen bill and lets `pay` work in them; the dialog is closed
    // after, if the last payment did not settle the bill.
    static void inPayments(Counter& counter, const std::function<void(ScreenDriver)>& pay) {
        // The new handler passes any other modal window to the earlier one. It restores that
        // earlier handler before running pay, so the dialog is served only once and any window
        // opened from inside pay reaches the previous handler.
        auto previous = counter.desktop.onModal;
        counter.desktop.onModal = [&counter, previous, pay](ui::Window& window) {
            if (&window != &counter.app.paymentsDialog) return previous(window);
            counter.desktop.onModal = previous;
            pay(ScreenDriver(window));
            // Closing a dialog that is still open after pay keeps the fake desktop from reporting
            // a window left open.
            if (window.isOpen()) window.close();
        };
        // This click opens the dialog modally, and the handler above runs inside it.
        ScreenDriver(counter.app.checkoutScreen).click("按钮_多种付款");
    }
    static void pay(ScreenDriver dialog, const std::string& way, const std::string& amount) {
        dialog.pick("组合框_付款方式", way);
        dialog.retype("编辑框_金额", amount);
        dialog.click("按钮_收款");
    }
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }
    // The payments standing: one taken back is kept, marked by its entry on the trail.
    std::string payments(const std::string& number) const {
        // SQLite and the server name their string aggregate differently, so the function is chosen
        // by engine.
        const std::string joined =
            GetParam() == store::Engine::Sqlite ? "GROUP_CONCAT" : "STRING_AGG";
        // Lists each standing payment as "way amount/received" in stored order. Rows with a 冲销序号
        // were taken back and are left out, though they stay in the table.
        return stored("SELECT " + joined + "(付款方式 || ' ' || 金额 || '/' || 实收, ', ') FROM " +
                      "(SELECT 付款方式, 金额, 实收 FROM 付款记录 WHERE 单号 = '" + number +
                      "' AND 冲销序号 IS NULL ORDER BY rowid) p");
    }
    Counter counter() const { return Counter(data.setting(), data.folder()); }

    // Declared before numbers and built from the test's engine parameter.
    testing_support::EngineData data{GetParam()};
    std::vector<std::string> numbers;
};

// The bill is 100. 微信 60 leaves 40 unpaid, and 支付宝 41 is refused as beyond that. The bill stays
// unsettled with one payment stored, and the checkout's own button now refuses it. Cash 50 then
// covers the 40 with change 10. The settlement stores received 60 + 50 = 110, change 10 and way
// 混合, and the remark text typed earlier follows the remark.
TEST_P(PaymentsTest, AMixedBillSettlesWithTheCashThatCoversItAndItsChange) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openBill(bar, "大厅01", 100, 1);
        const std::string number = numbers.back();
        bar.openCheckoutScreen();
        choose(bar, number);
        ScreenDriver(bar.app.checkoutScreen).retype("编辑框_备注文本", "开发票");

        inPayments(bar, [&](ScreenDriver dialog) {
            EXPECT_EQ(bar.app.paymentsDialog.label("标签_应收").caption(), "100");
            // The dialog opens with the amount box filled with the whole amount due.
            EXPECT_EQ(bar.app.paymentsDialog.editBox("编辑框_金额").content(), "100");
            pay(dialog, "微信", "60");
            EXPECT_EQ(bar.app.paymentsDialog.label("标签_未付").caption(), "40");
            EXPECT_EQ(bar.app.paymentsDialog.listView("超级列表框_付款").rowCount(), 1);
            pay(dialog, "支付宝", "41");
            EXPECT_EQ(bar.lastMessage(), kBeyondWhatIsLeft);
        });
        // Nothing is settled until the bill is covered; the payment taken is kept.
        EXPECT_EQ(stored("SELECT 状态 FROM 流水 WHERE 单号 = '" + number + "'"), "0");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 结账记录"), "0");
        EXPECT_EQ(payments(number), "微信 60/60");
        // The whole bill cannot be settled a second time by the checkout's own button.
        choose(bar, number);
        ScreenDriver(bar.app.checkoutScreen).retype("编辑框_金额", "100");
        ScreenDriver(bar.app.checkoutScreen).click("按钮_结账");
        EXPECT_EQ(bar.lastMessage(), kPaymentsStarted);

        choose(bar, number);
        inPayments(bar, [&](ScreenDriver dialog) {
            EXPECT_EQ(bar.app.paymentsDialog.listView("超级列表框_付款").cellText(0, 1), "微信");
            dialog.pick("组合框_付款方式", "现金");
            dialog.retype("编辑框_金额", "50");
            EXPECT_EQ(bar.app.paymentsDialog.label("标签_找零").caption(), "10");
            dialog.click("按钮_收款");
            // The covering payment settles the bill and closes the dialog by itself.
            EXPECT_FALSE(bar.app.paymentsDialog.isOpen());
        });
        EXPECT_EQ(bar.lastMessage(), kSettled);
    });
    EXPECT_EQ(payments(numbers[0]), "微信 60/60, 现金 40/50");
    EXPECT_EQ(stored("SELECT 应收 || ' ' || 实收 || ' ' || 找零 || ' ' || 付款方式 FROM 结账记录 "
                     "WHERE 单号 = '" +
                     numbers[0] + "'"),
              "100 110 10 混合");
    EXPECT_EQ(stored("SELECT 状态 || 备注 FROM 流水 WHERE 单号 = '" + numbers[0] + "'"),
              "1[实收：110元]\r\n[找零：10元]开发票");
}

// AA for 3 splits 100 into 34, 33 and 33. Each 按钮_收款 takes the offered share in the picked way and
// offers the next one, and the third settles the bill and closes the dialog. Received totals 100
// with change 0, and the ways differ, so the way is 混合.
TEST_P(PaymentsTest, AnAASharesTheBillInWholeYuanAndEachSharePaysOnItsOwn) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openBill(bar, "大厅01", 100, 1);
        bar.openCheckoutScreen();
        choose(bar, numbers.back());
        inPayments(bar, [&](ScreenDriver dialog) {
            ui::Window& window = bar.app.paymentsDialog;
            dialog.pick("组合框_AA人数", "3");
            dialog.click("按钮_AA");
            EXPECT_EQ(window.label("标签_AA").caption(), "每份：34、33、33 元");
            // Each share is offered in turn; the cashier picks its way.
            EXPECT_EQ(window.editBox("编辑框_金额").content(), "34");
            dialog.pick("组合框_付款方式", "微信");
            dialog.click("按钮_收款");
            EXPECT_EQ(window.editBox("编辑框_金额").content(), "33");
            dialog.pick("组合框_付款方式", "现金");
            dialog.click("按钮_收款");
            EXPECT_EQ(window.editBox("编辑框_金额").content(), "33");
            dialog.pick("组合框_付款方式", "支付宝");
            dialog.click("按钮_收款");
            EXPECT_FALSE(window.isOpen());
        });
        EXPECT_EQ(bar.lastMessage(), kSettled);
    });
    EXPECT_EQ(payments(numbers[0]), "微信 34/34, 现金 33/33, 支付宝 33/33");
    EXPECT_EQ(stored("SELECT 实收 || ' ' || 找零 || ' ' || 付款方式 FROM 结账记录"), "100 0 混合");
}

// Of 30 by card and 20 by 微信, the card payment is taken back, so paid drops to 20. Its row stays,
// linked through 冲销序号 to a 变更轨迹 entry of type 删除付款 for 30.
TEST_P(PaymentsTest, APaymentTakenBackLeavesTheBillOpenAndAChangedBillTakesNoPayment) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openBill(bar, "大厅01", 80, 1);
        const std::string number = numbers.back();
        bar.openCheckoutScreen();
        choose(bar, number);
        inPayments(bar, [&](ScreenDriver dialog) {
            pay(dialog, "银行卡", "30");
            pay(dialog, "微信", "20");
            dialog.clickRow("超级列表框_付款", 0);
            dialog.click("按钮_删除");
            EXPECT_EQ(bar.app.paymentsDialog.label("标签_已付").caption(), "20");
        });
        EXPECT_EQ(payments(number), "微信 20/20");
        EXPECT_EQ(stored("SELECT p.付款方式 || ' ' || t.类别 || ' ' || t.金额 FROM 付款记录 p "
                         "JOIN 变更轨迹 t ON t.序号 = p.冲销序号"),
                  "银行卡 删除付款 30");

        // The money is in the drawer: the order is not deleted while a payment stands.
        ScreenDriver(bar.app.mainWindow).clickToolButton("工具条1", 6);
        // Tool button 6 opened the records screen. Deleting the order there is refused while the
        // 微信 payment stands, and the order row remains.
        ScreenDriver records(bar.app.recordsScreen);
        records.click("按钮_查询全部");
        const ui::ListView& found = bar.app.recordsScreen.listView("超级列表框_流水");
        for (int row = 0; row < found.rowCount(); ++row)
            if (found.cellText(row, 1) == number) records.clickRow("超级列表框_流水", row);
        records.click("按钮_删除");
        EXPECT_EQ(bar.lastMessage(), "此单已有部分付款，请先在结账中删除付款后再删除！");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 单号 = '" + number + "'"), "1");
        bar.openCheckoutScreen();
        choose(bar, number);

        // Another counter adds to the bill: the amount the cashier saw no longer holds.
        ASSERT_TRUE(data.runElsewhere("UPDATE 流水 SET 金额 = 92 WHERE 单号 = '" + number + "'"));
        // The bill was raised to 92 by another connection after it was chosen. The cash payment is
        // refused as a changed bill, nothing new is stored and the order stays unsettled.
        inPayments(bar, [&](ScreenDriver dialog) { pay(dialog, "现金", "100"); });
        EXPECT_EQ(bar.lastMessage(), "此单金额已变动，请核对后再结账！");
        EXPECT_EQ(payments(number), "微信 20/20");
        EXPECT_EQ(stored("SELECT 状态 FROM 流水 WHERE 单号 = '" + number + "'"), "0");
    });
}

// Bill 1 (100) gets 微信 70, then cash 50, which applies 30 with change 20. Bill 2 (50) is settled
// by the checkout alone with 60 cash and change 10, and is still stored as one cash payment of
// 50/60.
TEST_P(PaymentsTest, TheDayCloseTheReportAndTheReceiptCountEachWayFromThePayments) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openBill(bar, "大厅01", 100, 1);
        openBill(bar, "大厅02", 50, 2);
        bar.openCheckoutScreen();
        choose(bar, numbers[0]);
        inPayments(bar, [&](ScreenDriver dialog) {
            pay(dialog, "微信", "70");
            pay(dialog, "现金", "50");
        });
        // A bill paid one way, as ever: its change is the cash's.
        choose(bar, numbers[1]);
        ScreenDriver(bar.app.checkoutScreen).retype("编辑框_金额", "60");
        ScreenDriver(bar.app.checkoutScreen).click("按钮_结账");
        EXPECT_EQ(bar.lastMessage(), kSettled);

        // The day figures add, per way, what each payment applied: cash 30 + 50 = 80, 微信 70, due
        // 150. Cash received is 50 + 60 = 110 and change is 20 + 10 = 30.
        app::Action action(bar.app, bar.app.mainWindow);
        const auto day = dayclose::computeDay(action, "2022-10-28 23:00:00");
        ASSERT_TRUE(day.figures) << day.failure;
        EXPECT_EQ(day.figures->bills, 2);
        EXPECT_EQ(day.figures->due, 150);
        EXPECT_EQ(day.figures->dueByWay[0], 80); // 现金: 30 of the first bill, 50 of the second
        EXPECT_EQ(day.figures->dueByWay[1], 70); // 微信
        EXPECT_EQ(day.figures->cashReceived, 110);
        EXPECT_EQ(day.figures->cashChange, 30);

        // The report is given the database itself rather than the action, so the data is opened
        // through the action first.
        ASSERT_TRUE(action.openData());
        const int day28 = reports::dayNumber(2022, 10, 28);
        const auto report = reports::computeReport(bar.app.database, {day28, day28}, 5);
        ASSERT_TRUE(report.report) << report.failure;
        ASSERT_GE(report.report->ways.size(), 2u);
        // A mixed bill counts in each way it used, for what it paid there.
        EXPECT_EQ(report.report->ways[0].name, "现金");
        EXPECT_EQ(report.report->ways[0].orders, 2);
        EXPECT_EQ(report.report->ways[0].amount, 80);
        EXPECT_EQ(report.report->ways[1].name, "微信");
        EXPECT_EQ(report.report->ways[1].orders, 1);
        EXPECT_EQ(report.report->ways[1].amount, 70);
        EXPECT_EQ(report.report->totals.revenue, 150);

        // The mixed bill's receipt names its way 混合 and lists each payment in stored order with
        // the amount applied, so cash shows 30 rather than the 50 received.
        const auto receipt = printing::readReceipt(action, numbers[0]);
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->way, "混合");
        ASSERT_EQ(receipt->payments.size(), 2u);
        EXPECT_EQ(receipt->payments[0], (std::pair<std::string, std::int64_t>{"微信", 70}));
        EXPECT_EQ(receipt->payments[1], (std::pair<std::string, std::int64_t>{"现金", 30}));
    });
    EXPECT_EQ(payments(numbers[1]), "现金 50/60");
    EXPECT_EQ(stored("SELECT 实收 || ' ' || 找零 || ' ' || 付款方式 FROM 结账记录 WHERE 单号 = '" +
                     numbers[1] + "'"),
              "60 10 现金");
}

// Runs every PaymentsTest once for each engine bothEngines gives, naming each run with engineName.
INSTANTIATE_TEST_SUITE_P(BothEngines, PaymentsTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
