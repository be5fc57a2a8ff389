// 并台 on either engine: the whole program on fake desktops, one or two counters at the same
// tables.

#include "postgres/counter.h"
#include "printing/fake_printers.h"
#include "printing/printer_settings.h"
#include "printing/printing_binding.h"
#include "store/both_engines.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// The four messages the program shows for a 并台 outcome; the tests compare them verbatim with the
// counter's last message, so any change to the program's text must be made here too.
constexpr char kMerged[] = "并台成功！";
constexpr char kOrderClosed[] = "此单已结账或已删除，不能再修改！";
constexpr char kMergedClosed[] = "您要并入的台号已结账或已删除，请重新选择！";
constexpr char kPaymentsStarted[] = "此单已开始付款，不能并台！";

class TableMergeTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Answers the counter's next 并台 dialog with `answer`, which sees its choices; the other
    // modal windows stay the program's.
    static void answerMerge(
        Counter& counter,
        const std::function<void(ScreenDriver dialog, std::vector<std::string> choices)>& answer) {
        // The previous handler is captured by value, so every modal window that is not the merge
        // dialog, such as the message boxes, still goes to whatever the desktop did before.
        auto previous = counter.desktop.onModal;
        counter.desktop.onModal = [&counter, previous, answer](ui::Window& window) {
            if (&window != &counter.app.mergeTablesDialog) return previous(window);
            // The handler removes itself before `answer` runs, so it answers only one dialog, and
            // message boxes raised while answering (for example by clicking 确定) reach the previous
            // handler rather than this one.
            counter.desktop.onModal = previous;
            // The choices are read as the combo box holds them when the dialog opens, before
            // `answer` picks anything, so a test can check exactly what was offered.
            std::vector<std::string> choices;
            const ui::ComboBox& from = window.comboBox("组合框_并入台号");
            for (int item = 0; item < from.itemCount(); ++item)
                choices.push_back(from.itemText(item));
            answer(ScreenDriver(window), choices);
        };
    }
    // Merges the order of `table` into the counter's current order; `meanwhile` runs with the
    // dialog filled, before 确定.
    static void merge(Counter& counter, const std::string& table,
                      const std::function<void()>& meanwhile = {}) {
        // The answer captures `table` and `meanwhile` by reference, so it relies on the dialog
        // opening during the click below, while both are still alive.
        answerMerge(counter, [&](ScreenDriver dialog, const std::vector<std::string>&) {
            dialog.pick("组合框_并入台号", table);
            // This runs after the pick and before 确定, so the program has already listed its
            // choices and the test can change the store before the merge is confirmed.
            if (meanwhile) meanwhile();
            dialog.click("按钮_确定");
        });
        counter.order().click("按钮_并台");
    }
    // Opens the table at a second of its own: an order's number is the moment it was opened.
    static std::string openAt(Counter& counter, const std::string& table, int second) {
        // The fake clock is set before the table opens, so each call with a distinct second gives
        // a distinct order number; that second also stays the clock's time until the next call.
        counter.desktop.fakeClock.set({2022, 10, 28, 14, 5, second});
        counter.openTable(table);
        EXPECT_EQ(counter.lastMessage(), "开台成功！") << table;
        // The number is read from the screen after opening, so it is the number of the order just
        // opened and now current.
        return counter.caption("标签_单号");
    }
    // Queries run through the test's own store connection rather than through any counter, so they
    // see what was committed, whichever counter wrote it.
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }
    std::string linesOf(const std::string& number) const {
        // Each line becomes dish×quantity@price=amount, joined in the order the lines were added,
        // for example 红烧肉×2@48=96.
        return stored("SELECT " + concat("菜品 || '×' || 数量 || '@' || 单价 || '=' || 金额") +
                      " FROM 明细 WHERE 单号 = '" + number + "'");
    }
    // Every total the sum of its lines, and no line without its order.
    void expectTotalsAreTheirLines() const {
        // Counts orders whose 金额 differs from the sum of their 明细 amounts; COALESCE makes an order
        // with no lines match a total of 0.
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 o WHERE o.金额 <> "
                         "(SELECT COALESCE(SUM(d.金额), 0) FROM 明细 d WHERE d.单号 = o.单号)"),
                  "0");
        // Counts lines whose 单号 has no order in 流水, so a merge that deletes the merged order must
        // also move or delete all of its lines.
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细 d WHERE NOT EXISTS "
                         "(SELECT 1 FROM 流水 o WHERE o.单号 = d.单号)"),
                  "0");
    }
    // The rows joined in the order they were added, on either engine.
    std::string concat(const std::string& what) const {
        // SQLite's group_concat takes the separator as its second argument, while on PostgreSQL
        // string_agg needs an explicit ORDER BY rowid to keep the rows in the order they were
        // added.
        return GetParam() == store::Engine::Sqlite ? "group_concat(" + what + ", ',')"
                                                   : "string_agg(" + what + ", ',' ORDER BY rowid)";
    }
    // Every counter built here uses the same setting and folder as `data`, so two counters in one
    // test work on the same store.
    Counter counter() const { return Counter(data.setting(), data.folder()); }

    // The engine parameter selects the store, and the member is constructed for each test.
    testing_support::EngineData data{GetParam()};
};

// A: 红烧肉 at 48 and 拍黄瓜, sent. B: 红烧肉 at 50 (priced otherwise), two beers of which one
// was sent, and rice, for 3 guests.
TEST_P(TableMergeTest, TheMergedOrdersLinesGuestsAndKitchenRecordJoinTheCurrentOrder) {
    // Printing is bound only in this test, so only here do sends and merges produce printed
    // tickets that can be counted.
    testing_support::FakePrinters printers;
    Counter bar = counter();
    printing::bindPrinting(bar.app, printers.factory());
    bar.run([&] {
        // Each printer takes one category, so 凉菜 and 主食 dishes go to neither printer; this is why
        // 拍黄瓜 and 米饭 never raise a count below.
        for (const auto& [name, category] : {std::pair{"热菜厨房", "热菜"}, {"吧台", "酒水"}}) {
            printing::PrinterSetting printer;
            printer.name = name;
            printer.address = "10.0.0.7";
            printer.paperMillimetres = 58;
            printer.categories = {category};
            ASSERT_TRUE(printing::storePrinter(bar.app, printer));
        }
        bar.openOrderScreen();
        const std::string a = openAt(bar, "大厅01", 1);
        bar.addDish("热菜", "红烧肉/48元");
        bar.addDish("凉菜", "拍黄瓜/12元");
        // This send prints only 红烧肉, on 热菜厨房, because 拍黄瓜's category has no printer.
        bar.order().click("按钮_送厨");
        const std::string b = openAt(bar, "大厅02", 2);
        bar.addDish("热菜", "红烧肉/48元");
        bar.addDish("酒水", "青岛啤酒/8元");
        bar.order().click("按钮_送厨");
        // The second beer is added after the send, so B has 2 beers of which only 1 was sent.
        bar.changeQuantity("青岛啤酒", "按钮_数量加");
        bar.addDish("主食", "米饭/2元");
        // B's 红烧肉 is repriced to 50 and its total is set to match, 50 + 2×8 + 2 = 68, with 3
        // guests, so B's price can be told apart from A's after the merge.
        ASSERT_TRUE(data.runElsewhere("UPDATE 明细 SET 单价 = 50, 金额 = 50 WHERE 单号 = '" + b +
                                      "' AND 菜品 = '红烧肉';"
                                      "UPDATE 流水 SET 金额 = 68, 人数 = 3 WHERE 单号 = '" +
                                      b + "'"));
        // 热菜厨房 printed one ticket for each order's 红烧肉, and 吧台 printed only B's first beer.
        ASSERT_EQ(printers.printed["热菜厨房"].size(), 2u);
        ASSERT_EQ(printers.printed["吧台"].size(), 1u);

        // B's opening time is read before the merge, because the merge deletes B's 流水 row and the
        // 并台记录 row is expected to keep that time.
        const std::string opened = stored("SELECT 时间 FROM 流水 WHERE 单号 = '" + b + "'");
        bar.switchTo("大厅01");
        merge(bar, "大厅02");
        EXPECT_EQ(bar.lastMessage(), kMerged);

        // 红烧肉 1 + 1 at A's price 48 gives ×2=96, and B's other dishes keep their own prices, so
        // the total is 96 + 12 + 16 + 2 = 126.
        EXPECT_EQ(linesOf(a), "红烧肉×2@48=96,拍黄瓜×1@12=12,青岛啤酒×2@8=16,米饭×1@2=2")
            << "the same dish at the current order's price, another dish at its own";
        EXPECT_EQ(
            stored("SELECT 人数 || '/' || 金额 || '/' || 台号 FROM 流水 WHERE 单号 = '" + a + "'"),
            "5/126/大厅01");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 单号 = '" + b + "'"), "0");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细 WHERE 单号 = '" + b + "'"), "0");
        // The merge record keeps B's own figures, 3 guests and 68, and the merge time is 14:05:02
        // because the fake clock was last set when B was opened.
        EXPECT_EQ(
            stored("SELECT 操作员 || '/' || 单号 || '/' || 时间 || '/' || 台号 || '/' || 人数 "
                   "|| '/' || 金额 || '/' || 并入单号 || '/' || 并入台号 || '/' || 并台时间 "
                   "FROM 并台记录"),
            "管理员/" + b + "/" + opened + "/大厅02/3/68/" + a + "/大厅01/2022-10-28 14:05:02");
        // B's lines are archived at B's prices, with 红烧肉 still at 50, not as they were merged into
        // A.
        EXPECT_EQ(stored("SELECT " +
                         concat("单号 || 菜品 || '×' || 数量 || '@' || 单价 || '=' || 金额 || "
                                "分类 || 并台时间") +
                         " FROM 并台明细"),
                  b + "红烧肉×1@50=50热菜2022-10-28 14:05:02," + b +
                      "青岛啤酒×2@8=16酒水2022-10-28 14:05:02," + b +
                      "米饭×1@2=2主食2022-10-28 14:05:02");
        // The sent quantities move to A: 红烧肉 sent once on each order becomes ×2, and of the beers
        // only the one B sent counts; 米饭 was never sent, so it has no row.
        EXPECT_EQ(stored("SELECT " + concat("菜品 || '×' || 已送数量") +
                         " FROM 送厨记录 WHERE 单号 = '" + a + "'"),
                  "红烧肉×2,拍黄瓜×1,青岛啤酒×1");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 送厨记录 WHERE 单号 = '" + b + "'"), "0");
        expectTotalsAreTheirLines();

        EXPECT_EQ(bar.shownLines(),
                  (std::vector<std::string>{"红烧肉×2", "拍黄瓜×1", "青岛啤酒×2", "米饭×1"}));
        EXPECT_EQ(bar.caption("标签_人数"), "5");
        EXPECT_EQ(bar.caption("标签_总金额"), "126");
        EXPECT_EQ(bar.caption("标签_单号"), a);
        EXPECT_EQ(bar.openTables(), std::vector<std::string>{"大厅01"});

        // Both kitchens had dishes of B and hear of the merge; the next send has only the beer
        // B had not sent.
        ASSERT_EQ(printers.printed["热菜厨房"].size(), 3u);
        ASSERT_EQ(printers.printed["吧台"].size(), 2u);
        bar.order().click("按钮_送厨");
        // 热菜厨房 prints nothing because both 红烧肉 were already sent and 米饭 has no printer.
        EXPECT_EQ(printers.printed["热菜厨房"].size(), 3u) << "nothing sent is sent again";
        ASSERT_EQ(printers.printed["吧台"].size(), 3u);
        std::vector<std::string> added;
        // Only the large-print lines are collected: the ticket's heading and the dish lines.
        for (const auto& line : printers.printed["吧台"][2].lines)
            if (line.large) added.push_back(line.text);
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added.front(), "加菜单");
        EXPECT_NE(added.back().find("青岛啤酒"), std::string::npos);
        // The send prints only the unsent difference, 2 beers minus 1 sent = ×1.
        EXPECT_NE(added.back().find("×1"), std::string::npos);
    });
}

TEST_P(TableMergeTest, NothingMergesWithoutAnotherOrderAChoiceOrWhilePaying) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        // With no table chosen yet, the button only warns.
        bar.order().click("按钮_并台");
        EXPECT_EQ(bar.lastMessage(), "请选择要操作的台号！");
        const std::string b = openAt(bar, "大厅01", 1);
        bar.addDish("热菜", "红烧肉/48元");
        bar.order().click("按钮_并台");
        // A single open order has nothing to merge into it.
        EXPECT_EQ(bar.lastMessage(), "没有其他已开的台号，不能并台！");

        // The order opened last, A on 大厅02, becomes current, so the merge would take B on 大厅01
        // into it.
        const std::string a = openAt(bar, "大厅02", 2);
        bar.addDish("热菜", "红烧肉/48元");
        answerMerge(bar, [&](ScreenDriver dialog, const std::vector<std::string>& choices) {
            // The dialog offers only the other open tables, never the current one, which it shows
            // on its own label.
            EXPECT_EQ(choices, std::vector<std::string>{"大厅01"});
            EXPECT_EQ(bar.app.mergeTablesDialog.label("标签_台号").caption(), "大厅02");
            dialog.click("按钮_确定"); // nothing picked
            // 确定 with nothing picked leaves the dialog open with a warning, so the 取消 that follows
            // still has a dialog to close.
            EXPECT_EQ(bar.lastMessage(), "请选择要并入的台号！");
            dialog.pick("组合框_并入台号", "大厅01");
            dialog.click("按钮_取消");
        });
        bar.order().click("按钮_并台");
        EXPECT_FALSE(bar.app.mergeTablesDialog.isOpen());
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 状态 = 0"), "2") << "取消 merges nothing";

        // A payment started on either order.
        for (const std::string& paying : {b, a}) {
            ASSERT_TRUE(data.runElsewhere("INSERT INTO 付款记录 (单号, 付款方式, 金额, 实收) "
                                          "VALUES ('" +
                                          paying + "', '现金', 10, 10)"));
            merge(bar, "大厅01");
            EXPECT_EQ(bar.lastMessage(), kPaymentsStarted) << paying;
            // The payment is deleted before the next round, so the second refusal is caused only
            // by the payment on the other order.
            ASSERT_TRUE(data.runElsewhere("DELETE FROM 付款记录"));
        }

        // A quantity whose amount at the current order's price no whole number holds.
        ASSERT_TRUE(data.runElsewhere(
            "UPDATE 明细 SET 单价 = 1, 数量 = 200000000000000000, 金额 = 200000000000000000 "
            "WHERE 单号 = '" +
            b + "'; UPDATE 流水 SET 金额 = 200000000000000000 WHERE 单号 = '" + b + "'"));
        merge(bar, "大厅01");
        EXPECT_EQ(bar.lastMessage(), "金额超出范围，请检查！");

        // After the refusal both orders are unchanged and no merge record exists, so the check on
        // the amount happens before anything is written.
        EXPECT_EQ(linesOf(a), "红烧肉×1@48=48");
        EXPECT_EQ(linesOf(b), "红烧肉×200000000000000000@1=200000000000000000");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 状态 = 0"), "2");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 并台记录"), "0");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 并台明细"), "0");
        EXPECT_EQ(bar.shownLines(), std::vector<std::string>{"红烧肉×1"});
    });
}

// The dialog was filled, then another counter settled one of the two orders: the merge looks
// again inside its transaction and is refused, the screen following what the other counter did.
TEST_P(TableMergeTest, AnOrderSettledMeanwhileIsRefused) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        const std::string b = openAt(bar, "大厅01", 1);
        bar.addDish("热菜", "红烧肉/48元");
        // C is opened between B and A, so A, opened last, is the current order, and C is a second
        // table that can be merged later.
        const std::string c = openAt(bar, "大厅03", 2);
        const std::string a = openAt(bar, "大厅02", 3);
        bar.addDish("凉菜", "拍黄瓜/12元");

        merge(bar, "大厅01", [&] {
            // B is settled after the dialog was filled and before 确定, so only a check made again
            // when the merge runs can see it.
            ASSERT_TRUE(data.runElsewhere("UPDATE 流水 SET 状态 = 1 WHERE 单号 = '" + b + "'"));
        });
        EXPECT_EQ(bar.lastMessage(), kMergedClosed);
        EXPECT_EQ(linesOf(b), "红烧肉×1@48=48");
        EXPECT_EQ(linesOf(a), "拍黄瓜×1@12=12");
        // After the refusal the screen reloads its open tables, and the settled 大厅01 drops out of
        // the list.
        EXPECT_EQ(bar.openTables(), (std::vector<std::string>{"大厅03", "大厅02"}))
            << "the settled table is no longer listed";

        merge(bar, "大厅03", [&] {
            // This time the current order A is the one settled, which gives the other refusal
            // message.
            ASSERT_TRUE(data.runElsewhere("UPDATE 流水 SET 状态 = 1 WHERE 单号 = '" + a + "'"));
        });
        EXPECT_EQ(bar.lastMessage(), kOrderClosed);
        // C stays open because the merge was refused.
        EXPECT_EQ(stored("SELECT 状态 FROM 流水 WHERE 单号 = '" + c + "'"), "0");
        EXPECT_EQ(linesOf(a), "拍黄瓜×1@12=12");
        // A was settled elsewhere, so the screen no longer shows any current order.
        EXPECT_EQ(bar.caption("标签_当前操作"), "") << "the settled order is current no more";
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 并台记录"), "0");
    });
}

// A split can leave two open orders on one table: each is offered with its number, and the one
// picked is the one merged.
TEST_P(TableMergeTest, TwoOrdersOfOneTableAreOfferedWithTheirNumbers) {
    Counter bar = counter();
    bar.run([&] {
        bar.openOrderScreen();
        const std::string a = openAt(bar, "大厅01", 1);
        // Two open orders on 大厅02 are written directly, with numbers in the form the opening time
        // gives (14:05:10 and 14:05:11), to stand for what a split leaves.
        ASSERT_TRUE(
            data.runElsewhere("INSERT INTO 流水 (单号, 时间, 台号, 人数, 金额, 状态) VALUES "
                              "('20221028140510', '2022-10-28 14:05:10', '大厅02', 1, 12, 0), "
                              "('20221028140511', '2022-10-28 14:05:11', '大厅02', 2, 8, 0); "
                              "INSERT INTO 明细 (单号, 菜品, 单价, 数量, 金额, 分类) VALUES "
                              "('20221028140510', '拍黄瓜', 12, 1, 12, '凉菜'), "
                              "('20221028140511', '青岛啤酒', 8, 1, 8, '酒水')"));
        // 大厅03 is opened at second 20 so its number differs from the two inserted ones, and this
        // makes 大厅03 current, hence the switch back to 大厅01.
        openAt(bar, "大厅03", 20);
        bar.switchTo("大厅01");

        std::vector<std::string> offered;
        answerMerge(bar, [&](ScreenDriver dialog, std::vector<std::string> choices) {
            offered = std::move(choices);
            // Choice 1 is the second entry, order …140511 with its beer and 2 guests; it is picked
            // by index because the entry's text includes the number.
            dialog.pick("组合框_并入台号", 1);
            dialog.click("按钮_确定");
        });
        bar.order().click("按钮_并台");
        // A table's number is shown only where the table has more than one open order; 大厅03, which
        // has one, is listed by its name alone.
        EXPECT_EQ(offered, (std::vector<std::string>{"大厅02 / 20221028140510",
                                                     "大厅02 / 20221028140511", "大厅03"}));
        EXPECT_EQ(bar.lastMessage(), kMerged);
        EXPECT_EQ(linesOf(a), "青岛啤酒×1@8=8");
        // A's 2 guests plus the 2 of the merged order give 4.
        EXPECT_EQ(stored("SELECT 人数 FROM 流水 WHERE 单号 = '" + a + "'"), "4");
        // The order that was not picked keeps its lines and its table.
        EXPECT_EQ(linesOf("20221028140510"), "拍黄瓜×1@12=12");
        EXPECT_EQ(stored("SELECT 台号 FROM 流水 WHERE 单号 = '20221028140510'"), "大厅02");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 流水 WHERE 单号 = '20221028140511'"), "0");
        expectTotalsAreTheirLines();
    });
}

// One counter merges B into A while another adds dishes to B: a dish added before the merge
// commits goes with B into A, one added after is refused; none is lost.
TEST_P(TableMergeTest, ADishAddedToTheMergedOrderByAnotherCounterIsNeverLost) {
    Counter bar = counter();
    Counter hall = counter();
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            hall.openOrderScreen();
            const std::string a = openAt(bar, "大厅01", 1);
            bar.addDish("凉菜", "拍黄瓜/12元");
            const std::string b = openAt(hall, "大厅02", 2);
            hall.addDish("热菜", "红烧肉/48元");

            merge(bar, "大厅02", [&] {
                // The messages already shown to hall are counted first, so the check that follows
                // proves the dish was added without any message.
                const std::size_t told = hall.desktop.messageTexts().size();
                // Hall adds the beer to B while bar's dialog is filled and not yet confirmed, so
                // the beer is in B before the merge commits and moves with it.
                hall.addDish("酒水", "青岛啤酒/8元");
                EXPECT_EQ(hall.desktop.messageTexts().size(), told) << "added without a word";
            });
            EXPECT_EQ(bar.lastMessage(), kMerged);
            // B is gone once the merge commits, so hall's next dish is refused rather than written
            // to a deleted order.
            hall.addDish("主食", "米饭/2元");
            EXPECT_EQ(hall.lastMessage(), kOrderClosed);

            EXPECT_EQ(linesOf(a), "拍黄瓜×1@12=12,红烧肉×1@48=48,青岛啤酒×1@8=8");
            EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细 WHERE 单号 = '" + b + "'"), "0");
            // The total is 12 + 48 + 8 = 68, which includes the beer hall added and not the
            // refused rice.
            EXPECT_EQ(stored("SELECT 金额 FROM 流水 WHERE 单号 = '" + a + "'"), "68");
            EXPECT_EQ(bar.shownLines(),
                      (std::vector<std::string>{"拍黄瓜×1", "红烧肉×1", "青岛啤酒×1"}));
            expectTotalsAreTheirLines();
        });
    });
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TableMergeTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
