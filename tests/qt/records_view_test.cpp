/*
 * Seeds three orders through an app::Action cursor, opens the records screen on real widgets,
 * lists every order and deletes the middle one after answering OK to the question. It then checks
 * that the rows below moved up and were numbered again, that no selection remains and that the
 * total follows, and that closing and reopening the screen lists what the file holds.
 */
#include "app/action.h"
#include "real_program.h"
#include "store/schema.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::chooseToolbarEntry;
using testing_support::clickButton;
using testing_support::widgetOf;
namespace orders = store::schema::orders;

QString cell(const QTableView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

// On real widgets, a deletion after 查询全部 takes the order's row out of the list that shows:
// the rows below move up and are numbered again, nothing stays selected, and the totals follow.
// Closed, the screen lets its rows go; opened again, it lists what the file holds.
TEST(RecordsView, ADeletedOrderLeavesTheListAndTheRowsBelowMoveUp) {
    testing_support::ScriptedDialogs dialogs;
    const int exitCode = runRealProgram(dialogs, [&](qtui::QtDesktop& desktop, app::App& veltrano) {
        {
            // The seeding Action lives only in this block, so its cursor is gone before the screen
            // queries the table.
            app::Action seeding(veltrano, veltrano.mainWindow);
            store::Cursor& seeded = seeding.table(orders::kTable);
            ASSERT_TRUE(seeded.IsOpen());
            for (const char* number : {"20261201100000", "20261202100000", "20261203100000"}) {
                ASSERT_TRUE(seeded.BeginAdd());
                seeded.Write(orders::kNumber, number);
                seeded.Write(orders::kTime, "2026年12月1日10时");
                seeded.Write(orders::kDiningTable, "大厅01");
                seeded.Write(orders::kGuests, 2);
                // Ten per order, so after one deletion the total reads 20.
                seeded.Write(orders::kAmount, 10);
                ASSERT_TRUE(seeded.Commit());
            }
        }

        const ui::Window& records = veltrano.recordsScreen;
        chooseToolbarEntry(desktop, veltrano, "明细查询");
        auto* list = widgetOf<QTableView>(desktop, records, "超级列表框_流水");
        ASSERT_NE(list, nullptr);
        clickButton(desktop, records, "按钮_查询全部");
        QApplication::processEvents();
        ASSERT_EQ(list->model()->rowCount(), 3);

        // Row 1, column 1 is the middle order, 20261202100000.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 1)).center());
        QApplication::processEvents();
        // Queued before the click, so the deletion's question is answered OK and the order is
        // deleted.
        dialogs.messageAnswers.push_back(ui::kOk);
        clickButton(desktop, records, "按钮_删除");
        QApplication::processEvents();
        ASSERT_EQ(list->model()->rowCount(), 2);
        // Column 0 numbers the rows; after the deletion they read 1 and 2 with no gap.
        EXPECT_EQ(cell(list, 0, 0), QStringLiteral("1"));
        EXPECT_EQ(cell(list, 1, 0), QStringLiteral("2"));
        EXPECT_EQ(cell(list, 1, 1), QStringLiteral("20261203100000"));
        EXPECT_FALSE(list->selectionModel()->hasSelection());
        EXPECT_EQ(veltrano.recordsScreen.label("标签_金额合计").caption(), "20");

        veltrano.recordsScreen.close();
        // Closing the screen empties its list.
        EXPECT_EQ(veltrano.recordsScreen.listView("超级列表框_流水").rowCount(), 0);
        chooseToolbarEntry(desktop, veltrano, "明细查询");
        list = widgetOf<QTableView>(desktop, records, "超级列表框_流水");
        clickButton(desktop, records, "按钮_查询全部");
        QApplication::processEvents();
        ASSERT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(cell(list, 0, 1), QStringLiteral("20261201100000"));
    });
    EXPECT_EQ(exitCode, 0);
    // Exactly one message: the deletion question.
    ASSERT_EQ(dialogs.messages.size(), 1u); // the question, and nothing else
}

} // namespace
