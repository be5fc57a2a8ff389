/*
 * Drives the checkout, records, day-close and report screens and checks which tickets reach which
 * fake printers and what those tickets hold. Each test starts from one open order of 80, made of a
 * single dish at 40 times 2. Printing is bound to the fake printers, so every ticket is kept under
 * its printer's name instead of being sent. Printers are stored through the same settings the
 * program reads at each click, so a printer added mid-run is found by the next print. Failures are
 * set per printer name, and the desktop's messages are compared as text.
 */
#include "checkout/checkout_fixture.h"
#include "printing/escpos.h"
#include "printing/escpos_decoder.h"
#include "printing/fake_printers.h"
#include "printing/printer_settings.h"
#include "printing/printing_binding.h"
#include "support/date_time.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using printing::PrinterSetting;
using testing_support::FakePrinters;

class PrintJobsTest : public testing_support::CheckoutScreenTest {
protected:
    // The dish's line total, 40 times 2, equals the order's stored 80, so a cash settle of 100
    // leaves 20 of change.
    PrintJobsTest() {
        printing::bindPrinting(app, printers.factory());
        addOrder("20221028120000", "大厅01", 80);
        addLine("20221028120000", "红烧肉", 40, 2);
    }
    // A receipt printer gets no categories, while any other printer gets only the hot-dish
    // category, which makes it a printer that should take no receipt.
    void addPrinter(const std::string& name, bool receipts, bool drawer = false) {
        PrinterSetting printer;
        printer.name = name;
        printer.address = "10.0.0.9";
        printer.receipts = receipts;
        printer.openDrawer = drawer;
        printer.categories =
            receipts ? std::vector<std::string>{} : std::vector<std::string>{"热菜"};
        // ASSERT_TRUE in a void helper ends only this helper on failure, so the calling test goes
        // on and fails on its own later checks.
        ASSERT_TRUE(printing::storePrinter(app, printer));
    }
    // The printer of the day close and the report.
    void addOfficePrinter(int paperMillimetres) {
        PrinterSetting office;
        office.name = "办公室";
        office.address = "10.0.0.8";
        office.dayClose = true;
        office.paperMillimetres = paperMillimetres;
        ASSERT_TRUE(printing::storePrinter(app, office));
    }
    // 补打 of the first order of every order listed on the records screen.
    void reprintTheFirstOrder() {
        // Tool button 6 opens the records screen; its list is filled only by the query button, so
        // a row can be picked only after that click.
        person(app.mainWindow).clickToolButton("工具条1", 6);
        testing_support::ScreenDriver records = person(app.recordsScreen);
        records.click("按钮_查询全部");
        records.clickRow("超级列表框_流水", 0);
        records.click("按钮_补打");
    }
    // Paying 100 against the order's 80 gives the change of 20 that the receipt checks look for.
    void settleInCash() {
        openCheckoutScreen();
        cashier().clickRow("超级列表框_流水", 0);
        cashier().type("编辑框_金额", "100");
        cashier().click("按钮_结账");
    }
    // Matches a substring on every line, since printed lines carry labels and padding around their
    // values.
    static bool holds(const printing::Ticket& ticket, const std::string& text) {
        for (const auto& line : ticket.lines)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    // Keeps each printed ticket under its printer's name and fails any printer whose name is in
    // its failures map.
    FakePrinters printers;
};

TEST_F(PrintJobsTest, ASettledBillsReceiptGoesToEveryReceiptPrinterAndOpensTheDrawer) {
    addPrinter("前台", true, true);
    addPrinter("吧台", true);
    addPrinter("厨房", false);
    run([&] { settleInCash(); });
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"结账成功！"});
    // Only the two receipt printers take the bill, and only the one stored with the drawer flag
    // opens the drawer.
    ASSERT_EQ(printers.printed["前台"].size(), 1u);
    const printing::Ticket& receipt = printers.printed["前台"][0];
    EXPECT_TRUE(holds(receipt, "结账单"));
    EXPECT_TRUE(holds(receipt, "￥80"));
    EXPECT_TRUE(holds(receipt, "￥20")) << "the change";
    EXPECT_TRUE(receipt.openDrawer);
    ASSERT_EQ(printers.printed["吧台"].size(), 1u);
    EXPECT_FALSE(printers.printed["吧台"][0].openDrawer);
    EXPECT_TRUE(printers.printed["厨房"].empty());
}

TEST_F(PrintJobsTest, APrinterThatFailsNeverCostsTheBillAndIsNamed) {
    addPrinter("前台", true);
    // The fake's failure text is appended after the printer's name, address and port in the
    // warning checked below.
    printers.failures["前台"] = "无法连接";
    run([&] { settleInCash(); });
    // Settling still goes through: the order's status becomes 1 and one settlement row is written,
    // and the warning comes after the success message instead of replacing it.
    EXPECT_EQ(field("20221028120000", "状态"), "1");
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 结账记录"), "1");
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[0].text, "结账成功！");
    EXPECT_EQ(desktop.messages[1].text,
              "结账单打印失败：打印机“前台”（10.0.0.9:9100）无法连接。\r\n"
              "请检查打印机的电源、纸和连接线，然后在明细查询中补打。");
    EXPECT_EQ(desktop.messages[1].flags, ui::kWarningBox);
}

TEST_F(PrintJobsTest, TheRecordsScreenPrintsTheSelectedOrderAgain) {
    run([&] {
        person(app.mainWindow).clickToolButton("工具条1", 6);
        testing_support::ScreenDriver records = person(app.recordsScreen);
        records.click("按钮_查询全部");
        // Three clicks in a row: first with no row picked, then with no receipt printer, then
        // after a printer is stored while the screen stays open, which the third click finds.
        records.click("按钮_补打");
        EXPECT_EQ(desktop.messageTexts().back(), "请选择要补打的单！");
        records.clickRow("超级列表框_流水", 0);
        records.click("按钮_补打");
        EXPECT_EQ(desktop.messageTexts().back(), "没有设置打印小票的打印机，请在打印设置中设置！");
        addPrinter("前台", true);
        records.click("按钮_补打");
    });
    ASSERT_EQ(printers.printed["前台"].size(), 1u);
    EXPECT_TRUE(holds(printers.printed["前台"][0], "预结单")) << "an open order is a pre-bill";
}

// A remark typed as ESC p opened the drawer on a bill paid by WeChat, and a dish named with GS V
// cut the paper, at the settle and at every 补打.
TEST_F(PrintJobsTest, AReprintCarriesNoCommandFromTheData) {
    addPrinter("前台", true, true);
    // The dish name carries the cut command bytes in its middle.
    addLine("20221028120000", "鱼香" + std::string("\x1DV\x01") + "肉丝", 20, 1);
    // Status 1 makes the order settled, so the reprint is a receipt; the remark, and below it the
    // operator, end in drawer command bytes.
    executeSql("UPDATE 流水 SET 状态 = 1, 备注 = '少辣' || char(27, 112, 48, 25, 125)");
    executeSql("INSERT INTO 结账记录 (单号, 结账时间, 应收, 实收, 找零, 付款方式, 操作员) VALUES "
               "('20221028120000', '2022-10-28 13:40:02', 100, 100, 0, '微信', "
               "'收银' || char(27, 112, 49, 25, 250))");
    run([&] { reprintTheFirstOrder(); });
    ASSERT_EQ(printers.printed["前台"].size(), 1u);
    const printing::Ticket& ticket = printers.printed["前台"][0];
    // The test expects the drawer to stay shut for the non-cash payment, even though the data
    // holds drawer bytes.
    EXPECT_FALSE(ticket.openDrawer) << "paid by WeChat";
    const std::string bytes = printing::escPosBytes(ticket, printing::TextEncoding::Gb18030);
    const auto printed = testing_support::decodeEscPos(bytes, "GB18030");
    EXPECT_EQ(printed.faults, std::vector<std::string>{});
    // Exactly the four commands the ticket itself asks for; a command decoded from the data would
    // lengthen this list or show up as a fault.
    EXPECT_EQ(printed.commands, (std::vector<std::string>{"init", "chinese", "feed", "cut"}));
    // Each control byte prints as a question mark, while the printable letters around it stay.
    EXPECT_TRUE(holds(ticket, "鱼香?V?肉丝"));
    EXPECT_TRUE(holds(ticket, "备注：少辣?p0?}"));
}

TEST_F(PrintJobsTest, AnOrderSettledBeforeSettlementsWereKeptReprintsAsAReceipt) {
    addPrinter("前台", true);
    // Status 1 with no settlement row: the order is settled, but there is no payment record to
    // print.
    executeSql("UPDATE 流水 SET 状态 = 1");
    run([&] { reprintTheFirstOrder(); });
    ASSERT_EQ(printers.printed["前台"].size(), 1u);
    const printing::Ticket& ticket = printers.printed["前台"][0];
    EXPECT_TRUE(holds(ticket, "结账单"));
    EXPECT_FALSE(holds(ticket, "尚未结账"));
    EXPECT_FALSE(holds(ticket, "实收：")) << "no settlement row: nothing to say of the payment";
}

TEST_F(PrintJobsTest, TheDayClosePageGoesToThePrintersOfTheDayClose) {
    run([&] {
        settleInCash();
        // Tool button 9 opens the day-close screen; the first print is refused because no
        // day-close printer is stored yet.
        person(app.mainWindow).clickToolButton("工具条1", 9);
        person(app.dayCloseScreen).click("按钮_打印");
        EXPECT_EQ(desktop.messageTexts().back(), "没有设置打印日结的打印机，请在打印设置中设置！");
        addOfficePrinter(80);
        person(app.dayCloseScreen).click("按钮_打印");
    });
    ASSERT_EQ(printers.printed["办公室"].size(), 1u);
    const printing::Ticket& page = printers.printed["办公室"][0];
    EXPECT_EQ(page.lines.front().text, "本次日结");
    EXPECT_TRUE(holds(page, "结账单数"));
    // The day's settled total is the 80 of the single order settled in cash.
    EXPECT_TRUE(holds(page, "80  元"));
    // 80 mm paper holds 48 columns, and large print doubles each character's width, which halves
    // the limit to 24.
    for (const auto& line : page.lines)
        EXPECT_LE(printing::displayWidth(line.text), line.large ? 24 : 48) << line.text;
}

TEST_F(PrintJobsTest, TheReportPrintsBothTablesOnThePrintersOfTheDayClose) {
    addOfficePrinter(58);
    executeSql("UPDATE 流水 SET 状态 = 1");
    run([&] {
        // Tool button 10 opens the reports screen; a custom period whose two dates are the same
        // day covers the fixture's order.
        person(app.mainWindow).clickToolButton("工具条1", 10);
        person(app.reportsScreen).pick("组合框_期间", "自定义");
        app.reportsScreen.datePicker("日期框1").userChoose(support::toDateTime({2022, 10, 28}));
        app.reportsScreen.datePicker("日期框2").userChoose(support::toDateTime({2022, 10, 28}));
        person(app.reportsScreen).click("按钮_查询");
        person(app.reportsScreen).pick("组合框_分析", "餐台");
        person(app.reportsScreen).click("按钮_打印");
    });
    ASSERT_EQ(printers.printed["办公室"].size(), 1u);
    const printing::Ticket& page = printers.printed["办公室"][0];
    EXPECT_EQ(page.lines.front().text, "营业报表");
    EXPECT_TRUE(holds(page, "本期：2022-10-28"));
    // The summary, then the breakdown chosen: each row's values beside its name.
    EXPECT_TRUE(holds(page, "营业额（元）"));
    EXPECT_TRUE(holds(page, "餐台"));
    // One order holding all 80 of the takings is 100 % of the period.
    EXPECT_TRUE(holds(page, "80  100.0%"));
    // 58 mm paper gives 32 columns, and 16 in large print.
    for (const auto& line : page.lines)
        EXPECT_LE(printing::displayWidth(line.text), line.large ? 16 : 32) << line.text;
}

} // namespace
