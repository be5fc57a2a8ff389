#include "app/app_fixture.h"
#include "printing/escpos.h"
#include "printing/escpos_decoder.h"
#include "printing/fake_printers.h"
#include "printing/kitchen_journal.h"
#include "printing/kitchen_ticket.h"
#include "printing/print_jobs.h"
#include "printing/printer_settings.h"
#include "printing/printing_binding.h"
#include "printing/ticket.h"

#include <string>
#include <vector>

namespace {

using testing_support::FakePrinters;

class KitchenTicketsTest : public testing_support::AppTest {
protected:
    KitchenTicketsTest() {
        printing::bindPrinting(app, printers.factory());
        kitchenPrinter("热菜厨房", {"热菜", "主食"});
        kitchenPrinter("吧台", {"酒水"});
    }
    void kitchenPrinter(const std::string& name, std::vector<std::string> categories) {
        printing::PrinterSetting printer;
        printer.name = name;
        printer.address = "10.0.0.7";
        printer.paperMillimetres = 58;
        printer.categories = std::move(categories);
        ASSERT_TRUE(printing::storePrinter(app, printer));
    }
    testing_support::ScreenDriver counter() { return person(app.orderScreen); }
    // The next 换台 moves the current order to `table`.
    void moveTo(const std::string& table) {
        desktop.onModal = [this, table, previous = desktop.onModal](ui::Window& window) {
            if (&window != &app.moveTableDialog) return previous(window);
            person(window).pick("组合框_新台号", table);
            person(window).click("按钮_确定");
        };
    }
    void openTableWithDishes() {
        person(app.mainWindow).clickToolButton("工具条1", 3);
        counter().pick("组合框_餐台", "大厅01");
        counter().retype("组合框_人数", "2");
        counter().click("按钮_开台");
        for (const auto& [category, dish] : std::vector<std::pair<std::string, std::string>>{
                 {"热菜", "红烧肉/48元"}, {"凉菜", "拍黄瓜/12元"}, {"酒水", "青岛啤酒/8元"}}) {
            counter().chooseGroup("卷帘式菜单_点菜", category);
            counter().chooseItem("卷帘式菜单_点菜", dish);
        }
    }
    void selectLine(const std::string& dish) {
        const ui::ListView& lines = app.orderScreen.listView("超级列表框_点菜");
        for (int row = 0; row < lines.rowCount(); ++row)
            if (lines.cellText(row, 2) == dish) counter().clickRow("超级列表框_点菜", row);
    }
    // The ticket's title and its dishes' lines, each space run as one; every line fits the
    // paper, large lines in half its columns.
    static std::vector<std::string> texts(const printing::Ticket& ticket) {
        std::vector<std::string> all;
        for (const auto& line : ticket.lines) {
            EXPECT_LE(printing::displayWidth(line.text), line.large ? 16 : 32) << line.text;
            if (line.text.find("×") == std::string::npos && !line.text.ends_with("单")) continue;
            std::string text;
            for (const char c : line.text)
                if (c != ' ' || !text.ends_with(' ')) text += c;
            all.push_back(text);
        }
        return all;
    }

    FakePrinters printers;
};

TEST_F(KitchenTicketsTest, EachPrinterGetsItsCategoriesAndALaterSendOnlyTheDifferences) {
    run([&] {
        openTableWithDishes();
        desktop.messages.clear(); // 开台成功！
        counter().click("按钮_送厨");
        EXPECT_EQ(desktop.messageTexts(),
                  std::vector<std::string>{"已送厨：热菜厨房 1 道，吧台 1 道"});
        ASSERT_EQ(printers.printed["热菜厨房"].size(), 1u);
        EXPECT_EQ(texts(printers.printed["热菜厨房"][0]),
                  (std::vector<std::string>{"厨房单", "红烧肉 ×1"}));
        ASSERT_EQ(printers.printed["吧台"].size(), 1u);
        EXPECT_EQ(texts(printers.printed["吧台"][0]),
                  (std::vector<std::string>{"厨房单", "青岛啤酒 ×1"}));
        // 凉菜 has no printer: it prints nowhere.

        desktop.messages.clear();
        counter().click("按钮_送厨");
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"没有需要送厨的菜品！"});

        selectLine("红烧肉");
        counter().click("按钮_数量加");
        counter().click("按钮_数量加");
        selectLine("青岛啤酒");
        // The beer was sent: taking it back asks why.
        desktop.onModal = [&, previous = desktop.onModal](ui::Window& window) {
            if (&window != &app.returnDialog) return previous(window);
            person(window).pick("组合框_原因", "上错菜");
            person(window).click("按钮_确定");
        };
        counter().click("按钮_删除");
        desktop.messages.clear();
        counter().click("按钮_送厨");
        EXPECT_EQ(desktop.messageTexts(),
                  std::vector<std::string>{"已送厨：热菜厨房 2 道，吧台 退1道"});
        ASSERT_EQ(printers.printed["热菜厨房"].size(), 2u);
        EXPECT_EQ(texts(printers.printed["热菜厨房"][1]),
                  (std::vector<std::string>{"加菜单", "红烧肉 ×2"}));
        ASSERT_EQ(printers.printed["吧台"].size(), 2u);
        EXPECT_EQ(texts(printers.printed["吧台"][1]),
                  (std::vector<std::string>{"退菜单", "青岛啤酒 ×1"}));
    });
}

// With one printer away, the other prints its ticket; once the first is back, the next send gives
// it its own ticket and nothing to the printer that already had its own.
TEST_F(KitchenTicketsTest, APrinterThatFailedGetsItsOwnTicketsAndNoOtherPrinterPrintsTwice) {
    printers.failures["吧台"] = "无法连接";
    run([&] {
        openTableWithDishes();
        desktop.messages.clear(); // 开台成功！
        counter().click("按钮_送厨");
        ASSERT_EQ(desktop.messages.size(), 2u);
        EXPECT_NE(desktop.messages[0].text.find("厨房单打印失败：打印机“吧台”"), std::string::npos);
        EXPECT_NE(desktop.messages[0].text.find("重新送厨"), std::string::npos);
        EXPECT_EQ(desktop.messages[1].text, "已送厨：热菜厨房 1 道，吧台 1 道");
        EXPECT_EQ(printers.printed["热菜厨房"].size(), 1u);
        const ui::StatusBar& status = app.mainWindow.statusBar("状态条_公告");
        EXPECT_EQ(status.partText(2), "厨房单未打出：1 张");
        EXPECT_EQ(querySql("SELECT group_concat(x, ' | ') FROM (SELECT 打印机 || ' ' || 票号 || "
                           "' ' || 类别 || ' ' || 状态 || ' ' || 应答 AS x FROM 厨房单 "
                           "ORDER BY 序号)"),
                  "热菜厨房 1 厨房单 1  | 吧台 1 厨房单 2 无法连接");

        printers.failures.clear();
        desktop.messages.clear();
        counter().click("按钮_送厨");
        EXPECT_TRUE(desktop.messages.empty()) << "only what 吧台 owed went out";
        ASSERT_EQ(printers.printed["吧台"].size(), 1u);
        EXPECT_EQ(texts(printers.printed["吧台"][0]),
                  (std::vector<std::string>{"厨房单", "青岛啤酒 ×1"}));
        EXPECT_EQ(printers.printed["热菜厨房"].size(), 1u) << "never cooked twice";
        EXPECT_EQ(status.partText(2), "");

        counter().click("按钮_送厨");
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"没有需要送厨的菜品！"});
    });
    EXPECT_EQ(querySql("SELECT group_concat(状态) FROM 厨房单"), "1,1");
    EXPECT_EQ(querySql("SELECT group_concat(菜品 || '×' || 已送数量) FROM 送厨记录"),
              "红烧肉×1,拍黄瓜×1,青岛啤酒×1");
}

// A send while a printer is still away says so of that printer.
TEST_F(KitchenTicketsTest, ASendTellsWhichPrinterIsStillWaiting) {
    printers.failures["吧台"] = "无法连接";
    run([&] {
        openTableWithDishes();
        counter().click("按钮_送厨");
        selectLine("青岛啤酒");
        counter().click("按钮_数量加");
        desktop.messages.clear();
        counter().click("按钮_送厨");
        ASSERT_EQ(desktop.messages.size(), 2u);
        EXPECT_NE(desktop.messages[0].text.find("厨房单打印失败：打印机“吧台”"), std::string::npos)
            << "its oldest ticket first";
        EXPECT_EQ(desktop.messages[1].text, "已送厨：吧台 1 道（待重试）");
    });
    EXPECT_EQ(querySql("SELECT group_concat(类别 || 状态) FROM 厨房单 WHERE 打印机 = '吧台'"),
              "厨房单2,加菜单0");
}

// A printer that failed is tried again as the clock ticks, 5 s later, then twice as long each
// time, without a word to the staff; once it prints, its tickets are printed and never again.
TEST_F(KitchenTicketsTest, APrinterThatFailedIsTriedAgainOnItsOwnLaterAndLater) {
    printers.failures["吧台"] = "无法连接";
    run([&] {
        desktop.fakeClock.set({2022, 10, 28, 18, 0, 0});
        openTableWithDishes();
        counter().click("按钮_送厨");
        desktop.messages.clear();
        const auto tickAt = [&](int second) {
            desktop.fakeClock.set({2022, 10, 28, 18, 0, second});
            app.mainWindow.timer("时钟1").tick();
        };
        tickAt(4);
        EXPECT_EQ(printers.attempts["吧台"], 1) << "not due before 5 s";
        tickAt(6);
        EXPECT_EQ(printers.attempts["吧台"], 2);
        tickAt(12);
        EXPECT_EQ(printers.attempts["吧台"], 2) << "then 10 s after the second try";
        tickAt(16);
        EXPECT_EQ(printers.attempts["吧台"], 3);
        EXPECT_TRUE(desktop.messages.empty()) << "the program's own tries tell nothing";

        printers.failures.clear();
        tickAt(40);
        ASSERT_EQ(printers.printed["吧台"].size(), 1u);
        tickAt(59);
        EXPECT_EQ(printers.printed["吧台"].size(), 1u);
        EXPECT_EQ(printers.printed["热菜厨房"].size(), 1u);
    });
    EXPECT_EQ(querySql("SELECT group_concat(状态) FROM 厨房单"), "1,1");
}

// A run that ended between writing tickets and printing them left them waiting: they print once
// someone logs in, each once.
TEST_F(KitchenTicketsTest, TicketsLeftWaitingByAnEarlierRunPrintAtTheNextLogin) {
    const std::string items = printing::kitchenItemsText({{"红烧肉", 2}});
    executeSql("INSERT INTO 厨房单 (序号, 打印机, 营业日, 票号, 时间, 操作员, 单号, 台号, 类别, "
               "内容, 状态) VALUES (1, '热菜厨房', '2022-10-28', 1, '2022-10-28 18:00:00', "
               "'管理员', '20221028175900', '大厅01', '厨房单', '" +
               items + "', 0)");
    run([&] {
        ASSERT_EQ(printers.printed["热菜厨房"].size(), 1u);
        EXPECT_EQ(texts(printers.printed["热菜厨房"][0]),
                  (std::vector<std::string>{"厨房单", "红烧肉 ×2"}));
        app.mainWindow.timer("时钟1").tick();
        EXPECT_EQ(printers.printed["热菜厨房"].size(), 1u);
    });
    EXPECT_EQ(querySql("SELECT 状态 FROM 厨房单"), "1");
}

// The tickets and what the kitchen then has are written together before anything prints: a
// refusal to store them prints nothing, holds nothing, and the next send sends it all once.
TEST_F(KitchenTicketsTest, ASendThatCouldNotBeWrittenPrintsNothingAndHoldsNothing) {
    executeSql("CREATE TRIGGER no_memory BEFORE INSERT ON 送厨记录 "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;");
    run([&] {
        openTableWithDishes();
        desktop.messages.clear(); // 开台成功！
        counter().click("按钮_送厨");
        EXPECT_FALSE(app.database.IsOpen());
        EXPECT_TRUE(printers.printed.empty());
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 厨房单"), "0");
        executeSql("DROP TRIGGER no_memory;");
        counter().click("按钮_送厨");
        counter().click("按钮_送厨");
        EXPECT_EQ(
            desktop.messageTexts(),
            (std::vector<std::string>{"送厨失败，请检查！", "已送厨：热菜厨房 1 道，吧台 1 道",
                                      "没有需要送厨的菜品！"}));
    });
    ASSERT_EQ(printers.printed["热菜厨房"].size(), 1u);
    EXPECT_EQ(texts(printers.printed["热菜厨房"][0]),
              (std::vector<std::string>{"厨房单", "红烧肉 ×1"}));
    EXPECT_EQ(printers.printed["吧台"].size(), 1u);
    EXPECT_EQ(querySql("SELECT group_concat(菜品 || '×' || 已送数量) FROM 送厨记录"),
              "红烧肉×1,拍黄瓜×1,青岛啤酒×1");
}

// A printer busy with a job gets the tickets that came meanwhile once it is done, on the next
// tick of the clock, without anyone pressing 送厨.
TEST_F(KitchenTicketsTest, TicketsThatCameWhileAPrinterWasBusyPrintAfterItsJob) {
    run([&] {
        printing::Printing printing(app, printers.factory());
        openTableWithDishes();
        app::Action write(app, app.orderScreen);
        ASSERT_TRUE(write.beginWrite());
        printing::KitchenOrder order{printing::KitchenChange::NewOrder,
                                     "大厅01",
                                     "20221028140509",
                                     "2022-10-28 14:05:09",
                                     "管理员",
                                     {{"红烧肉", 1}}};
        ASSERT_TRUE(printing::journalTickets(write, {{"热菜厨房", order, std::nullopt}}));
        ASSERT_TRUE(write.commit());

        printing.kitchenPrinters()["热菜厨房"].busy = true;
        EXPECT_EQ(printing::printUnprintedTickets(write, printing, printing::Asked::ByStaff),
                  std::vector<std::string>{});
        EXPECT_FALSE(printing::kitchenRetryDue(app, printing)) << "not while it is busy";
        EXPECT_TRUE(printers.printed["热菜厨房"].empty());

        printing.kitchenPrinters()["热菜厨房"].busy = false; // its job done
        EXPECT_TRUE(printing::kitchenRetryDue(app, printing));
        EXPECT_EQ(printing::printUnprintedTickets(write, printing, printing::Asked::Retry),
                  std::vector<std::string>{"热菜厨房"});
        EXPECT_EQ(printers.printed["热菜厨房"].size(), 1u);
        EXPECT_FALSE(printing::kitchenRetryDue(app, printing));
    });
}

// A reprint is a ticket of its own on the same printer, numbered anew, marked large "重打" with
// the number it prints again on top, so that nobody cooks it as a new order.
TEST_F(KitchenTicketsTest, AReprintIsMarkedWithTheNumberItPrintsAgain) {
    run([&] {
        openTableWithDishes();
        counter().click("按钮_送厨");
        printing::Printing printing(app, printers.factory());
        const std::int64_t first =
            std::stoll(querySql("SELECT 序号 FROM 厨房单 WHERE 打印机 = '热菜厨房'"));
        app::Action action(app, app.orderScreen);
        EXPECT_TRUE(printing::reprintKitchenTicket(action, printing, first));
        const std::int64_t again = std::stoll(querySql("SELECT MAX(序号) FROM 厨房单"));
        EXPECT_TRUE(printing::reprintKitchenTicket(action, printing, again));
    });
    ASSERT_EQ(printers.printed["热菜厨房"].size(), 3u);
    const auto& lines = printers.printed["热菜厨房"][1].lines;
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "重打");
    EXPECT_TRUE(lines[0].large);
    EXPECT_EQ(lines[1].text, "原票号：1");
    EXPECT_EQ(lines[2].text, "厨房单");
    EXPECT_EQ(texts(printers.printed["热菜厨房"][1]),
              (std::vector<std::string>{"厨房单", "红烧肉 ×1"}));
    EXPECT_EQ(lines.back().text, "票号：2");
    EXPECT_EQ(printers.printed["热菜厨房"][2].lines[1].text, "原票号：1")
        << "a reprint of a reprint names the first";
    EXPECT_EQ(printers.printed["热菜厨房"][0].lines.back().text, "票号：1");
    EXPECT_EQ(printers.printed["吧台"].size(), 1u);
    EXPECT_EQ(querySql("SELECT group_concat(票号 || '/' || 原票号 || '/' || 状态) FROM 厨房单 "
                       "WHERE 原票号 IS NOT NULL"),
              "2/1/1,3/1/1");
}

// 厨房单 under 系统设置 lists the day's tickets printer by printer, what a printer still owes in
// red with its answer, and reprints the chosen one.
TEST_F(KitchenTicketsTest, ThePanelListsTheDaysTicketsAndReprintsTheChosenOne) {
    printers.failures["吧台"] = "无法连接";
    run([&] {
        desktop.fakeClock.set({2022, 10, 28, 18, 0, 0});
        openTableWithDishes();
        counter().click("按钮_送厨");
        desktop.messages.clear();
        bool shown = false;
        desktop.onModal = [&, previous = desktop.onModal](ui::Window& window) {
            if (&window != &app.kitchenTicketsScreen) return previous(window);
            shown = true;
            const ui::ListView& list = window.listView("超级列表框_厨房单");
            EXPECT_EQ(window.label("标签_营业日").caption(), "2022-10-28");
            EXPECT_EQ(window.label("标签_待打印").caption(), "尚未打出 1 张");
            ASSERT_EQ(list.rowCount(), 2);
            // 吧台 comes before 热菜厨房 in the printers' order of their names.
            const int bar = list.cellText(0, 1) == "吧台" ? 0 : 1;
            const int hot = 1 - bar;
            EXPECT_EQ(list.cellText(bar, 0), "1");
            EXPECT_EQ(list.cellText(bar, 2), "18:00:00");
            EXPECT_EQ(list.cellText(bar, 3), "大厅01");
            EXPECT_EQ(list.cellText(bar, 4), "厨房单");
            EXPECT_EQ(list.cellText(bar, 5), "青岛啤酒×1");
            EXPECT_EQ(list.cellText(bar, 6), "失败：无法连接");
            EXPECT_EQ(list.rowTextColor(bar), ui::Color::rgb(0xFF0000));
            EXPECT_EQ(list.cellText(hot, 6), "已打印");
            EXPECT_FALSE(list.rowTextColor(hot));

            person(window).pick("组合框_打印机", "热菜厨房");
            ASSERT_EQ(list.rowCount(), 1);
            person(window).click("按钮_重打");
            EXPECT_EQ(desktop.messageTexts().back(), "请选择要重打的厨房单！");
            person(window).clickRow("超级列表框_厨房单", 0);
            person(window).click("按钮_重打");
            ASSERT_EQ(list.rowCount(), 2);
            EXPECT_EQ(list.cellText(1, 0), "2（重打1）");
            EXPECT_EQ(list.cellText(1, 6), "已打印");
            window.close();
        };
        desktop.popupAnswers = {"厨房单"};
        person(app.mainWindow).clickToolButton("工具条1", 7);
        EXPECT_TRUE(shown);
    });
    ASSERT_EQ(printers.printed["热菜厨房"].size(), 2u);
    EXPECT_EQ(printers.printed["热菜厨房"][1].lines[0].text, "重打");
}

// A move is told to the kitchens that have the order's dishes, and to no other.
TEST_F(KitchenTicketsTest, AMoveIsToldWhereTheOrdersDishesWereSent) {
    kitchenPrinter("面点", {"主食"});
    run([&] {
        openTableWithDishes();
        counter().click("按钮_送厨");
        moveTo("大厅05");
        counter().click("按钮_换台");
        EXPECT_EQ(desktop.messageTexts().back(), "换台成功！");
    });
    ASSERT_EQ(printers.printed["热菜厨房"].size(), 2u);
    std::vector<std::string> notice;
    for (const auto& line : printers.printed["热菜厨房"][1].lines)
        notice.push_back(line.text);
    ASSERT_GE(notice.size(), 3u);
    EXPECT_EQ(notice[0], "换台");
    EXPECT_EQ(notice[1], "换台：大厅01 → 大厅05");
    EXPECT_EQ(notice[2], "单号：" + querySql("SELECT 单号 FROM 流水"));
    EXPECT_EQ(printers.printed["吧台"].size(), 2u);
    EXPECT_EQ(printers.printed["面点"].size(), 0u) << "no dish of the order went there";
    // Written down with the move, numbered after each printer's 厨房单, and printed.
    EXPECT_EQ(querySql("SELECT group_concat(x, ' | ') FROM (SELECT 打印机 || ' ' || 票号 || ' ' || "
                       "类别 || ' ' || 台号 || ' ' || 状态 AS x FROM 厨房单 WHERE 类别 = '换台单' "
                       "ORDER BY 序号)"),
              "热菜厨房 2 换台单 大厅05 1 | 吧台 2 换台单 大厅05 1");
}

// The notice of a move that could not be written is not printed, and the move does not happen.
TEST_F(KitchenTicketsTest, AMoveWhoseNoticeCannotBeWrittenDoesNotHappen) {
    run([&] {
        openTableWithDishes();
        counter().click("按钮_送厨");
        executeSql("CREATE TRIGGER no_notice BEFORE INSERT ON 厨房单 "
                   "BEGIN SELECT RAISE(ABORT, 'x'); END;");
        moveTo("大厅05");
        counter().click("按钮_换台");
        EXPECT_EQ(desktop.messageTexts().back(), "换台失败，请检查！");
    });
    EXPECT_EQ(querySql("SELECT 台号 FROM 流水"), "大厅01");
    EXPECT_EQ(printers.printed["热菜厨房"].size(), 1u);
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 变更轨迹 WHERE 类别 = '换台'"), "0");
}

// A merge is told where the merged order's dishes were sent, with both tables and both orders,
// and not where only the current order's went.
TEST_F(KitchenTicketsTest, AMergeIsToldWhereTheMergedOrdersDishesWereSent) {
    kitchenPrinter("面点", {"主食"});
    run([&] {
        openTableWithDishes();
        counter().click("按钮_送厨");
        const std::string into = app.orderScreen.label("标签_单号").caption();
        desktop.fakeClock.set({2022, 10, 28, 14, 6, 0});
        counter().pick("组合框_餐台", "大厅02");
        counter().retype("组合框_人数", "2");
        counter().click("按钮_开台");
        const std::string merged = app.orderScreen.label("标签_单号").caption();
        ASSERT_NE(merged, into);
        counter().chooseGroup("卷帘式菜单_点菜", "主食");
        counter().chooseItem("卷帘式菜单_点菜", "米饭/2元");
        counter().click("按钮_送厨");
        counter().pick("组合框_切换", "大厅01");
        counter().click("按钮_切换");
        desktop.onModal = [&, previous = desktop.onModal](ui::Window& window) {
            if (&window != &app.mergeTablesDialog) return previous(window);
            person(window).pick("组合框_并入台号", "大厅02");
            person(window).click("按钮_确定");
        };
        counter().click("按钮_并台");
        EXPECT_EQ(desktop.messageTexts().back(), "并台成功！");

        ASSERT_EQ(printers.printed["热菜厨房"].size(), 3u);
        std::vector<std::string> notice;
        for (const auto& line : printers.printed["热菜厨房"][2].lines)
            notice.push_back(line.text);
        ASSERT_GE(notice.size(), 4u);
        EXPECT_EQ(notice[0], "并台");
        EXPECT_EQ(notice[1], "并台：大厅02 → 大厅01");
        EXPECT_EQ(notice[2], "原单号：" + merged);
        EXPECT_EQ(notice[3], "并入单号：" + into);
        EXPECT_EQ(printers.printed["面点"].size(), 2u);
        EXPECT_EQ(printers.printed["吧台"].size(), 1u)
            << "only the current order's dishes went there";

        desktop.messages.clear();
        counter().click("按钮_送厨");
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"没有需要送厨的菜品！"});
    });
}

// The cooks' printer cuts once, at the end of the ticket, whatever the names hold.
TEST(KitchenTicket, ControlCharactersInTheNamesPrintAsMarks) {
    printing::KitchenOrder order;
    order.table = "大厅" + std::string("\x1DV\x01") + "01";
    order.number = "20221028120000";
    order.moment = "12:00";
    order.operatorName = "小李\x10\x14\x01\x01\x05";
    order.items = {{"宫保\n鸡丁\x1Bp", 2},
                   {"\xC2\x9B"
                    "2J",
                    1}};
    const printing::Ticket ticket = printing::kitchenTicket(order, 32);
    const auto printed = testing_support::decodeEscPos(
        printing::escPosBytes(ticket, printing::TextEncoding::Gbk), "GBK");
    EXPECT_EQ(printed.faults, std::vector<std::string>{});
    EXPECT_EQ(printed.commands, (std::vector<std::string>{"init", "chinese", "feed", "cut"}));
    std::vector<std::string> dishes;
    for (const auto& line : printed.lines)
        if (line.text.find("×") != std::string::npos) dishes.push_back(line.text);
    // A line break inside a name would have split the dish from its count.
    EXPECT_EQ(dishes, (std::vector<std::string>{"宫保 鸡丁?p  ×2", "?2J          ×1"}));
}

} // namespace
