// 换台 on either engine: the whole program on fake desktops, one or two counters at the same
// tables.

#include "postgres/counter.h"
#include "store/both_engines.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// The messages the program shows for a 换台 outcome, compared verbatim with the counter's last
// message.
constexpr char kMoved[] = "换台成功！";
constexpr char kTableTaken[] = "您要换的台号已开或未结账，请更换台号！";
constexpr char kOrderClosed[] = "此单已结账或已删除，不能再修改！";

class TableMovesTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Answers the counter's next 换台 dialog with `answer`, which sees its choices; the other
    // modal windows stay the program's.
    static void answerMove(
        Counter& counter,
        const std::function<void(ScreenDriver dialog, std::vector<std::string> choices)>& answer) {
        auto previous = counter.desktop.onModal;
        // The previous handler is captured by value, so modal windows other than the move dialog,
        // such as message boxes, go where they went before.
        counter.desktop.onModal = [&counter, previous, answer](ui::Window& window) {
            if (&window != &counter.app.moveTableDialog) return previous(window);
            // The handler removes itself before answering, so it answers only one dialog, and
            // message boxes raised by 确定 reach the previous handler.
            counter.desktop.onModal = previous;
            std::vector<std::string> choices;
            const ui::ComboBox& to = window.comboBox("组合框_新台号");
            for (int item = 0; item < to.itemCount(); ++item)
                choices.push_back(to.itemText(item));
            answer(ScreenDriver(window), choices);
        };
    }
    static void moveTo(Counter& counter, const std::string& table) {
        // The answer captures `table` by reference, so it relies on the dialog opening during the
        // click below, while `table` is still alive.
        answerMove(counter, [&](ScreenDriver dialog, const std::vector<std::string>&) {
            dialog.pick("组合框_新台号", table);
            dialog.click("按钮_确定");
        });
        counter.order().click("按钮_换台");
    }
    // Opens the table at a second of its own: an order's number is the moment it was opened.
    static void openAt(Counter& counter, const std::string& table, int second) {
        // The clock is set before opening, so orders opened at distinct seconds get distinct
        // numbers.
        counter.desktop.fakeClock.set({2022, 10, 28, 14, 5, second});
        counter.openTable(table);
        EXPECT_EQ(counter.lastMessage(), "开台成功！") << table;
    }
    // Reads through the test's own connection, so it sees what any counter committed.
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }
    // Counters share `data`'s setting and folder, and therefore one store.
    Counter counter() const { return Counter(data.setting(), data.folder()); }

    testing_support::EngineData data{GetParam()};
};

TEST_P(TableMovesTest, TheOrderMovesWholeToAFreeTableAndItsOldTableIsFree) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openAt(bar, "大厅01", 1);
        bar.addDish("凉菜", "拍黄瓜/12元");
        openAt(bar, "大厅03", 2);
        // Opening 大厅03 made it current, so the test switches back to move the order on 大厅01.
        bar.switchTo("大厅01");
        const std::string number = bar.caption("标签_单号");
        // The number, time, guests and total are captured before the move, so the comparison after
        // it shows that the move changed only the table.
        const std::string before =
            stored("SELECT 单号 || 时间 || 人数 || 金额 FROM 流水 WHERE 单号 = '" + number + "'");

        std::vector<std::string> offered;
        answerMove(bar, [&](ScreenDriver dialog, std::vector<std::string> choices) {
            offered = std::move(choices);
            EXPECT_EQ(bar.app.moveTableDialog.label("标签_原台号").caption(), "大厅01");
            dialog.pick("组合框_新台号", "大厅05");
            dialog.click("按钮_确定");
        });
        bar.order().click("按钮_换台");
        EXPECT_EQ(bar.lastMessage(), kMoved);
        // The open tables, the order's own table and 大厅03, must both be left out of the choices.
        EXPECT_EQ(std::count(offered.begin(), offered.end(), "大厅01") +
                      std::count(offered.begin(), offered.end(), "大厅03"),
                  0)
            << "only free tables are offered";
        EXPECT_NE(std::find(offered.begin(), offered.end(), "大厅05"), offered.end());

        EXPECT_EQ(stored("SELECT 台号 FROM 流水 WHERE 单号 = '" + number + "'"), "大厅05");
        EXPECT_EQ(
            stored("SELECT 单号 || 时间 || 人数 || 金额 FROM 流水 WHERE 单号 = '" + number + "'"),
            before)
            << "its number, time, guests and total stay";
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细 WHERE 单号 = '" + number + "'"), "1");
        EXPECT_EQ(bar.caption("标签_当前操作"), "大厅05");
        // The moved order appears as 大厅05 in the place 大厅01 held in the list.
        EXPECT_EQ(bar.openTables(), (std::vector<std::string>{"大厅05", "大厅03"}));
        EXPECT_EQ(bar.shownLines(), std::vector<std::string>{"拍黄瓜×1"});

        // openAt checks that 开台成功！ is shown, so this proves 大厅01 can be opened again.
        openAt(bar, "大厅01", 3); // the old table is free again
    });
}

TEST_P(TableMovesTest, NothingMovesWithoutAnOrderOrAChoiceOrAFreeTable) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        bar.order().click("按钮_换台");
        EXPECT_EQ(bar.lastMessage(), "请选择要操作的台号！");

        bar.openTable("大厅01");
        const std::string number = bar.caption("标签_单号");
        answerMove(bar, [](ScreenDriver dialog, const std::vector<std::string>&) {
            // 确定 with nothing picked leaves the dialog open with a warning, so 取消 then closes it
            // and the warning stays the last message.
            dialog.click("按钮_确定"); // nothing picked
            dialog.click("按钮_取消");
        });
        bar.order().click("按钮_换台");
        EXPECT_EQ(bar.lastMessage(), "请选择要换到的台号！");
        EXPECT_EQ(stored("SELECT 台号 FROM 流水 WHERE 单号 = '" + number + "'"), "大厅01");

        // Every other table taken.
        ASSERT_TRUE(data.runElsewhere(
            "INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) SELECT '1' || 餐台, 餐台, 1, 0, 0 "
            "FROM 餐台 WHERE 餐台 <> '大厅01'"));
        bar.order().click("按钮_换台");
        EXPECT_EQ(bar.lastMessage(), "没有空闲的餐台，不能换台！");
    });
}

// The dialog was filled, then another counter took the table or settled the order: the move is
// looked at again inside its transaction and refused.
TEST_P(TableMovesTest, ATableTakenOrAnOrderSettledMeanwhileIsRefused) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        bar.openTable("大厅01");
        const std::string number = bar.caption("标签_单号");
        answerMove(bar, [&](ScreenDriver dialog, const std::vector<std::string>&) {
            dialog.pick("组合框_新台号", "大厅05");
            // The order on 大厅05 is inserted after the pick and before 确定, so the dialog offered
            // 大厅05 as free and only a check made again at the move can refuse it.
            ASSERT_TRUE(data.runElsewhere(
                "INSERT INTO 流水 (单号, 台号, 人数, 金额, 状态) VALUES ('1', '大厅05', 1, 0, 0)"));
            dialog.click("按钮_确定");
        });
        bar.order().click("按钮_换台");
        EXPECT_EQ(bar.lastMessage(), kTableTaken);
        EXPECT_EQ(stored("SELECT 台号 FROM 流水 WHERE 单号 = '" + number + "'"), "大厅01");
        // After the refusal the screen reloads and lists 大厅05, which was opened elsewhere.
        EXPECT_EQ(bar.openTables(), (std::vector<std::string>{"大厅01", "大厅05"}))
            << "the screen lists the table the other counter opened";

        answerMove(bar, [&](ScreenDriver dialog, const std::vector<std::string>&) {
            dialog.pick("组合框_新台号", "大厅06");
            // The order itself is settled after the pick, and the move to 大厅06 must then leave no
            // order there.
            ASSERT_TRUE(
                data.runElsewhere("UPDATE 流水 SET 状态 = 1 WHERE 单号 = '" + number + "'"));
            dialog.click("按钮_确定");
        });
        bar.order().click("按钮_换台");
        EXPECT_EQ(bar.lastMessage(), kOrderClosed);
        EXPECT_EQ(stored("SELECT 台号 FROM 流水 WHERE 单号 = '" + number + "'"), "大厅01");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 台号 = '大厅06'"), "0");
    });
}

// Two counters offer the same free table; the first to move there gets it.
TEST_P(TableMovesTest, OfTwoMovesToOneFreeTableOneGetsIt) {
    Counter bar = counter();
    Counter hall = counter();
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            hall.openOrderScreen();
            openAt(bar, "大厅01", 1);
            openAt(hall, "大厅02", 2);
            // Hall's dialog is already open with 大厅05 offered when bar, inside it, moves to 大厅05,
            // so hall confirms a choice that is no longer free.
            answerMove(hall, [&](ScreenDriver dialog, const std::vector<std::string>& choices) {
                ASSERT_NE(std::find(choices.begin(), choices.end(), "大厅05"), choices.end());
                // moveTo installs its answer on bar's own desktop, so it does not disturb hall's
                // dialog, which is still being answered.
                moveTo(bar, "大厅05");
                EXPECT_EQ(bar.lastMessage(), kMoved);
                dialog.pick("组合框_新台号", "大厅05");
                dialog.click("按钮_确定");
            });
            hall.order().click("按钮_换台");
            EXPECT_EQ(hall.lastMessage(), kTableTaken);
        });
    });
    // These queries run after both counters have finished; exactly one open order on 大厅05 and one
    // still on 大厅02 show that hall's refused move left its order in place.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 台号 = '大厅05' AND 状态 = 0"), "1");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 台号 = '大厅02' AND 状态 = 0"), "1");
}

// One counter moves the order while another, still showing it at its old table, changes its
// lines: the changes land in the moved order, none is lost and the total is the lines' sum.
TEST_P(TableMovesTest, LinesChangedByAnotherCounterDuringAMoveStayWithTheOrder) {
    Counter bar = counter();
    Counter hall = counter();
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            openAt(bar, "大厅01", 1);
            bar.addDish("凉菜", "拍黄瓜/12元");
            hall.openOrderScreen();
            hall.switchTo("大厅01");
            answerMove(bar, [&](ScreenDriver dialog, const std::vector<std::string>&) {
                // The other counter adds a dish while the dialog is open, then raises it after.
                hall.addDish("酒水", "青岛啤酒/8元");
                dialog.pick("组合框_新台号", "大厅05");
                dialog.click("按钮_确定");
            });
            bar.order().click("按钮_换台");
            EXPECT_EQ(bar.lastMessage(), kMoved);
            hall.changeQuantity("青岛啤酒", "按钮_数量加");
            // After the move, hall's change to its shown order is accepted without a message,
            // because the order keeps its number.
            EXPECT_EQ(hall.lastMessage(), "");
        });
    });
    // Only one order exists, and its total 12 + 2×8 = 28 includes both of hall's changes.
    EXPECT_EQ(stored("SELECT 台号 || ' ' || 金额 FROM 流水"), "大厅05 28");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细"), "2");
    EXPECT_EQ(stored("SELECT 数量 FROM 明细 WHERE 菜品 = '青岛啤酒'"), "2");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TableMovesTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
