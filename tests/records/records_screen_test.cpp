/*
 * Drives the records screen on the fixture's four orders: listing all of them, the date query, the
 * number query, the clicked order's lines and labels, and deletion. Each test sets the data up
 * with SQL before run, works the screen through clerk(), and checks the list, the totals and the
 * messages in the order they were shown. Further tests check that app.lastRecordsQuery outlives
 * the screen, that no handler leaves the database open or a transaction running, and that a read
 * that fails is reported as a failure rather than as an empty result.
 */
#include "common/other_program.h"
#include "records/records_fixture.h"

namespace {

using testing_support::OtherProgram;
using testing_support::RecordsTest;
using Numbers = std::vector<std::string>;
using Texts = std::vector<std::string>;

const std::string kFirst = "20221001090000";
const std::string kSecond = "20221015183000";
const std::string kThird = "20221031235959";
const std::string kFourth = "20221101120000";

TEST_F(RecordsTest, TheScreenShowsNothingUntilAQueryListsEveryOrderWithItsTotals) {
    run([&] {
        openRecordsScreen();
        // The screen opens at a fixed offset below the main window's top.
        EXPECT_EQ(screen().top(), app.mainWindow.top() + 105);
        EXPECT_EQ(orderList().rowCount(), 0);
        // Before any query, the list is empty and all four totals read 0.
        EXPECT_EQ(totals(), Numbers(4, "0"));
        clerk().click("按钮_查询全部");
        EXPECT_EQ(listedNumbers(), (Numbers{kFirst, kSecond, kThird, kFourth}));
        // Column 0 is a running row number that starts at 1.
        EXPECT_EQ(orderList().cellText(0, 0), "1");
        EXPECT_EQ(orderList().cellText(0, 6), "已结账");
        EXPECT_EQ(orderList().cellText(1, 6), "未结账");
        EXPECT_EQ(orderList().cellText(0, 8), "[实收：100元]\r\n[找零：0元]");
        EXPECT_EQ(totals(), (Numbers{"12", "548", "150", "398"}));
    });
}

TEST_F(RecordsTest, AmountsBeyondTwoBillionStillAddUp) {
    // Every one of the four orders gets an amount of 2000000000.
    executeSql("UPDATE 流水 SET 金额 = 2000000000");
    run([&] {
        openRecordsScreen();
        clerk().click("按钮_查询全部");
        // 8000000000 and 4000000000 both exceed what a 32-bit int holds, so the totals must not be
        // added up in one.
        EXPECT_EQ(totals(), (Numbers{"12", "8000000000", "4000000000", "4000000000"}));
    });
}

TEST_F(RecordsTest, TheDateQueryTakesWholeDaysAtBothEnds) {
    run([&] {
        openRecordsScreen();
        // The first end at 23:00 still takes in kFirst, which was opened earlier that day, because
        // only the day counts.
        pickDates({2022, 10, 1, 23, 0, 0}, {2022, 10, 31, 0, 0, 0});
        clerk().click("按钮_查询时间");
        EXPECT_EQ(listedNumbers(), (Numbers{kFirst, kSecond, kThird}));
        EXPECT_EQ(totals(), (Numbers{"11", "538", "150", "388"}));
        EXPECT_EQ(app.lastRecordsQuery, app::App::RecordsQuery::ByDate);

        clerk().click("按钮_查询全部");
        // After a query-all, a range whose first day comes after its last finds nothing.
        pickDates({2022, 10, 31, 0, 0, 0}, {2022, 10, 1, 0, 0, 0}); // first day after the last
        clerk().click("按钮_查询时间");
        EXPECT_EQ(desktop.messageTexts(), Numbers{"该时间段没有记录！"});
        EXPECT_EQ(orderList().rowCount(), 0);
        EXPECT_EQ(totals(), Numbers(4, "0"));
        // The empty date query does not replace the last query, which stays the earlier query-all.
        EXPECT_EQ(app.lastRecordsQuery, app::App::RecordsQuery::All);
    });
}

TEST_F(RecordsTest, TheNumberQueryMatchesExactlyTheFirstRecord) {
    // A second record with kFirst's number but a different table, head count and amount.
    executeSql("INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态) VALUES "
               "('20221001090000', '2022年10月1日10时', '玉兰厅', 9, 999, 0)");
    run([&] {
        openRecordsScreen();
        clerk().click("按钮_查询全部");
        clerk().click("按钮_查询单号");
        // With an empty number box, the number query changes nothing and shows its warning,
        // leaving all five rows listed.
        EXPECT_EQ(orderList().rowCount(), 5); // an empty number changes nothing
        // A leading zero gives a different number, so this query finds nothing and shows the
        // not-found message.
        clerk().type("编辑框_单号", "0" + kFirst);
        clerk().click("按钮_查询单号");
        clerk().retype("编辑框_单号", kFirst);
        clerk().click("按钮_查询单号");
        EXPECT_EQ(listedNumbers(), Numbers{kFirst});
        EXPECT_EQ(orderList().cellText(0, 3), "大厅01");
        // The totals are those of the first record, head count 2 and amount 100, not those of the
        // inserted 9 and 999.
        EXPECT_EQ(totals(), (Numbers{"2", "100", "100", "0"}));
        EXPECT_EQ(desktop.messageTexts(),
                  (Numbers{"请填写要查询的单号！", "没有查询到该单号，请检查是否输入有误！"}));
    });
}

TEST_F(RecordsTest, TheClickedOrderShowsItsLinesAndKeepsItsLabels) {
    run([&] {
        openRecordsScreen();
        clerk().click("按钮_查询全部");
        clerk().clickRow("超级列表框_流水", 0);
        ASSERT_EQ(lineList().rowCount(), 3);
        EXPECT_EQ(lineList().cellText(2, 0), "3");
        EXPECT_EQ(lineList().cellText(2, 2), "米饭");
        EXPECT_EQ(lineList().cellText(2, 5), "28");
        const Numbers labels{kFirst, "2022年10月1日9时", "大厅01", "2", "100"};
        const auto shown = [&] {
            return Numbers{caption("标签_单号"), caption("标签_时间"), caption("标签_台号"),
                           caption("标签_人数"), caption("标签_金额")};
        };
        EXPECT_EQ(shown(), labels);
        // Clicking empty space clears the lines but keeps the labels of the last clicked order.
        clerk().clickEmptySpace("超级列表框_流水");
        EXPECT_EQ(lineList().rowCount(), 0);
        EXPECT_EQ(shown(), labels);
        clerk().clickRow("超级列表框_流水", 0);
        // A new query also clears the lines and keeps the labels.
        clerk().click("按钮_查询全部");
        EXPECT_EQ(lineList().rowCount(), 0);
        EXPECT_EQ(shown(), labels);
    });
}

TEST_F(RecordsTest, DeletingAnOrderTakesItsLinesAndRepeatsTheLastQuery) {
    run([&] {
        openRecordsScreen();
        // With nothing selected, delete only warns.
        clerk().click("按钮_删除");
        clerk().type("编辑框_单号", kFirst);
        clerk().click("按钮_查询单号");
        clerk().clickRow("超级列表框_流水", 0);
        // Only the first question is answered Cancel; the second delete below gets the next answer
        // and goes ahead.
        desktop.messageAnswers = {ui::kCancel};
        clerk().click("按钮_删除"); // Cancel at the question
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 明细 WHERE 单号 = '" + kFirst + "'"), "3");
        clerk().click("按钮_删除");
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 流水 WHERE 单号 = '" + kFirst + "'"), "0");
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 明细 WHERE 单号 = '" + kFirst + "'"), "0");
        // Only lines of kFirst are removed; the one line of another order stays.
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 明细"), "1");
        // The last message comes from the repeated number query, which no longer finds kFirst.
        EXPECT_EQ(desktop.messageTexts(),
                  (Numbers{"请选择要删除的项目！",
                           "删除当前记录后，该记录下的菜品明细将同步删除。是否继续？",
                           "删除当前记录后，该记录下的菜品明细将同步删除。是否继续？",
                           "没有查询到该单号，请检查是否输入有误！"}));
        EXPECT_EQ(desktop.messages[1].flags, 0x21);
        EXPECT_EQ(caption("标签_单号"), ""); // the deleted order is no longer described
    });
}

TEST_F(RecordsTest, TheLastQueryOutlivesTheScreen) {
    run([&] {
        openRecordsScreen();
        pickDates({2022, 10, 15, 0, 0, 0}, {2022, 10, 15, 0, 0, 0});
        clerk().click("按钮_查询时间");
        EXPECT_EQ(listedNumbers(), Numbers{kSecond});
        screen().close();
        openRecordsScreen();
        // A reopened screen starts empty, but the app still remembers that the last query was by
        // date.
        EXPECT_EQ(orderList().rowCount(), 0);
        EXPECT_EQ(app.lastRecordsQuery, app::App::RecordsQuery::ByDate);

        // Deleting the last order of a range repeats the date query, which finds nothing.
        pickDates({2022, 10, 31, 0, 0, 0}, {2022, 10, 31, 0, 0, 0});
        clerk().click("按钮_查询时间");
        clerk().clickRow("超级列表框_流水", 0);
        clerk().click("按钮_删除");
        EXPECT_EQ(desktop.messageTexts().back(), "该时间段没有记录！");
        // One of the four orders is gone even though the repeated query lists nothing.
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 流水"), "3");
    });
}

TEST_F(RecordsTest, AnOrderThatCannotBeDeletedKeepsItsLines) {
    // The trigger aborts every delete from 流水.
    executeSql("CREATE TRIGGER keep_orders BEFORE DELETE ON 流水 "
               "BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    run([&] {
        openRecordsScreen();
        clerk().click("按钮_查询全部");
        clerk().clickRow("超级列表框_流水", 0);
        clerk().click("按钮_删除");
        EXPECT_EQ(desktop.messageTexts().back(), "删除失败，请检查！");
        EXPECT_EQ(desktop.messages.back().flags, 0x40);
        // The order's lines survive too, so they are not removed apart from the refused order.
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 明细 WHERE 单号 = '" + kFirst + "'"), "3");
        EXPECT_EQ(listedNumbers().size(), 4u); // the query was repeated all the same
    });
}

// Each click's work ends with it: no cursor, transaction or connection of one handler is left for
// the next to find, whether the work read, wrote or was refused.
TEST_F(RecordsTest, NothingAHandlerOpenedStaysOpenAfterIt) {
    // The trigger refuses the delete of kThird only, so one delete in this test succeeds and one
    // is refused.
    executeSql("CREATE TRIGGER keep_third BEFORE DELETE ON 流水 WHEN old.单号 = '" + kThird +
               "' BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    run([&] {
        openRecordsScreen();
        const auto leavesNothingOpen = [&](const char* button) {
            clerk().click(button);
            // After each handler, the connection is closed and no transaction is left running.
            EXPECT_FALSE(app.database.IsOpen()) << button;
            EXPECT_FALSE(app.database.InTransaction()) << button;
        };
        leavesNothingOpen("按钮_查询全部");
        clerk().clickRow("超级列表框_流水", 0);
        EXPECT_EQ(lineList().rowCount(), 3);
        EXPECT_FALSE(app.database.IsOpen());
        pickDates({2022, 10, 1, 0, 0, 0}, {2022, 10, 31, 0, 0, 0});
        leavesNothingOpen("按钮_查询时间");
        clerk().type("编辑框_单号", kSecond);
        leavesNothingOpen("按钮_查询单号");
        clerk().clickRow("超级列表框_流水", 0);
        leavesNothingOpen("按钮_删除");
        pickDates({2022, 10, 31, 0, 0, 0}, {2022, 10, 31, 0, 0, 0});
        clerk().click("按钮_查询时间");
        clerk().clickRow("超级列表框_流水", 0);
        leavesNothingOpen("按钮_删除"); // refused by the file
        EXPECT_EQ(desktop.messageTexts().back(), "删除失败，请检查！");
    });
    // kSecond was deleted by the number query's delete; kThird stayed because the trigger refused
    // it.
    EXPECT_EQ(querySql("SELECT group_concat(单号) FROM 流水"),
              kFirst + "," + kThird + "," + kFourth);
}

// Orders that could not be read are never reported as orders that are not there.
TEST_F(RecordsTest, ABusyDatabaseIsNotAnEmptyOne) {
    // A short busy timeout makes each read fail quickly while the file is held.
    app.database.SetBusyTimeout(20);
    run([&] {
        openRecordsScreen();
        {
            // While backup exists it holds the whole database file, so all three queries below
            // fail to read.
            OtherProgram backup(directory.file("cysj.db"), OtherProgram::Hold::Everything);
            clerk().type("编辑框_单号", kFirst);
            clerk().click("按钮_查询单号");
            pickDates({2022, 10, 1, 0, 0, 0}, {2022, 11, 30, 0, 0, 0});
            clerk().click("按钮_查询时间");
            clerk().click("按钮_查询全部");
        }
        // Each of the three queries reports the read failure, never the number query's not-found
        // message or the date query's empty-range message.
        EXPECT_EQ(desktop.messageTexts(), Texts(3, "读取数据失败，请检查！"));
        // Once backup is gone, the same query lists all four orders.
        clerk().click("按钮_查询全部");
        EXPECT_EQ(listedNumbers().size(), 4u);
    });
}

} // namespace
