// 拆单 on either engine: the whole program on fake desktops, one or two counters at the same
// order.

#include "postgres/counter.h"
#include "store/both_engines.h"
#include "support/date_time.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

constexpr char kSplit[] = "拆单成功！";
constexpr char kOrderChanged[] = "此单已有变动，请重新拆单！";
constexpr char kTableTaken[] = "您要拆到的台号已开或未结账，请更换台号！";
constexpr char kOrderClosed[] = "此单已结账或已删除，不能再修改！";

// Every open or settled order whose total is not the sum of its lines, as "单号:金额".
constexpr char kTotalsOffTheirLines[] =
    "SELECT COUNT(*) FROM 流水 f WHERE f.金额 <> "
    "(SELECT COALESCE(SUM(m.金额), 0) FROM 明细 m WHERE m.单号 = f.单号)";
// Lines whose amount is not 单价 × 数量, and dishes listed twice in one order.
constexpr char kLinesOff[] = "SELECT COUNT(*) FROM 明细 WHERE 金额 <> 单价 * 数量";
constexpr char kDishesTwice[] =
    "SELECT COUNT(*) FROM (SELECT 单号, 菜品 FROM 明细 GROUP BY 单号, 菜品 HAVING COUNT(*) > 1) t";

class OrderSplitTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Answers the counter's next 拆单 dialog with `answer`; the other modal windows stay the
    // program's.
    static void answerSplit(Counter& counter,
                            const std::function<void(ScreenDriver dialog)>& answer) {
        auto previous = counter.desktop.onModal;
        counter.desktop.onModal = [&counter, previous, answer](ui::Window& window) {
            if (&window != &counter.app.splitOrderDialog) return previous(window);
            counter.desktop.onModal = previous;
            answer(ScreenDriver(window));
            if (window.isOpen()) ScreenDriver(window).click("按钮_取消");
        };
    }
    static int rowOf(Counter& counter, const std::string& dish) {
        const ui::ListView& list = counter.app.splitOrderDialog.listView("超级列表框_拆单");
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.cellText(row, 0) == dish) return row;
        }
        ADD_FAILURE() << "no line " << dish;
        return 0;
    }
    // Chooses how many of the dish go, typed; "all" presses 全部.
    static void choose(Counter& counter, ScreenDriver dialog, const std::string& dish,
                       const std::string& count) {
        dialog.clickRow("超级列表框_拆单", rowOf(counter, dish));
        if (count == "all")
            dialog.click("按钮_全部");
        else
            dialog.retype("编辑框_拆出数量", count);
    }
    static std::string moving(Counter& counter, const std::string& dish) {
        return counter.app.splitOrderDialog.listView("超级列表框_拆单")
            .cellText(rowOf(counter, dish), 3);
    }
    // The split is made at a second of its own: the new order's number is the moment it is made.
    static void splitAt(Counter& counter, int second,
                        const std::vector<std::pair<std::string, std::string>>& counts,
                        const std::string& to = {}) {
        counter.desktop.fakeClock.set({2022, 10, 28, 14, 5, second});
        answerSplit(counter, [&](ScreenDriver dialog) {
            for (const auto& [dish, count] : counts)
                choose(counter, dialog, dish, count);
            if (!to.empty()) dialog.pick("组合框_新台号", to);
            dialog.click("按钮_确定");
        });
        counter.order().click("按钮_拆单");
    }
    static void openAt(Counter& counter, const std::string& table, int second) {
        counter.desktop.fakeClock.set({2022, 10, 28, 14, 5, second});
        counter.openTable(table);
        EXPECT_EQ(counter.lastMessage(), "开台成功！") << table;
    }
    static void raise(Counter& counter, const std::string& dish, int times) {
        for (int time = 0; time < times; ++time)
            counter.changeQuantity(dish, "按钮_数量加");
    }
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }
    // The rows of a query, one value each, joined by ",".
    std::string rowsOf(const std::string& select, const std::string& orderBy) const {
        std::string rows;
        for (int row = 0;; ++row) {
            const std::string value =
                stored(select + " ORDER BY " + orderBy + " LIMIT 1 OFFSET " + std::to_string(row));
            if (value.empty()) return rows;
            rows += (row > 0 ? "," : "") + value;
        }
    }
    // The order's lines as "菜品×数量=金额", in the order they were added.
    std::string linesOf(const std::string& number) const {
        return rowsOf("SELECT 菜品 || '×' || 数量 || '=' || 金额 FROM 明细 WHERE 单号 = '" +
                          number + "'",
                      "rowid");
    }
    std::string sentOf(const std::string& number) const {
        return rowsOf("SELECT 菜品 || '×' || 已送数量 FROM 送厨记录 WHERE 单号 = '" + number + "'",
                      "rowid");
    }
    std::string newNumber() const { return stored("SELECT MAX(新单号) FROM 拆单记录"); }
    void expectSumsHold() const {
        EXPECT_EQ(stored(kTotalsOffTheirLines), "0");
        EXPECT_EQ(stored(kLinesOff), "0");
        EXPECT_EQ(stored(kDishesTwice), "0");
    }
    Counter counter() const { return Counter(data.setting(), data.folder()); }

    testing_support::EngineData data{GetParam()};
};

// Whole lines and parts of lines go to a new order on a free table; what the kitchen has had
// follows the dishes, so that neither order's next 送厨 prints a dish twice or misses one.
TEST_P(OrderSplitTest, LinesAndPartsOfLinesGoToANewOrderOnAFreeTable) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openAt(bar, "大厅01", 1);
        const std::string number = bar.caption("标签_单号");
        bar.addDish("热菜", "红烧肉/48元");
        raise(bar, "红烧肉", 2);
        bar.addDish("凉菜", "拍黄瓜/12元");
        bar.addDish("主食", "米饭/2元");
        raise(bar, "米饭", 3);
        // The kitchen has had 3 红烧肉 and 1 拍黄瓜; a 4th 红烧肉 is ordered since.
        ASSERT_TRUE(data.runElsewhere(
            "INSERT INTO 送厨记录 (单号, 菜品, 分类, 已送数量) VALUES ('" + number +
            "', '红烧肉', '热菜', 3), ('" + number + "', '拍黄瓜', '凉菜', 1)"));
        raise(bar, "红烧肉", 1);

        splitAt(bar, 2, {{"红烧肉", "2"}, {"拍黄瓜", "all"}}, "大厅05");
        EXPECT_EQ(bar.lastMessage(), kSplit);

        const std::string split = newNumber();
        EXPECT_EQ(split.size(), 14u);
        EXPECT_NE(split, number);
        EXPECT_EQ(split, "20221028140502");
        EXPECT_EQ(linesOf(number), "红烧肉×2=96,米饭×4=8");
        EXPECT_EQ(linesOf(split), "拍黄瓜×1=12,红烧肉×2=96") << "a whole line keeps its row";
        EXPECT_EQ(stored("SELECT 金额 FROM 流水 WHERE 单号 = '" + number + "'"), "104");
        EXPECT_EQ(stored("SELECT 台号 || '/' || 人数 || '/' || 金额 || '/' || 状态 || '/' || 操作 "
                         "FROM 流水 WHERE 单号 = '" +
                         split + "'"),
                  "大厅05/1/108/0/管理员");
        EXPECT_EQ(stored("SELECT 时间 FROM 流水 WHERE 单号 = '" + split + "'"),
                  support::DateTimeText(support::toDateTime({2022, 10, 28, 14, 5, 2})));
        EXPECT_EQ(stored("SELECT 分类 FROM 明细 WHERE 单号 = '" + split + "' AND 菜品 = '红烧肉'"),
                  "热菜");
        EXPECT_EQ(stored("SELECT 拆单时间 || '/' || 操作员 || '/' || 单号 || '/' || 台号 || '/' || "
                         "新单号 || '/' || 新台号 FROM 拆单记录"),
                  "2022-10-28 14:05:02/管理员/" + number + "/大厅01/" + split + "/大厅05");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 拆单记录"), "1");
        // 2 of the 3 sent 红烧肉 stay; the 3rd went with the new order, whose other one is new.
        EXPECT_EQ(sentOf(number), "红烧肉×2");
        EXPECT_EQ(sentOf(split), "拍黄瓜×1,红烧肉×1");
        expectSumsHold();

        // The screen stays on the old order, as stored; both tables are listed.
        EXPECT_EQ(bar.caption("标签_单号"), number);
        EXPECT_EQ(bar.caption("标签_当前操作"), "大厅01");
        EXPECT_EQ(bar.shownLines(), (std::vector<std::string>{"红烧肉×2", "米饭×4"}));
        EXPECT_EQ(bar.caption("标签_总金额"), "104");
        EXPECT_EQ(bar.openTables(), (std::vector<std::string>{"大厅01", "大厅05"}));
        bar.switchTo("大厅05");
        EXPECT_EQ(bar.caption("标签_单号"), split);
        EXPECT_EQ(bar.caption("标签_人数"), "1");
        EXPECT_EQ(bar.shownLines(), (std::vector<std::string>{"拍黄瓜×1", "红烧肉×2"}));
    });
}

// Split to its own table, a table holds two open orders; each is reached by its own item.
TEST_P(OrderSplitTest, BothOrdersOfOneTableAreReachedBySwitching) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        openAt(bar, "大厅01", 1);
        const std::string number = bar.caption("标签_单号");
        bar.addDish("热菜", "红烧肉/48元");
        bar.addDish("凉菜", "拍黄瓜/12元");
        openAt(bar, "大厅03", 2);
        bar.switchTo("大厅01");

        splitAt(bar, 3, {{"拍黄瓜", "1"}}); // the table offered first: its own
        EXPECT_EQ(bar.lastMessage(), kSplit);
        const std::string split = newNumber();
        EXPECT_EQ(stored("SELECT 台号 FROM 流水 WHERE 单号 = '" + split + "'"), "大厅01");
        EXPECT_EQ(bar.openTables(), (std::vector<std::string>{"大厅01", "大厅03", "大厅01"}));
        EXPECT_EQ(bar.app.orderScreen.comboBox("组合框_切换").selection(), 0)
            << "the item of the order shown";

        bar.order().pick("组合框_切换", 2);
        bar.order().click("按钮_切换");
        EXPECT_EQ(bar.caption("标签_单号"), split);
        EXPECT_EQ(bar.shownLines(), std::vector<std::string>{"拍黄瓜×1"});
        bar.order().pick("组合框_切换", 0);
        bar.order().click("按钮_切换");
        EXPECT_EQ(bar.caption("标签_单号"), number);
        EXPECT_EQ(bar.shownLines(), std::vector<std::string>{"红烧肉×1"});

        // A split of the second order keeps the screen on it, and its item chosen.
        bar.order().pick("组合框_切换", 2);
        bar.order().click("按钮_切换");
        bar.addDish("主食", "米饭/2元");
        splitAt(bar, 4, {{"米饭", "1"}}, "大厅06");
        EXPECT_EQ(bar.lastMessage(), kSplit);
        EXPECT_EQ(bar.caption("标签_单号"), split);
        EXPECT_EQ(bar.app.orderScreen.comboBox("组合框_切换").selection(), 2);

        bar.openTable("大厅01");
        EXPECT_EQ(bar.lastMessage(), "您要开的台号已开或未结账，请更换台号！");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 台号 = '大厅01'"), "2");
        expectSumsHold();
    });
}

// The dialog refuses nothing, everything and numbers beyond a line; nothing is stored.
TEST_P(OrderSplitTest, TheDialogRefusesNothingEverythingAndWrongNumbers) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        bar.order().click("按钮_拆单");
        EXPECT_EQ(bar.lastMessage(), "请选择要操作的台号！");

        openAt(bar, "大厅01", 1);
        bar.addDish("热菜", "红烧肉/48元");
        raise(bar, "红烧肉", 1);
        bar.addDish("凉菜", "拍黄瓜/12元");
        openAt(bar, "大厅03", 2);
        bar.switchTo("大厅01");

        bar.desktop.fakeClock.set({2022, 10, 28, 14, 5, 3});
        answerSplit(bar, [&](ScreenDriver dialog) {
            ui::Window& window = bar.app.splitOrderDialog;
            EXPECT_EQ(window.label("标签_原台号").caption(), "大厅01");
            const ui::ListView& list = window.listView("超级列表框_拆单");
            ASSERT_EQ(list.rowCount(), 2);
            EXPECT_EQ(list.cellText(0, 0) + list.cellText(0, 1) + "/" + list.cellText(0, 2) + "/" +
                          list.cellText(0, 3),
                      "红烧肉48/2/0");
            const ui::ComboBox& to = window.comboBox("组合框_新台号");
            EXPECT_EQ(to.content(), "大厅01");
            ASSERT_GE(to.itemCount(), 2);
            EXPECT_EQ(to.itemText(1), "大厅02");
            for (int item = 1; item < to.itemCount(); ++item)
                EXPECT_NE(to.itemText(item), "大厅03") << "a table with an open order";

            dialog.click("按钮_全部");
            EXPECT_EQ(bar.lastMessage(), "请在列表内选中要拆出的菜品！");
            dialog.click("按钮_确定");
            EXPECT_EQ(bar.lastMessage(), "请选择要拆出的菜品！");

            choose(bar, dialog, "红烧肉", "3");
            EXPECT_EQ(bar.lastMessage(), "拆出数量应为 0 到 2 之间的整数！");
            EXPECT_EQ(moving(bar, "红烧肉"), "0");
            choose(bar, dialog, "红烧肉", "-");
            EXPECT_EQ(moving(bar, "红烧肉"), "0");
            EXPECT_EQ(window.editBox("编辑框_拆出数量").content(), "");

            choose(bar, dialog, "红烧肉", "all");
            EXPECT_EQ(moving(bar, "红烧肉"), "2");
            choose(bar, dialog, "拍黄瓜", "all");
            dialog.click("按钮_确定");
            EXPECT_EQ(bar.lastMessage(), "不能拆出全部菜品，请用换台！");

            // Back to one of two 红烧肉: the box shows the chosen line's count.
            dialog.clickRow("超级列表框_拆单", rowOf(bar, "红烧肉"));
            EXPECT_EQ(window.editBox("编辑框_拆出数量").content(), "2");
            dialog.retype("编辑框_拆出数量", "1");
            EXPECT_EQ(moving(bar, "红烧肉"), "1");
            dialog.click("按钮_取消");
        });
        bar.order().click("按钮_拆单");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水"), "2");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 拆单记录"), "0");
        EXPECT_EQ(bar.shownLines(), (std::vector<std::string>{"红烧肉×2", "拍黄瓜×1"}));
    });
}

// The dialog was filled, then another counter lowered a line, took the table or settled the
// order: the split looks again inside its transaction and is refused, the screen following.
TEST_P(OrderSplitTest, ChangesByAnotherCounterMeanwhileAreRefused) {
    Counter bar = counter();
    Counter hall = counter();
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            openAt(bar, "大厅01", 1);
            const std::string number = bar.caption("标签_单号");
            bar.addDish("热菜", "红烧肉/48元");
            raise(bar, "红烧肉", 1);
            bar.addDish("凉菜", "拍黄瓜/12元");
            hall.openOrderScreen();
            hall.switchTo("大厅01");
            bar.desktop.fakeClock.set({2022, 10, 28, 14, 5, 3});

            answerSplit(bar, [&](ScreenDriver dialog) {
                choose(bar, dialog, "红烧肉", "2");
                hall.changeQuantity("红烧肉", "按钮_数量减");
                dialog.click("按钮_确定");
            });
            bar.order().click("按钮_拆单");
            EXPECT_EQ(bar.lastMessage(), kOrderChanged);
            EXPECT_EQ(bar.shownLines(), (std::vector<std::string>{"红烧肉×1", "拍黄瓜×1"}))
                << "the screen shows the order as stored";

            answerSplit(bar, [&](ScreenDriver dialog) {
                choose(bar, dialog, "拍黄瓜", "all");
                dialog.pick("组合框_新台号", "大厅05");
                openAt(hall, "大厅05", 2);
                dialog.click("按钮_确定");
            });
            bar.order().click("按钮_拆单");
            EXPECT_EQ(bar.lastMessage(), kTableTaken);
            EXPECT_EQ(bar.openTables(), (std::vector<std::string>{"大厅01", "大厅05"}));

            // A payment taken toward the bill at the checkout meanwhile.
            answerSplit(bar, [&](ScreenDriver dialog) {
                choose(bar, dialog, "拍黄瓜", "all");
                ASSERT_TRUE(data.runElsewhere("INSERT INTO 付款记录 (单号, 付款方式, 金额, 实收) "
                                              "VALUES ('" +
                                              number + "', '微信', 10, 10)"));
                dialog.click("按钮_确定");
            });
            bar.order().click("按钮_拆单");
            EXPECT_EQ(bar.lastMessage(), "此单已开始付款，不能拆单！");
            ASSERT_TRUE(data.runElsewhere("DELETE FROM 付款记录"));

            answerSplit(bar, [&](ScreenDriver dialog) {
                choose(bar, dialog, "拍黄瓜", "all");
                ASSERT_TRUE(
                    data.runElsewhere("UPDATE 流水 SET 状态 = 1 WHERE 单号 = '" + number + "'"));
                dialog.click("按钮_确定");
            });
            bar.order().click("按钮_拆单");
            EXPECT_EQ(bar.lastMessage(), kOrderClosed);
            EXPECT_EQ(bar.caption("标签_单号"), "") << "a settled order is current no more";

            EXPECT_EQ(stored("SELECT COUNT(*) FROM 拆单记录"), "0");
            EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水"), "2");
            EXPECT_EQ(linesOf(number), "红烧肉×1=48,拍黄瓜×1=12");
        });
    });
}

// Counter 1 splits while counter 2 raises quantities of the same order, before and after the
// split, on a screen that still shows the order as it was: no line is lost or counted twice.
TEST_P(OrderSplitTest, RaisesByAnotherCounterAroundASplitAreKept) {
    Counter bar = counter();
    Counter hall = counter();
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            openAt(bar, "大厅01", 1);
            const std::string number = bar.caption("标签_单号");
            bar.addDish("热菜", "红烧肉/48元");
            raise(bar, "红烧肉", 2);
            bar.addDish("凉菜", "拍黄瓜/12元");
            bar.addDish("主食", "米饭/2元");
            hall.openOrderScreen();
            hall.switchTo("大厅01");

            bar.desktop.fakeClock.set({2022, 10, 28, 14, 5, 2});
            answerSplit(bar, [&](ScreenDriver dialog) {
                choose(bar, dialog, "红烧肉", "2");
                choose(bar, dialog, "拍黄瓜", "all");
                raise(hall, "红烧肉", 1); // 4 now: 2 go, 2 stay
                raise(hall, "米饭", 1);
                dialog.click("按钮_确定");
            });
            bar.order().click("按钮_拆单");
            EXPECT_EQ(bar.lastMessage(), kSplit);
            const std::string split = newNumber();

            // The hall's screen still lists 拍黄瓜, which left; its raises go to the lines as
            // stored, and the one that left is not raised on the old order.
            raise(hall, "红烧肉", 1);
            raise(hall, "拍黄瓜", 1);
            EXPECT_EQ(linesOf(number), "红烧肉×3=144,米饭×2=4");
            EXPECT_EQ(linesOf(split), "拍黄瓜×1=12,红烧肉×2=96");
            EXPECT_EQ(stored("SELECT SUM(数量) FROM 明细 WHERE 菜品 = '红烧肉'"), "5");
            EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细 WHERE 菜品 = '拍黄瓜'"), "1");
            expectSumsHold();

            hall.switchTo("大厅01");
            EXPECT_EQ(hall.shownLines(), (std::vector<std::string>{"红烧肉×3", "米饭×2"}));
        });
    });
}

INSTANTIATE_TEST_SUITE_P(BothEngines, OrderSplitTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
