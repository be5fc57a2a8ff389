/*
 * Tests dayclose::computeDay, closeDay and listCloses on rows written straight into 流水 (orders),
 * 结账记录 (settlements), 删除记录 (deletions) and 日结 (closes). A page runs from the end of the last
 * close, exclusive, to the moment given, inclusive. Settled bills are placed by their settlement
 * moment, orders settled without a settlement row by their number, and deletions by their moment.
 * The tests trace where each row lands, how the drawer's cash is expected, how Z numbers follow,
 * and what an overflowing sum does.
 */
#include "app/app_fixture.h"
#include "dayclose/day_figures.h"

#include <limits>
#include <string>

namespace {

using dayclose::closeDay;
using dayclose::computeDay;

class DayFiguresTest : public testing_support::AppTest {
protected:
    // closeDay records the current user as the closer, which listCloses reads back as 管理员.
    DayFiguresTest() { app.currentUser.name = "管理员"; }

    void order(const std::string& number, int guests, std::int64_t amount, int state) {
        executeSql("INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) VALUES ('" + number +
                   "', '大厅01', " + std::to_string(guests) + ", " + std::to_string(amount) + ", " +
                   std::to_string(state) + ")");
    }
    // closedBy: the Z number of the close that counted it, "NULL" while none has.
    void settlement(const std::string& number, const std::string& moment, std::int64_t due,
                    std::int64_t received, const std::string& way,
                    const std::string& closedBy = "NULL") {
        // 找零 is received minus due, so due 80 and received 100 give 20. closedBy goes in unquoted,
        // so "NULL" is SQL null and "1" is the close's number.
        executeSql("INSERT INTO 结账记录 (单号, 结账时间, 应收, 实收, 找零, 付款方式, 操作员, "
                   "日结序号) VALUES ('" +
                   number + "', '" + moment + "', " + std::to_string(due) + ", " +
                   std::to_string(received) + ", " + std::to_string(received - due) + ", '" + way +
                   "', '管理员', " + closedBy + ")");
    }
    // An order settled at the moment, with its settlement.
    void bill(const std::string& number, const std::string& moment, int guests, std::int64_t due,
              std::int64_t received, const std::string& way, const std::string& closedBy = "NULL") {
        // State 1 is a settled order; state 0 is one still at its table, counted under openOrders.
        order(number, guests, due, 1);
        settlement(number, moment, due, received, way, closedBy);
    }
};

// The evening of the 27th was closed at 23:00 with 200 元 left in the drawer; the night goes on
// past midnight and is closed at 01:00.
TEST_F(DayFiguresTest, APageAddsUpExactlyToTheOrdersOfItsPeriodAcrossMidnight) {
    // Z1 ended at 23:00 leaving 200, which becomes this page's start and its opening float.
    executeSql("INSERT INTO 日结 (序号, 结束, 下次备用金) VALUES (1, '2022-10-27 23:00:00', 200)");
    // Settled before 23:00 and already carrying close 1, so it belongs to Z1's page.
    bill("20221027200000", "2022-10-27 22:59:59", 3, 500, 500, "现金", "1"); // the last close's
    bill("20221027213000", "2022-10-27 23:30:00", 2, 80, 100, "现金");
    bill("20221027224500", "2022-10-28 00:30:00", 4, 120, 120, "微信");
    bill("20221028000500", "2022-10-28 01:00:00", 1, 50, 50, "支付宝");
    // With no settlement row, orders are placed by their number: 20221028001500 is after 23:00 and
    // counts at index 5, while 20221027220000 is before it and does not. The bill 20221027213000
    // counts by its 23:30 settlement.
    order("20221028001500", 6, 30, 1);  // settled by an older program: 未记录
    order("20221027220000", 2, 999, 1); // older program, opened before the last close
    order("20221028004000", 3, 60, 0);  // still at its table
    // A settlement whose order is gone is no bill and adds no cash. Only the deletion after 23:00
    // with no close counts; the one at 21:00 belongs to close 1.
    settlement("20221027230000", "2022-10-28 00:20:00", 45, 45, "现金"); // its order deleted
    executeSql(
        "INSERT INTO 删除记录 (删除时间, 单号, 金额, 日结序号) VALUES ('2022-10-28 00:40:00', "
        "'20221027230000', 45, NULL), ('2022-10-27 21:00:00', '20221027180000', 10, 1)");

    const auto computed = computeDay(app, "2022-10-28 01:00:00");
    ASSERT_TRUE(computed.figures) << computed.failure;
    const dayclose::DayFigures& day = *computed.figures;
    EXPECT_EQ(day.from, "2022-10-27 23:00:00");
    EXPECT_EQ(day.bills, 4);
    EXPECT_EQ(day.guests, 2 + 4 + 1 + 6);
    EXPECT_EQ(day.due, 80 + 120 + 50 + 30);
    // Index 3 is 银行卡, as the Z-number test shows, and index 5 holds unrecorded orders.
    EXPECT_EQ(day.dueByWay, (std::array<std::int64_t, 6>{80, 120, 50, 0, 0, 30}));
    EXPECT_EQ(day.firstOrder, "20221027213000");
    EXPECT_EQ(day.lastOrder, "20221028001500");
    EXPECT_EQ(day.cashReceived, 100);
    EXPECT_EQ(day.cashChange, 20);
    EXPECT_EQ(day.openingFloat, 200);
    // Opening float plus cash received less change: 200 + 100 - 20 = 280.
    EXPECT_EQ(day.expectedCash, 200 + 100 - 20);
    EXPECT_EQ(day.openOrders, 1);
    EXPECT_EQ(day.openAmount, 60);
    EXPECT_EQ(day.deletedOrders, 1);
    EXPECT_EQ(day.deletedAmount, 45);
}

// Due sums to the int64 maximum plus 1. computeDay refuses with a failure text, and closeDay
// stores nothing beyond the close inserted here.
TEST_F(DayFiguresTest, SumsBeyond64BitsAreRefusedInsteadOfWrapped) {
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    executeSql("INSERT INTO 日结 (序号, 结束) VALUES (1, '2022-10-27 23:00:00')");
    bill("20221028100000", "2022-10-28 10:00:00", 1, most, most, "微信");
    bill("20221028110000", "2022-10-28 11:00:00", 1, 1, 1, "微信");
    const auto computed = computeDay(app, "2022-10-28 23:00:00");
    EXPECT_FALSE(computed.figures);
    EXPECT_EQ(computed.failure, "金额超出范围");
    EXPECT_FALSE(closeDay(app, "2022-10-28 23:00:00", 0, 0).close);
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 日结"), "1");
}

TEST_F(DayFiguresTest, ZNumbersFollowWithoutAGapEvenWhenACloseFails) {
    bill("20221028100000", "2022-10-28 10:00:00", 2, 80, 100, "现金");
    // With no earlier close the float is 0, so expected cash is 100 - 20 = 80. Counted 150 gives a
    // difference of 70.
    const auto first = closeDay(app, "2022-10-28 22:00:00", 150, 100);
    ASSERT_TRUE(first.close) << first.failure;
    EXPECT_EQ(first.close->number, 1);
    EXPECT_EQ(first.close->figures.expectedCash, 80);
    EXPECT_EQ(first.close->difference, 70);

    // The trigger aborts the insert into 日结, so this close fails without using up number 2.
    executeSql("CREATE TRIGGER refuse BEFORE INSERT ON 日结 BEGIN "
               "SELECT RAISE(ABORT, 'the disk refuses'); END");
    bill("20221029100000", "2022-10-29 10:00:00", 2, 40, 40, "银行卡");
    EXPECT_FALSE(closeDay(app, "2022-10-29 22:00:00", 100, 100).close);
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 日结"), "1");

    executeSql("DROP TRIGGER refuse");
    // Number 2 follows with no gap, starting at Z1's end and opening with Z1's next float of 100.
    const auto second = closeDay(app, "2022-10-29 22:30:00", 100, 100);
    ASSERT_TRUE(second.close) << second.failure;
    EXPECT_EQ(second.close->number, 2);
    EXPECT_EQ(second.close->figures.from, "2022-10-28 22:00:00");
    EXPECT_EQ(second.close->figures.openingFloat, 100);
    EXPECT_EQ(second.close->figures.bills, 1);
    EXPECT_EQ(second.close->figures.dueByWay[3], 40);

    // listCloses returns the newest close first.
    const auto listed = dayclose::listCloses(app);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].number, 2);
    EXPECT_EQ((*listed)[0].closedBy, "管理员");
    EXPECT_EQ((*listed)[0].figures.dueByWay, second.close->figures.dueByWay);
    EXPECT_EQ((*listed)[1].difference, 70);
    EXPECT_EQ((*listed)[1].countedCash, 150);
    EXPECT_EQ((*listed)[1].nextFloat, 100);
    EXPECT_EQ((*listed)[1].figures.lastOrder, "20221028100000");
}

// Moments are whole seconds: a bill settled and an order deleted in the second of a close, but
// after it, are on the next page. Every bill is on exactly one page, and so is its cash.
TEST_F(DayFiguresTest, WhatIsSettledOrDeletedInTheSecondOfACloseAfterItIsOnTheNextPage) {
    bill("20221028100000", "2022-10-28 21:59:59", 2, 80, 100, "现金");
    const auto first = closeDay(app, "2022-10-28 22:00:00", 80, 50);
    ASSERT_TRUE(first.close) << first.failure;
    EXPECT_EQ(first.close->figures.bills, 1);

    // Settled and deleted in the same second as the first close's end, so they fall on the second
    // page.
    bill("20221028110000", "2022-10-28 22:00:00", 3, 40, 50, "现金");
    bill("20221028120000", "2022-10-28 22:00:00", 1, 25, 25, "微信");
    executeSql("INSERT INTO 删除记录 (删除时间, 单号, 金额) VALUES "
               "('2022-10-28 22:00:00', '20221028090000', 12)");
    const auto second = closeDay(app, "2022-10-28 22:00:01", 90, 0);
    ASSERT_TRUE(second.close) << second.failure;
    const dayclose::DayFigures& day = second.close->figures;
    EXPECT_EQ(day.bills, 2);
    EXPECT_EQ(day.due, 65);
    EXPECT_EQ(day.cashReceived, 50);
    EXPECT_EQ(day.cashChange, 10);
    // Z1 left 50 as the float: 50 + 50 received - 10 change = 90.
    EXPECT_EQ(day.expectedCash, 50 + 50 - 10);
    EXPECT_EQ(day.deletedOrders, 1);
    EXPECT_EQ(day.deletedAmount, 12);

    // A close at the same moment finds nothing after the second's end. The three pages sum to the
    // three bills, and every settlement carries a close number.
    const auto third = closeDay(app, "2022-10-28 22:00:01", 0, 0);
    ASSERT_TRUE(third.close) << third.failure;
    EXPECT_EQ(third.close->figures.bills, 0);
    EXPECT_EQ(third.close->figures.deletedOrders, 0);
    EXPECT_EQ(querySql("SELECT SUM(单数) FROM 日结"), "3");
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 结账记录 WHERE 日结序号 IS NULL"), "0");
}

TEST_F(DayFiguresTest, TheFirstCloseCountsUnrecordedOrdersFromTheDayOfTheFirstSettlement) {
    // Before the day of the first settlement, so the first page, whose start is empty, leaves it
    // out.
    order("20221027120000", 2, 300, 1); // history before payments were recorded
    // Same day as the first settlement, so it counts as unrecorded at index 5, making 2 bills.
    order("20221028090000", 2, 30, 1);  // the same morning, by an older program
    bill("20221028100000", "2022-10-28 10:00:00", 2, 80, 80, "现金");
    const auto computed = computeDay(app, "2022-10-28 22:00:00");
    ASSERT_TRUE(computed.figures);
    EXPECT_EQ(computed.figures->from, "");
    EXPECT_EQ(computed.figures->bills, 2);
    EXPECT_EQ(computed.figures->dueByWay[5], 30);
}

} // namespace
