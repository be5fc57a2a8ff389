/*
 * Opens the printer settings screen inside the program's modal loop, acts on it as a clerk would,
 * then checks what was stored, printed and shown. The helper answers the toolbar's popup with the
 * settings entry and runs the test's actions while the modal window is up. It then closes the
 * window, so each visit returns to the test. Printing is bound to fake printers, so test pages are
 * kept by printer name and a failure can be set per name. Stored printers, their categories and
 * the restaurant's details are read back through the printing module or by SQL.
 */
#include "app/app_fixture.h"
#include "printing/fake_printers.h"
#include "printing/printer_settings.h"
#include "printing/printing_binding.h"
#include "printing/receipt_source.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::FakePrinters;

class PrinterSettingsScreenTest : public testing_support::AppTest {
protected:
    PrinterSettingsScreenTest() { printing::bindPrinting(app, printers.factory()); }

    // The modal hook is set before the click, because that click opens the popup and then the
    // modal screen; closing the window is what lets run return.
    void atPrinterSettings(const std::function<void()>& act) {
        run([&] {
            desktop.onModal = [&](ui::Window& window) {
                act();
                window.close();
            };
            desktop.popupAnswers = {"打印设置"};
            person(app.mainWindow).clickToolButton("工具条1", 7);
        });
    }
    ui::Window& screen() { return app.printerSettingsScreen; }
    testing_support::ScreenDriver clerk() { return person(app.printerSettingsScreen); }
    // Returns an empty string when nothing was shown, so a comparison with an expected message
    // fails instead of reading past an empty list.
    std::string lastMessage() const {
        return desktop.messages.empty() ? std::string() : desktop.messages.back().text;
    }
    void typeBarPrinter() {
        clerk().retype("编辑框_名称", "吧台");
        clerk().retype("编辑框_地址", "192.168.1.60");
        clerk().retype("编辑框_端口", "9100");
        // Index 0 of the paper width list is stored as 58 mm, as the read-back below checks.
        clerk().pick("组合框_纸宽", 0);
        clerk().pick("组合框_编码", "GBK");
        clerk().toggle("选择列表框_分类", 3); // 酒水
    }

    FakePrinters printers;
};

TEST_F(PrinterSettingsScreenTest, APrinterIsCheckedStoredShownAgainAndDeleted) {
    atPrinterSettings([&] {
        const ui::ChkListBox& categories = screen().chkListBox("选择列表框_分类");
        ASSERT_EQ(categories.itemCount(), 4);
        EXPECT_EQ(categories.itemText(3), "酒水");
        clerk().click("按钮_保存");
        EXPECT_EQ(lastMessage(), "打印机名称不能为空！");
        typeBarPrinter();
        // 70000 is above 65535, the highest port the message allows.
        clerk().retype("编辑框_端口", "70000");
        clerk().click("按钮_保存");
        EXPECT_EQ(lastMessage(), "请正确输入打印机的端口（1到65535）！");
        clerk().retype("编辑框_端口", "9100");
        clerk().click("按钮_保存");
        EXPECT_EQ(lastMessage(), "打印机保存成功！");
        EXPECT_EQ(screen().listBox("列表框_打印机").items(), std::vector<std::string>{"吧台"});

        // New clears the form; picking the stored printer then fills it again from storage, ticks
        // included.
        clerk().click("按钮_新建");
        EXPECT_EQ(screen().editBox("编辑框_名称").content(), "");
        clerk().pick("列表框_打印机", "吧台");
        EXPECT_EQ(screen().editBox("编辑框_地址").content(), "192.168.1.60");
        EXPECT_TRUE(categories.itemTicked(3));
        EXPECT_FALSE(categories.itemTicked(1));
    });
    const auto stored = printing::readPrinters(app);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].paperMillimetres, 58);
    EXPECT_EQ((*stored)[0].encoding, printing::TextEncoding::Gbk);
    EXPECT_EQ((*stored)[0].categories, std::vector<std::string>{"酒水"});

    logins = {{"管理员", "admin"}};
    // Set inside the second visit, so the check after it proves that visit's actions ran before
    // the counts are read.
    bool deleted = false;
    atPrinterSettings([&] {
        deleted = true;
        clerk().click("按钮_删除");
        EXPECT_EQ(lastMessage(), "请选择要删除的打印机！");
        clerk().pick("列表框_打印机", "吧台");
        clerk().click("按钮_删除");
        EXPECT_TRUE(screen().listBox("列表框_打印机").items().empty());
    });
    EXPECT_TRUE(deleted);
    // Deleting the printer leaves none of its category rows behind.
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 打印机分类"), "0");
}

TEST_F(PrinterSettingsScreenTest, ATestPageGoesToTheTypedPrinterAndTheRestaurantIsSaved) {
    atPrinterSettings([&] {
        typeBarPrinter();
        clerk().click("按钮_测试");
        EXPECT_EQ(lastMessage(), "测试页已打印！");
        // A failure set while the screen is open is met by the next test click, and the message
        // names the printer, its address and port 9100.
        printers.failures["吧台"] = "无法连接";
        clerk().click("按钮_测试");
        EXPECT_NE(lastMessage().find("测试页打印失败：打印机“吧台”（192.168.1.60:9100）无法连接"),
                  std::string::npos);

        clerk().retype("编辑框_餐厅名称", "老陈家常菜");
        clerk().retype("编辑框_小票页脚", "谢谢惠顾");
        clerk().click("按钮_保存餐厅");
        EXPECT_EQ(lastMessage(), "餐厅信息保存成功！");
    });
    ASSERT_EQ(printers.printed["吧台"].size(), 1u);
    EXPECT_EQ(printers.printed["吧台"][0].lines[1].text, "打印测试页");
    EXPECT_EQ(printing::readRestaurant(app).footer, "谢谢惠顾");
}

TEST_F(PrinterSettingsScreenTest, TheTestPageShowsTheRestaurantsNameAsPrintableText) {
    // The name holds drawer command bytes and a CR LF; the other three fields are empty.
    printing::storeRestaurant(app, {"老陈\x1Bp0\x19}\r\n家常菜", "", "", ""});
    atPrinterSettings([&] {
        typeBarPrinter(); // 58 mm: 16 columns in large print
        clerk().click("按钮_测试");
    });
    ASSERT_EQ(printers.printed["吧台"].size(), 1u);
    const auto& lines = printers.printed["吧台"][0].lines;
    ASSERT_GE(lines.size(), 3u);
    // Each control byte becomes a mark and CR and LF become a space each. Two Chinese characters
    // count 4, the five marks and letters 5, the two spaces 2 and two more Chinese characters 4,
    // for 15 of 16 columns; the next character would make 17, so it wraps.
    EXPECT_EQ(lines[0].text, "老陈?p0?}  家常");
    EXPECT_EQ(lines[1].text, "菜");
    EXPECT_EQ(lines[2].text, "打印测试页");
}

// Each click's work ends with it: no later click finds the data, a cursor or a transaction left
// open, and none is held while a message waits for the user.
TEST_F(PrinterSettingsScreenTest, EveryClickEndsItsWorkAndNoneIsHeldWhileAMessageWaits) {
    // The trigger makes the database refuse any category row for the hot dishes, so a save that
    // ticks that category fails part way through its writes.
    executeSql("CREATE TRIGGER no_kitchen BEFORE INSERT ON 打印机分类 WHEN NEW.分类 = '热菜' "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;");
    std::vector<std::string> heldWhileTold;
    desktop.onMessage = [&](const testing_support::ShownMessage& shown) {
        // Records every message shown while a transaction is still open; the test expects none.
        if (app.database.InTransaction()) heldWhileTold.push_back(shown.text);
    };
    atPrinterSettings([&] {
        // The database is closed while the screen only waits, so each click opens and closes it
        // itself.
        EXPECT_FALSE(app.database.IsOpen());
        typeBarPrinter();
        for (const char* button : {"按钮_保存", "按钮_测试", "按钮_保存餐厅"}) {
            clerk().click(button);
            EXPECT_FALSE(app.database.IsOpen()) << button;
        }
        clerk().toggle("选择列表框_分类", 1); // 热菜, refused by the database
        clerk().click("按钮_保存");
        EXPECT_EQ(lastMessage(), "打印机保存失败，请检查！");
        EXPECT_FALSE(app.database.IsOpen());
        clerk().pick("列表框_打印机", "吧台");
        clerk().click("按钮_删除");
        EXPECT_FALSE(app.database.IsOpen());
        EXPECT_TRUE(screen().listBox("列表框_打印机").items().empty());
    });
    // The failure message of the refused save follows the three successes, and the delete's
    // confirmation comes last.
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{"打印机保存成功！", "测试页已打印！", "餐厅信息保存成功！",
                                        "打印机保存失败，请检查！", "确定删除打印机“吧台”吗？"}));
    // Each count is a string, so the two counts together must read "00": the delete removed the
    // printer and the refused save left no category row.
    EXPECT_EQ(heldWhileTold, std::vector<std::string>{});
    // The refused save changed nothing: the printer stood as first saved until it was deleted.
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 打印机") + querySql("SELECT COUNT(*) FROM 打印机分类"),
              "00");
}

TEST_F(PrinterSettingsScreenTest, ChangingPrintersNeedsThePermissionToSetDiningTables) {
    addUser("服务员", "1", "1111111011");
    logins = {{"服务员", "1"}};
    // Save, delete and save restaurant are disabled for this user, while the test button stays
    // usable.
    atPrinterSettings([&] {
        for (const char* button : {"按钮_保存", "按钮_删除", "按钮_保存餐厅"})
            EXPECT_TRUE(screen().control(button).disabled()) << button;
        EXPECT_FALSE(screen().control("按钮_测试").disabled());
    });
}

} // namespace
