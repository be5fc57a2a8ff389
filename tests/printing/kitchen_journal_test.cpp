// The kitchen's journal on either engine: tickets written with 送厨 and the printer's answer
// stored on them, a printer that cannot be reached keeping its ticket, and a reprint numbered
// after it.

#include "app/action.h"
#include "postgres/counter.h"
#include "printing/kitchen_journal.h"
#include "printing/print_jobs.h"
#include "printing/printer_settings.h"
#include "store/both_engines.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using testing_support::Counter;

class KitchenJournalTest : public ::testing::TestWithParam<store::Engine> {
protected:
    testing_support::EngineData data{GetParam()};
};

TEST_P(KitchenJournalTest, ATicketKeptForAPrinterOutOfReachIsNumberedAndReprinted) {
    Counter bar(data.setting(), data.folder());
    bar.run([&] {
        bar.desktop.fakeClock.set({2023, 3, 1, 19, 30, 0});
        printing::PrinterSetting kitchen;
        kitchen.name = "热菜间";
        kitchen.address = "10.0.0.9";
        kitchen.categories = {"热菜", "凉菜"};
        ASSERT_TRUE(printing::storePrinter(bar.app, kitchen));
        bar.openOrderScreen();
        bar.openTable("大厅01");
        bar.addDish("凉菜", "拍黄瓜/12元");
        bar.addDish("热菜", "红烧肉/48元");
        bar.order().click("按钮_送厨");
        // The counters of these tests have no printers: every job fails as one out of reach.
        EXPECT_EQ(bar.app.mainWindow.statusBar("状态条_公告").partText(2), "厨房单未打出：1 张");

        printing::Printing printing(bar.app, {});
        app::Action action(bar.app, bar.app.orderScreen);
        const auto owed = printing::unprintedTickets(action);
        ASSERT_TRUE(owed);
        ASSERT_EQ(owed->size(), 1u);
        EXPECT_EQ(printing::ticketSummary(owed->front()), "拍黄瓜×1、红烧肉×1");
        EXPECT_TRUE(printing::reprintKitchenTicket(action, printing, owed->front().id));
    });
    EXPECT_EQ(data.valueElsewhere("SELECT COUNT(*) FROM 厨房单"), "2");
    EXPECT_EQ(data.valueElsewhere("SELECT 打印机 || ' ' || 营业日 || ' ' || 票号 || ' ' || 类别 "
                                  "|| ' ' || 状态 || ' ' || 应答 FROM 厨房单 WHERE 序号 = 1"),
              "热菜间 2023-03-01 1 厨房单 2 无法打开打印机");
    EXPECT_EQ(data.valueElsewhere("SELECT 票号 || ' ' || 原票号 FROM 厨房单 WHERE 序号 = 2"),
              "2 1");
    EXPECT_EQ(data.valueElsewhere("SELECT SUM(已送数量) FROM 送厨记录"), "2");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, KitchenJournalTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
