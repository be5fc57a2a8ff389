// Two copies of the real program, each in a process and on a display of its own, taking orders at
// the same tables of one PostgreSQL server through their widgets.

#include "postgres/test_server.h"
#include "real_program.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using testing_support::clickButton;
using testing_support::widgetOf;

// The variable both tells a child process its part and marks it as a child; its value is
// "<database> <counter>", for example "shop 2" gives database shop and counter 2.
constexpr char kCounterVariable[] = "VELTRANO_REAL_COUNTER"; // "<database> <counter 1 or 2>"

// Moves to the item with keys, Home then Down as many times as its index, so the box reports the
// choice as a user's; an item not in the box fails the assertion before any key is pressed.
void pick(QComboBox* combo, const QString& item) {
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    QApplication::processEvents();
}

// The view learns a new row count on the next pass of the event loop, and the refresh tick may
// have reloaded the lines (another counter changed them) in the pass that clicked last.
void clickLine(qtui::QtDesktop& desktop, const ui::Window& screen, const QString& dish) {
    auto* list = widgetOf<QTableView>(desktop, screen, "超级列表框_点菜");
    ASSERT_NE(list, nullptr);
    const ui::ListView& lines = screen.listView("超级列表框_点菜");
    // Waits until the view's row count matches the screen's list, since the model learns new rows
    // one event pass later; clicking earlier could miss a row just added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == lines.rowCount(); }));
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // Column 2 holds the dish name without its price, and it must match exactly.
        if (list->model()->index(row, 2).data().toString() != dish) continue;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 2)).center());
        QApplication::processEvents();
        return;
    }
    // Reached only when no row shows the dish, which fails the test.
    ADD_FAILURE() << "no line " << dish.toStdString();
}

// One counter's part, run in a process the test below starts: it opens the three tables (or hears
// that the other counter did), switches to each and orders its own two dishes there, the first
// one three times.
TEST(RealCounter, TakesOrdersAtTheSharedTables) {
    const char* assignment = std::getenv(kCounterVariable);
    // Without the variable the test skips, so a plain run of the suite does not act as a counter
    // on its own.
    if (!assignment) GTEST_SKIP() << "run by TwoRealCounters";
    std::istringstream words(assignment);
    std::string database;
    int counter = 0;
    // For "shop 2" this reads database "shop" and counter 2, which picks the second pair of dishes
    // below.
    words >> database >> counter;
    const char* const dishes[2][2][2] = {{{"热菜", "鱼香肉丝/28元"}, {"主食", "米饭/2元"}},
                                         {{"凉菜", "拍黄瓜/12元"}, {"酒水", "青岛啤酒/8元"}}};
    // The counter must be 1 or 2, choosing the first or the second pair of dishes.
    const auto& mine = dishes[counter - 1];

    testing_support::ScriptedDialogs dialogs;
    testing_support::ProgramScript script;
    // Points both processes at the same PostgreSQL database, so they share its tables.
    script.configuration = std::string("[database]\nengine = postgresql\nhost = ") +
                           VELTRANO_TEST_POSTGRES_FOLDER + "\ndatabase = " + database +
                           "\nuser = veltrano\n";
    script.atMainWindow = [&](qtui::QtDesktop& desktop, app::App& veltrano) {
        const ui::Window& order = veltrano.orderScreen;
        testing_support::chooseToolbarEntry(desktop, veltrano, "开台点菜");
        for (const char* table : {"大厅01", "大厅02", "大厅03"}) {
            const QString name = QString::fromUtf8(table);
            pick(widgetOf<QComboBox>(desktop, order, "组合框_餐台"), name);
            auto* guests = widgetOf<QComboBox>(desktop, order, "组合框_人数");
            guests->lineEdit()->selectAll();
            QTest::keyClicks(guests->lineEdit(), QStringLiteral("2"));
            clickButton(desktop, order, "按钮_开台");
            ASSERT_FALSE(dialogs.messages.empty());
            const QString said = dialogs.messages.back().text;
            // Either answer is accepted: whichever counter opens a table first gets the success
            // message, the other is told it is already open.
            ASSERT_TRUE(said == QString::fromUtf8("开台成功！") ||
                        said == QString::fromUtf8("您要开的台号已开或未结账，请更换台号！"))
                << said.toStdString();

            pick(widgetOf<QComboBox>(desktop, order, "组合框_切换"), name);
            clickButton(desktop, order, "按钮_切换");
            // The label shows the table the counter now works on, so the dishes go to that table's
            // order.
            ASSERT_EQ(widgetOf<QLabel>(desktop, order, "标签_当前操作")->text(), name);
            // Counting messages from here makes any dialog during ordering a failure.
            const std::size_t before = dialogs.messages.size();
            for (const auto& dish : mine) {
                testing_support::openMenuGroup(desktop, order, "卷帘式菜单_点菜", dish[0]);
                ASSERT_TRUE(
                    testing_support::clickMenuItem(desktop, order, "卷帘式菜单_点菜", dish[1]));
            }
            // For "鱼香肉丝/28元" this gives "鱼香肉丝", the name the list shows.
            const QString first = QString::fromUtf8(mine[0][1]).section('/', 0, 0);
            // Two more clicks of the plus button bring the first dish to a quantity of three.
            for (int more = 0; more < 2; ++more) {
                clickLine(desktop, order, first);
                clickButton(desktop, order, "按钮_数量加");
            }
            EXPECT_EQ(dialogs.messages.size(), before) << "every change went through";
        }
    };
    EXPECT_EQ(testing_support::runRealProgram(dialogs, script), 0);
}

TEST(TwoRealCounters, TakeOrdersAtTheSameTablesWithoutALostLineOrAWrongTotal) {
    // A database of its own on the test server, whose name is handed to both children.
    testing_support::ServerDatabase server;
    std::FILE* counters[2];
    for (int counter = 1; counter <= 2; ++counter) {
        // Starts this same test binary again through /proc/<pid>/exe, only the RealCounter test,
        // with the assignment in the environment, the offscreen platform and standard error merged
        // into the pipe.
        const std::string command = std::string(kCounterVariable) + "='" + server.name() + " " +
                                    std::to_string(counter) + "' QT_QPA_PLATFORM=offscreen /proc/" +
                                    std::to_string(::getpid()) +
                                    "/exe --gtest_filter=RealCounter.* 2>&1";
        // Both children start before either is read, so the two counters run at the same time.
        counters[counter - 1] = ::popen(command.c_str(), "r");
        ASSERT_NE(counters[counter - 1], nullptr);
    }
    for (std::FILE* counter : counters) {
        std::string output;
        char buffer[4096];
        // Reads each child's output to its end before pclose, so its exit status and full log are
        // known.
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, counter))
            output.append(buffer, read);
        EXPECT_EQ(::pclose(counter), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
    // Status 0 marks an order still open: exactly one per table, although both counters tried to
    // open each.
    EXPECT_EQ(server.sql("SELECT string_agg(台号, ',' ORDER BY 台号) FROM 流水 WHERE 状态 = 0"),
              "大厅01,大厅02,大厅03")
        << "one order for each table";
    // Twelve lines are two counters times three tables times two dishes each.
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM 明细"), "12") << "no line lost";
    // The first dish of each counter at three, the second at one, the same on every table.
    EXPECT_EQ(server.sql("SELECT string_agg(DISTINCT 菜品 || '×' || 数量, ',') FROM 明细"),
              "拍黄瓜×3,米饭×1,青岛啤酒×1,鱼香肉丝×3");
    // Every order's amount is 130: 28×3+2 = 86 from one counter and 12×3+8 = 44 from the other.
    EXPECT_EQ(server.sql("SELECT string_agg(DISTINCT 金额::text, ',') FROM 流水"), "130");
    // No order's amount may differ from the sum of its lines.
    EXPECT_EQ(
        server.sql("SELECT COUNT(*) FROM 流水 o WHERE o.金额 <> (SELECT SUM(金额) FROM 明细 l "
                   "WHERE l.单号 = o.单号)"),
        "0");
}

} // namespace
