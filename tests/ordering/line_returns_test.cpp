// 退菜 on either engine: a line the kitchen has had lowered or deleted needs the permission and a
// reason, goes on the trail in the line change's transaction, and the kitchen's 退菜 ticket says
// why.

#include "app/program_settings.h"
#include "postgres/counter.h"
#include "printing/fake_printers.h"
#include "printing/printer_settings.h"
#include "printing/printing_binding.h"
#include "store/both_engines.h"
#include "trail/chain_check.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// The first message is expected when a user without 退菜 permission lowers or deletes a sent line,
// and the second when the reason given is blank.
constexpr char kNotPermitted[] = "此菜已送厨，退菜需要退菜权限！";
constexpr char kNoReason[] = "请选择或输入退菜原因！";

class LineReturnsTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Each test runs on its own EngineData. Both users may take orders; 小王 has every 附加权限 but 退菜,
    // while 小李 has only 退菜. Their passwords '1' and '2' are those the tests pass to loginAs.
    LineReturnsTest() {
        // A clerk who may take orders but not take back what was sent, and a waiter who may.
        EXPECT_TRUE(data.runElsewhere(
            "INSERT INTO 用户 (用户, 密码, 皮肤, 开台, 结账, 查询, 删除, 流水导出, 单台导出, "
            "设置用户, 设置餐台, 设置菜品, 设置公告) VALUES "
            "('小王', '1', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0), "
            "('小李', '2', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0)"));
        EXPECT_TRUE(data.runElsewhere("INSERT INTO 附加权限 (用户, 折扣, 赠送, 抹零, 退菜, 反结账) "
                                      "VALUES ('小王', 1, 1, 1, 0, 1), ('小李', 0, 0, 0, 1, 0)"));
    }

    // Each call builds a new Counter on the fixture's data and folder.
    Counter counter() const { return Counter(data.setting(), data.folder()); }
    // The counter's user, and its kitchen tickets landing in `printers`.
    void loginAs(Counter& at, const char* user, const char* password) {
        at.logins = {{user, password}};
        // Binding with printers.factory() sends the app's tickets to the fake printers, whose
        // printed map the tests read by printer name.
        printing::bindPrinting(at.app, printers.factory());
    }
    // 凉菜 goes to the kitchen, 酒水 to the bar.
    void storePrinters(Counter& at) {
        // Each printer takes one category, so 凉菜 and 酒水 tickets land under separate names. The
        // address and paper width are fixed values that no test checks.
        for (const auto& [name, category] : std::vector<std::pair<std::string, std::string>>{
                 {"凉菜间", "凉菜"}, {"吧台", "酒水"}}) {
            printing::PrinterSetting printer;
            printer.name = name;
            printer.address = "10.0.0.7";
            printer.paperMillimetres = 58;
            printer.categories = {category};
            ASSERT_TRUE(printing::storePrinter(at.app, printer));
        }
    }
    // The table opened, `cucumbers` 拍黄瓜 and one beer ordered and sent to the kitchen; nothing
    // told.
    static void orderAndSend(Counter& at, int cucumbers) {
        at.openOrderScreen();
        at.openTable("大厅01");
        at.addDish("凉菜", "拍黄瓜/12元");
        // The loop starts at 1, so the quantity is raised cucumbers − 1 times; orderAndSend(at, 4)
        // leaves 拍黄瓜×4.
        for (int more = 1; more < cucumbers; ++more)
            at.changeQuantity("拍黄瓜", "按钮_数量加");
        at.addDish("酒水", "青岛啤酒/8元");
        at.order().click("按钮_送厨");
        // Clearing the messages lets later lastMessage checks see only what the test itself
        // caused.
        at.desktop.messages.clear(); // 开台成功！
    }
    // Answers the counter's next 退菜 dialogs, one each; any other modal window stays the
    // program's.
    static void answerReturns(
        Counter& at,
        std::vector<std::function<void(ScreenDriver dialog, const ui::Window& window)>> answers) {
        // The previous handler is kept so that every modal window other than the return dialog
        // still goes to it.
        auto previous = at.desktop.onModal;
        // The answers are held in a shared_ptr so that every copy of the std::function handler
        // uses up one shared queue.
        auto left = std::make_shared<decltype(answers)>(std::move(answers));
        at.desktop.onModal = [&at, previous, left](ui::Window& window) {
            if (&window != &at.app.returnDialog) return previous(window);
            // A return dialog beyond the answers given fails the test and is closed without an
            // answer.
            if (left->empty()) {
                ADD_FAILURE() << "a 退菜 dialog nobody expected";
                return window.close();
            }
            const auto answer = left->front();
            left->erase(left->begin());
            // The previous handler is put back before the last answer runs, so a later return
            // dialog goes to it and not to this queue.
            if (left->empty()) at.desktop.onModal = previous;
            answer(ScreenDriver(window), window);
        };
    }
    static auto pickReason(const std::string& reason) {
        return [reason](ScreenDriver dialog, const ui::Window&) {
            dialog.pick("组合框_原因", reason);
            dialog.click("按钮_确定");
        };
    }
    // No 退菜 dialog may open.
    static void noReturns(Counter& at) {
        // Unlike answerReturns, this handler stays installed. A later answerReturns wraps it and
        // catches expected dialogs first.
        auto previous = at.desktop.onModal;
        at.desktop.onModal = [&at, previous](ui::Window& window) {
            if (&window == &at.app.returnDialog) {
                ADD_FAILURE() << "a 退菜 dialog for a line the kitchen has not had";
                return window.close();
            }
            previous(window);
        };
    }
    // The last ticket of a printer, its lines as printed with each space run as one.
    std::vector<std::string> lastTicket(const std::string& printer) {
        std::vector<std::string> lines;
        if (printers.printed[printer].empty()) return lines;
        for (const auto& line : printers.printed[printer].back().lines) {
            std::string text;
            for (const char c : line.text)
                if (c != ' ' || !text.ends_with(' ')) text += c;
            lines.push_back(text);
        }
        return lines;
    }
    // The lines of a ticket from its title's dish on, up to the closing rule.
    static std::vector<std::string> dishesOf(const std::vector<std::string>& ticket) {
        std::vector<std::string> dishes;
        bool inDishes = false;
        // The loop skips the title at index 0, collects the lines between the first and second
        // "---" rule, and then puts the title in front. For example {"退菜单", "---", "拍黄瓜 ×2",
        // "原因：…", "---"} gives {"退菜单", "拍黄瓜 ×2", "原因：…"}.
        for (std::size_t line = 1; line < ticket.size(); ++line) {
            if (ticket[line].starts_with("---")) {
                if (inDishes) break;
                inDishes = true;
                continue;
            }
            if (inDishes) dishes.push_back(ticket[line]);
        }
        if (!ticket.empty()) dishes.insert(dishes.begin(), ticket.front());
        return dishes;
    }
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }
    // The rows' `what`, in the order of `order`, joined with "|".
    std::string listed(const std::string& what, const std::string& table,
                       const std::string& order) const {
        const std::string rows =
            "(SELECT " + what + " AS x, " + order + " AS o FROM " + table + " ORDER BY o) rows";
        // SQLite's group_concat takes no ORDER BY here, so it relies on the subquery's order,
        // while PostgreSQL's string_agg orders by o itself.
        return stored(GetParam() == store::Engine::Sqlite
                          ? "SELECT group_concat(x, '|') FROM " + rows
                          : "SELECT string_agg(x, '|' ORDER BY o) FROM " + rows);
    }
    trail::ChainCheck check() const {
        store::Database database;
        EXPECT_TRUE(data.open(database));
        // The whole chain of trail entries is checked, starting from entry 1.
        return trail::checkChain(database, 1);
    }

    // Being a member initialiser, data is ready before the constructor body inserts the users.
    testing_support::EngineData data{GetParam()};
    testing_support::FakePrinters printers;
};

TEST_P(LineReturnsTest, WithoutThePermissionASentLineStaysAsItIs) {
    Counter clerk = counter();
    loginAs(clerk, "小王", "1");
    clerk.run([&] {
        storePrinters(clerk);
        orderAndSend(clerk, 2);
        noReturns(clerk);
        // The clerk lacks 退菜, so lowering the sent 拍黄瓜 and deleting the sent beer are both
        // refused, and no dialog opens.
        clerk.changeQuantity("拍黄瓜", "按钮_数量减");
        EXPECT_EQ(clerk.lastMessage(), kNotPermitted);
        clerk.changeQuantity("青岛啤酒", "按钮_删除");
        EXPECT_EQ(clerk.lastMessage(), kNotPermitted);
        EXPECT_EQ(clerk.shownLines(), (std::vector<std::string>{"拍黄瓜×2", "青岛啤酒×1"}));
        // Raising what was sent and lowering it back to what was sent takes nothing back.
        clerk.desktop.messages.clear();
        // Going up to 3 and back down to the 2 that were sent takes nothing back, so no message
        // appears; going below 2 is refused.
        clerk.changeQuantity("拍黄瓜", "按钮_数量加");
        clerk.changeQuantity("拍黄瓜", "按钮_数量减");
        EXPECT_EQ(clerk.lastMessage(), "");
        clerk.changeQuantity("拍黄瓜", "按钮_数量减");
        EXPECT_EQ(clerk.lastMessage(), kNotPermitted);
    });
    EXPECT_EQ(listed("菜品 || '×' || 数量", "明细", "rowid"), "拍黄瓜×2|青岛啤酒×1");
    // The order total is 32, from 2 × 12 + 8.
    EXPECT_EQ(stored("SELECT 金额 FROM 流水"), "32");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 变更轨迹"), "0");
}

// Two returns of one dish before a send are told on one ticket with both reasons; a later one
// with its own only.
TEST_P(LineReturnsTest, ASentLineIsTakenBackWithAReasonOnTheTrailAndTheKitchensTicket) {
    Counter waiter = counter();
    loginAs(waiter, "小李", "2");
    waiter.run([&] {
        storePrinters(waiter);
        orderAndSend(waiter, 4);
        const std::string number = waiter.caption("标签_单号");
        std::vector<std::string> offered;
        // The three answers serve, in order, the two lowerings of 拍黄瓜 and the deletion of the
        // beer.
        answerReturns(waiter, {[&](ScreenDriver dialog, const ui::Window& window) {
                                   EXPECT_EQ(window.label("标签_菜品").caption(), "拍黄瓜");
                                   EXPECT_EQ(window.label("标签_数量").caption(), "1");
                                   const ui::ComboBox& reasons = window.comboBox("组合框_原因");
                                   for (int item = 0; item < reasons.itemCount(); ++item)
                                       offered.push_back(reasons.itemText(item));
                                   dialog.pick("组合框_原因", "上错菜");
                                   dialog.click("按钮_确定");
                               },
                               pickReason("等待太久"),
                               [](ScreenDriver dialog, const ui::Window&) {
                                   // The reason has leading ASCII spaces and a trailing full-width
                                   // space, and the trail stores it trimmed.
                                   dialog.type("组合框_原因", "  客人临时有事　");
                                   dialog.click("按钮_确定");
                               }});
        waiter.changeQuantity("拍黄瓜", "按钮_数量减");
        waiter.changeQuantity("拍黄瓜", "按钮_数量减");
        waiter.changeQuantity("青岛啤酒", "按钮_删除");
        EXPECT_EQ(waiter.lastMessage(), "");
        EXPECT_EQ(offered,
                  (std::vector<std::string>{"上错菜", "客人不要了", "菜品质量问题", "等待太久"}));
        EXPECT_EQ(waiter.shownLines(), std::vector<std::string>{"拍黄瓜×2"});
        // The total is 24, from the 2 拍黄瓜 left at 12 each; the beer is gone.
        EXPECT_EQ(waiter.caption("标签_总金额"), "24");

        EXPECT_EQ(
            listed("序号 || ' ' || 操作员 || ' ' || 类别 || ' ' || 金额 || ' ' || 原因 || ' ' "
                   "|| 内容",
                   "变更轨迹", "序号"),
            "1 小李 退菜 12 上错菜 菜品=拍黄瓜;数量=1|"
            "2 小李 退菜 12 等待太久 菜品=拍黄瓜;数量=1|"
            "3 小李 退菜 8 客人临时有事 菜品=青岛啤酒;数量=1");
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 变更轨迹 WHERE 单号 = '" + number + "'"), "3");

        // The next send gives the kitchen one 退菜 ticket that merges both cucumber returns into ×2,
        // with their reasons joined by "；". The bar's ticket carries only its own reason.
        waiter.order().click("按钮_送厨");
        EXPECT_EQ(dishesOf(lastTicket("凉菜间")),
                  (std::vector<std::string>{"退菜单", "拍黄瓜 ×2", "原因：上错菜；等待太久"}));
        EXPECT_EQ(dishesOf(lastTicket("吧台")),
                  (std::vector<std::string>{"退菜单", "青岛啤酒 ×1", "原因：客人临时有事"}));

        answerReturns(waiter, {pickReason("菜品质量问题")});
        waiter.changeQuantity("拍黄瓜", "按钮_数量减");
        // The later return is sent on a ticket of its own with only its own reason.
        waiter.order().click("按钮_送厨");
        EXPECT_EQ(dishesOf(lastTicket("凉菜间")),
                  (std::vector<std::string>{"退菜单", "拍黄瓜 ×1", "原因：菜品质量问题"}));
    });
    // 凉菜间 printed three tickets: the first send, the merged return and the later return.
    EXPECT_EQ(printers.printed["凉菜间"].size(), 3u);
    EXPECT_EQ(stored("SELECT 金额 FROM 流水"), "12");
    const trail::ChainCheck whole = check();
    EXPECT_TRUE(whole.read);
    // There are four entries, three from before the second send and one after it.
    EXPECT_EQ(whole.entries, 4);
    EXPECT_FALSE(whole.broken) << whole.broken->what;
}

// What was never sent, and what stays above what was sent, changes as it always did.
TEST_P(LineReturnsTest, ALineBeyondWhatWasSentChangesWithoutAReason) {
    Counter waiter = counter();
    loginAs(waiter, "小李", "2");
    waiter.run([&] {
        storePrinters(waiter);
        // Only one 拍黄瓜 and one beer are sent. The added 凉拌木耳 and the two extra 拍黄瓜 are above what
        // the kitchen has, so lowering or deleting them opens no dialog.
        orderAndSend(waiter, 1);
        waiter.addDish("凉菜", "凉拌木耳/16元");
        waiter.changeQuantity("凉拌木耳", "按钮_数量加");
        waiter.changeQuantity("拍黄瓜", "按钮_数量加");
        waiter.changeQuantity("拍黄瓜", "按钮_数量加");
        noReturns(waiter);
        waiter.changeQuantity("凉拌木耳", "按钮_数量减");
        waiter.changeQuantity("凉拌木耳", "按钮_删除");
        waiter.changeQuantity("拍黄瓜", "按钮_数量减");
        waiter.changeQuantity("拍黄瓜", "按钮_数量减");
        EXPECT_EQ(waiter.lastMessage(), "");
        // The 拍黄瓜 is back at the 1 that was sent, so the trail is still empty.
        EXPECT_EQ(waiter.shownLines(), (std::vector<std::string>{"拍黄瓜×1", "青岛啤酒×1"}));
        EXPECT_EQ(stored("SELECT COUNT(*) FROM 变更轨迹"), "0");

        // Deleting the line takes back the one the kitchen has had.
        answerReturns(waiter, {[](ScreenDriver dialog, const ui::Window& window) {
                          EXPECT_EQ(window.label("标签_数量").caption(), "1");
                          dialog.pick("组合框_原因", "客人不要了");
                          dialog.click("按钮_确定");
                      }});
        waiter.changeQuantity("拍黄瓜", "按钮_删除");
        EXPECT_EQ(waiter.shownLines(), std::vector<std::string>{"青岛啤酒×1"});
    });
    // 12 is the single sent 拍黄瓜 at 12 each.
    EXPECT_EQ(stored("SELECT 金额 || ' ' || 内容 FROM 变更轨迹"), "12 菜品=拍黄瓜;数量=1");
}

// Nothing typed or picked is refused and the dialog stays; called off, the line stays.
TEST_P(LineReturnsTest, AReturnWithoutAReasonIsRefused) {
    Counter waiter = counter();
    loginAs(waiter, "小李", "2");
    waiter.run([&] {
        storePrinters(waiter);
        orderAndSend(waiter, 2);
        std::vector<std::string> told;
        answerReturns(waiter, {[&](ScreenDriver dialog, const ui::Window& window) {
                          dialog.click("按钮_确定");
                          told.push_back(waiter.lastMessage());
                          // A run of ASCII and full-width spaces counts as no reason, the same as
                          // leaving the box empty.
                          dialog.type("组合框_原因", " 　 ");
                          dialog.click("按钮_确定");
                          told.push_back(waiter.lastMessage());
                          EXPECT_TRUE(window.isOpen());
                          // Cancelling leaves the line and the trail as they were.
                          dialog.click("按钮_取消");
                      }});
        waiter.changeQuantity("拍黄瓜", "按钮_删除");
        EXPECT_EQ(told, (std::vector<std::string>{kNoReason, kNoReason}));
        EXPECT_EQ(waiter.shownLines(), (std::vector<std::string>{"拍黄瓜×2", "青岛啤酒×1"}));
    });
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 明细"), "2");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 变更轨迹"), "0");
}

// The dialog holds no transaction: another counter's send lands meanwhile, and the return takes
// back what the kitchen has had by then, the reasons offered being the restaurant's own.
TEST_P(LineReturnsTest, TheReturnIsWorkedOutAgainAsStoredOnceTheReasonIsGiven) {
    Counter waiter = counter();
    loginAs(waiter, "小李", "2");
    waiter.run([&] {
        storePrinters(waiter);
        // The stored 退菜原因 setting, one reason per line, replaces the offered list, so only two
        // items appear.
        ASSERT_TRUE(app::storeSettings(waiter.app, {{"退菜原因", "做错了\n太咸"}}));
        orderAndSend(waiter, 1);
        waiter.changeQuantity("拍黄瓜", "按钮_数量加");
        waiter.changeQuantity("拍黄瓜", "按钮_数量加");
        const std::string number = waiter.caption("标签_单号");
        answerReturns(waiter, {[&](ScreenDriver dialog, const ui::Window& window) {
                          // The dialog shows 1 because only one of the three 拍黄瓜 was sent at that
                          // time.
                          EXPECT_EQ(window.label("标签_数量").caption(), "1");
                          const ui::ComboBox& reasons = window.comboBox("组合框_原因");
                          ASSERT_EQ(reasons.itemCount(), 2);
                          EXPECT_EQ(reasons.itemText(1), "太咸");
                          // Another connection marks all 3 as sent while the dialog is open. The
                          // return is worked out again from the stored state, so 3 × 12 gives 36
                          // on the trail.
                          EXPECT_TRUE(data.runElsewhere(
                              "UPDATE 送厨记录 SET 已送数量 = 3 WHERE 单号 = '" + number +
                              "'"
                              " AND 菜品 = '拍黄瓜'"));
                          dialog.pick("组合框_原因", "太咸");
                          dialog.click("按钮_确定");
                      }});
        waiter.changeQuantity("拍黄瓜", "按钮_删除");
        EXPECT_EQ(waiter.lastMessage(), "");
    });
    EXPECT_EQ(stored("SELECT 金额 || ' ' || 原因 || ' ' || 内容 FROM 变更轨迹"),
              "36 太咸 菜品=拍黄瓜;数量=3");
}

// Each test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(BothEngines, LineReturnsTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
