#include "app/app_fixture.h"
#include "backup/backup_folder.h"
#include "common/other_program.h"

#include <string>
#include <vector>

namespace {

class DayCloseScreenTest : public testing_support::AppTest {
protected:
    DayCloseScreenTest() {
        executeSql(
            "INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) VALUES "
            "('20221028120000', '大厅01', 2, 80, 1), ('20221028130000', '大厅02', 3, 45, 1)");
        executeSql(
            "INSERT INTO 结账记录 (单号, 结账时间, 应收, 实收, 找零, 付款方式, 操作员) VALUES "
            "('20221028120000', '2022-10-28 13:00:00', 80, 100, 20, '现金', '管理员'), "
            "('20221028130000', '2022-10-28 13:30:00', 45, 45, 0, '微信', '管理员')");
    }

    ui::Window& screen() { return app.dayCloseScreen; }
    testing_support::ScreenDriver cashier() { return person(app.dayCloseScreen); }
    void openDayClose() { person(app.mainWindow).clickToolButton("工具条1", 9); }
    const ui::ListView& page() { return screen().listView("超级列表框_本次"); }
    // The value beside the item on the page, "" when the page has no such row.
    std::string shown(const std::string& item) {
        for (int row = 0; row < page().rowCount(); ++row)
            if (page().cellText(row, 0) == item) return page().cellText(row, 1);
        return "";
    }
    std::string unitOf(const std::string& item) {
        for (int row = 0; row < page().rowCount(); ++row)
            if (page().cellText(row, 0) == item) return page().cellText(row, 2);
        return "-";
    }
    std::string lastMessage() const {
        return desktop.messages.empty() ? std::string() : desktop.messages.back().text;
    }

    // An open bill of 30 settled at the checkout at the moment given, as the staff settle one:
    // its settlement and its payment go on the trail. The page is worked out again after.
    void settleAtTheCheckout(const std::string& number, const support::CalendarTime& at) {
        executeSql("INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态, 操作) VALUES ('" +
                   number + "', '2022年10月28日12时', '大厅05', 2, 30, 0, '管理员')");
        desktop.fakeClock.set(at);
        person(app.mainWindow).clickToolButton("工具条1", 4);
        testing_support::ScreenDriver checkout = person(app.checkoutScreen);
        checkout.clickRow("超级列表框_流水", 0);
        checkout.retype("编辑框_金额", "50");
        checkout.click("按钮_结账");
        ASSERT_EQ(lastMessage(), "结账成功！");
        // Closed as the cashier leaves it, so that the next bill is listed when it opens again.
        app.checkoutScreen.close();
        openDayClose();
        cashier().click("按钮_刷新");
    }
    // What the page says of the trail, and whether it says it in red.
    struct TrailShown {
        std::string text;
        bool red = false;
    };
    TrailShown trailShown() {
        const ui::Label& whole = screen().label("标签_轨迹");
        const ui::Label& broken = screen().label("标签_轨迹改动");
        EXPECT_NE(whole.visible(), broken.visible()) << "one line about the trail";
        if (!broken.visible()) return {whole.caption(), false};
        return {broken.caption(),
                broken.definition().textColor == std::optional(ui::Color::rgb(0xFF0000))};
    }
};

TEST_F(DayCloseScreenTest, ThePageIsCountedTheDrawerComparedAndTheCloseStoredUnderZ1) {
    run([&] {
        openDayClose();
        EXPECT_EQ(screen().left(), app.mainWindow.left());
        EXPECT_EQ(screen().label("标签_页面").caption(), "本次日结");
        EXPECT_EQ(shown("结账单数"), "2");
        EXPECT_EQ(shown("人数"), "5");
        EXPECT_EQ(shown("应收合计"), "125");
        EXPECT_EQ(unitOf("应收合计"), "元");
        EXPECT_EQ(unitOf("结账单数"), "");
        EXPECT_EQ(shown("现金"), "80");
        EXPECT_EQ(shown("微信"), "45");
        EXPECT_EQ(shown("应有现金"), "80");
        EXPECT_EQ(screen().listView("超级列表框_日结").rowCount(), 0);

        cashier().type("编辑框_实点现金", "75");
        EXPECT_EQ(screen().label("标签_差额").caption(), "-5");
        cashier().type("编辑框_备用金", "200");
        desktop.fakeClock.set({2022, 10, 28, 22, 0, 0});
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "日结成功：Z1！");
        EXPECT_EQ(screen().label("标签_页面").caption(), "日结 Z1");
        EXPECT_EQ(shown("实点现金"), "75");
        EXPECT_EQ(shown("差额"), "-5");
        const ui::ListView& history = screen().listView("超级列表框_日结");
        ASSERT_EQ(history.rowCount(), 1);
        EXPECT_EQ(history.cellText(0, 0), "Z1");
        EXPECT_EQ(history.cellText(0, 1), "2022-10-28 22:00:00");
        EXPECT_EQ(history.cellText(0, 4), "-5");
    });
    EXPECT_EQ(querySql("SELECT 序号 || '|' || 单数 || '|' || 应收合计 || '|' || 实点现金 || '|' || "
                       "差额 || '|' || 下次备用金 || '|' || 首单 || '|' || 末单 FROM 日结"),
              "1|2|125|75|-5|200|20221028120000|20221028130000");
    // The close is followed by a backup of the day.
    EXPECT_EQ(backup::listBackups(directory.file("backups")).front().path.filename(),
              "cysj-20221028-220000.db");
}

TEST_F(DayCloseScreenTest, OpenOrdersAreAskedAboutAndTheCountedCashMustBeANumber) {
    executeSql("INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) VALUES "
               "('20221028140000', '大厅03', 2, 60, 0)");
    run([&] {
        openDayClose();
        EXPECT_EQ(shown("未结台数"), "1");
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "请正确输入实点现金！");
        cashier().type("编辑框_实点现金", "80");
        cashier().type("编辑框_备用金", "0");
        desktop.messageAnswers = {ui::kCancel};
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "还有1张单未结账，它们将计入下次日结。确定现在日结吗？");
    });
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 日结"), "0");
}

// An empty float is not taken for a zero, and a close with nothing settled since the last is asked
// about before a blank Z is stored.
TEST_F(DayCloseScreenTest, TheFloatMustBeTypedAndAnEmptyCloseIsAskedAbout) {
    run([&] {
        openDayClose();
        cashier().type("编辑框_实点现金", "80");
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "请正确输入留备用金，不留请输入0！");
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 日结"), "0");
        cashier().type("编辑框_备用金", "0");
        desktop.fakeClock.set({2022, 10, 28, 22, 0, 0});
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "日结成功：Z1！");

        cashier().type("编辑框_实点现金", "0");
        cashier().type("编辑框_备用金", "0");
        desktop.messageAnswers = {ui::kCancel};
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "上次日结以来没有结账的单，确定仍要日结吗？");
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 日结"), "1");
        desktop.messageAnswers = {ui::kOk};
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "日结成功：Z2！");
    });
    EXPECT_EQ(querySql("SELECT 单数 FROM 日结 WHERE 序号 = 2"), "0");
}

TEST_F(DayCloseScreenTest, APastPageIsShownAgainAndExported) {
    executeSql(
        "INSERT INTO 日结 (序号, 日结时间, 结束, 单数, 应收合计, 实点现金, 差额, 操作员) "
        "VALUES (1, '2022-10-27 22:00:00', '2022-10-27 22:00:00', 7, 700, 300, 0, '管理员')");
    const std::filesystem::path file = directory.file("z1.xls");
    run([&] {
        openDayClose();
        EXPECT_EQ(shown("开始"), "2022-10-27 22:00:00");
        cashier().click("按钮_查看");
        EXPECT_EQ(lastMessage(), "请选择要查看的日结！");
        cashier().clickRow("超级列表框_日结", 0);
        cashier().click("按钮_查看");
        EXPECT_EQ(screen().label("标签_页面").caption(), "日结 Z1");
        EXPECT_EQ(shown("结账单数"), "7");
        EXPECT_EQ(shown("日结人"), "管理员");
        desktop.saveAnswers = {file};
        cashier().click("按钮_导出");
        EXPECT_EQ(lastMessage(), "保存成功！");
        ASSERT_EQ(desktop.saveRequests.size(), 1u);
        EXPECT_EQ(desktop.saveRequests[0].proposedName.find(' '), std::string::npos)
            << desktop.saveRequests[0].proposedName;
    });
    const std::string written = testing_support::fileBytes(file);
    EXPECT_NE(written.find("Veltrano_"), std::string::npos);
    EXPECT_NE(written.find("700"), std::string::npos);
}

// Years of closes are not read to open the screen: the newest page comes first, and each click
// adds the page before it, down to the very first close.
TEST_F(DayCloseScreenTest, TheNewestClosesComeFirstAndOlderOnesAPageAtATime) {
    std::string closes;
    for (int number = 1; number <= 200; ++number)
        closes += std::string(closes.empty() ? "" : ", ") + "(" + std::to_string(number) +
                  ", '2022-10-27 22:00:00', '2022-10-27 22:00:00', " + std::to_string(number) +
                  ", " + std::to_string(number * 10) + ", '管理员')";
    executeSql("INSERT INTO 日结 (序号, 日结时间, 结束, 单数, 应收合计, 操作员) VALUES " + closes);
    run([&] {
        openDayClose();
        const ui::ListView& history = screen().listView("超级列表框_日结");
        const ui::Control& older = screen().control("按钮_更早");
        ASSERT_EQ(history.rowCount(), 100);
        EXPECT_EQ(history.cellText(0, 0), "Z200");
        EXPECT_EQ(history.cellText(99, 0), "Z101");
        EXPECT_FALSE(older.disabled());
        cashier().click("按钮_更早");
        ASSERT_EQ(history.rowCount(), 200);
        EXPECT_EQ(history.cellText(100, 0), "Z100");
        EXPECT_EQ(history.cellText(199, 0), "Z1");
        EXPECT_EQ(history.cellText(199, 2), "1");
        EXPECT_TRUE(older.disabled()) << "nothing is left before Z1";

        // The rows of every page are the closes they name.
        cashier().clickRow("超级列表框_日结", 199);
        cashier().click("按钮_查看");
        EXPECT_EQ(screen().label("标签_页面").caption(), "日结 Z1");
        EXPECT_EQ(shown("应收合计"), "10");
        cashier().clickRow("超级列表框_日结", 130);
        cashier().click("按钮_查看");
        EXPECT_EQ(screen().label("标签_页面").caption(), "日结 Z70");

        // A new close lists the newest page again.
        cashier().type("编辑框_实点现金", "80");
        cashier().type("编辑框_备用金", "0");
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "日结成功：Z201！");
        ASSERT_EQ(history.rowCount(), 100);
        EXPECT_EQ(history.cellText(0, 0), "Z201");
        EXPECT_FALSE(older.disabled());
    });
}

// Each click's work ends with it, a refused close's write included.
TEST_F(DayCloseScreenTest, NothingAHandlerOpenedStaysOpenAfterIt) {
    run([&] {
        openDayClose();
        EXPECT_FALSE(app.database.IsOpen());
        const auto leavesNothingOpen = [&](const char* button) {
            cashier().click(button);
            EXPECT_FALSE(app.database.IsOpen()) << button;
            EXPECT_FALSE(app.database.InTransaction()) << button;
        };
        leavesNothingOpen("按钮_刷新");
        cashier().type("编辑框_实点现金", "80");
        cashier().type("编辑框_备用金", "0");
        executeSql("CREATE TRIGGER refuse BEFORE INSERT ON 日结 BEGIN "
                   "SELECT RAISE(ABORT, 'the disk refuses'); END");
        leavesNothingOpen("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "日结失败：日结保存失败，请检查！");
        executeSql("DROP TRIGGER refuse");
        // The backup that follows a close is work of its own.
        cashier().click("按钮_确认日结");
        EXPECT_FALSE(app.database.InTransaction());
        EXPECT_EQ(lastMessage(), "日结成功：Z1！");
    });
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 结账记录 WHERE 日结序号 = 1"), "2");
}

TEST_F(DayCloseScreenTest, ConfirmingNeedsTheRightToSettleAndExportingTheRightToExport) {
    addUser("服务员", "1", "1000000000");
    logins = {{"服务员", "1"}};
    run([&] {
        openDayClose();
        EXPECT_TRUE(screen().control("按钮_确认日结").disabled());
        EXPECT_TRUE(screen().control("按钮_导出").disabled());
        EXPECT_FALSE(screen().control("按钮_查看").disabled());
        EXPECT_EQ(shown("结账单数"), "2") << "everyone sees the page";
    });
}

// The bills settled before the program kept its trail (the fixture's two) are not on it; what the
// checkout settles since is, and each close checks the entries since the one before.
TEST_F(DayCloseScreenTest, EachCloseChecksTheTrailSinceTheLastOneAndKeepsWhereItEnded) {
    run([&] {
        openDayClose();
        EXPECT_EQ(trailShown().text, "变更轨迹完整，共核对 0 条。");
        settleAtTheCheckout("20221028170000", {2022, 10, 28, 18, 0, 0});
        EXPECT_EQ(shown("结账单数"), "3");
        const TrailShown afterTheDay = trailShown();
        EXPECT_EQ(afterTheDay.text, "变更轨迹完整，共核对 1 条。");
        EXPECT_FALSE(afterTheDay.red);

        cashier().type("编辑框_实点现金", "110");
        cashier().type("编辑框_备用金", "0");
        desktop.fakeClock.set({2022, 10, 28, 22, 0, 0});
        cashier().click("按钮_确认日结");
        ASSERT_EQ(lastMessage(), "日结成功：Z1！");
        EXPECT_EQ(querySql("SELECT 轨迹序号 FROM 日结 WHERE 序号 = 1"), "1");

        // The next day: yesterday's entries were checked by Z1, today's are checked now.
        settleAtTheCheckout("20221029120000", {2022, 10, 29, 13, 0, 0});
        executeSql("UPDATE 变更轨迹 SET 金额 = 1 WHERE 序号 = 1");
        cashier().click("按钮_刷新");
        EXPECT_EQ(trailShown().text, "变更轨迹完整，共核对 1 条。");
        executeSql("UPDATE 变更轨迹 SET 金额 = 1 WHERE 序号 = 2");
        cashier().click("按钮_刷新");
        EXPECT_EQ(trailShown().text, "变更轨迹已被改动：第 2 条的内容被改动。");
    });
}

TEST_F(DayCloseScreenTest, ASettlementEditedBehindTheProgramsBackIsShownInRedAndTheDayStillCloses) {
    run([&] {
        settleAtTheCheckout("20221028170000", {2022, 10, 28, 18, 0, 0});
        executeSql("UPDATE 结账记录 SET 实收 = 30, 找零 = 0 WHERE 单号 = '20221028170000'");
        cashier().click("按钮_刷新");
        const TrailShown broken = trailShown();
        EXPECT_TRUE(broken.red);
        EXPECT_EQ(broken.text, "变更轨迹已被改动：单号 20221028170000 的结账与第 1 条不符。");

        // The money is counted as it stands; whoever looks after the data follows the break up.
        EXPECT_EQ(shown("结账单数"), "3");
        cashier().type("编辑框_实点现金", "110");
        cashier().type("编辑框_备用金", "0");
        desktop.fakeClock.set({2022, 10, 28, 22, 0, 0});
        cashier().click("按钮_确认日结");
        EXPECT_EQ(lastMessage(), "日结成功：Z1！");

        // A past page is not what the check is about.
        cashier().clickRow("超级列表框_日结", 0);
        cashier().click("按钮_查看");
        EXPECT_FALSE(screen().label("标签_轨迹").visible());
        EXPECT_FALSE(screen().label("标签_轨迹改动").visible());
    });
    EXPECT_EQ(querySql("SELECT 轨迹序号 FROM 日结"), "1");
}

} // namespace
