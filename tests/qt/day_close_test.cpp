/*
 * Drives the real program end to end. runRealProgram runs the callback with the desktop and the
 * app; the callback seeds one order through an Action, settles it by WeChat on the checkout screen
 * with real mouse and key events, then closes the day on the day-close screen. What the widgets
 * show is copied into locals, and the expectations are checked after the program has run, together
 * with the messages the scripted dialogs collected.
 */
#include "app/action.h"
#include "real_program.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::widgetOf;

// Converts a UTF-8 literal so it compares with the text a model returns.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A bill settled by WeChat on real widgets, then the day closed from its toolbar entry: the
// page counts the bill, the drawer is compared as typed, and Z1 joins the list.
TEST(RealProgram, ABillPaidByWeChatIsOnThePageAndTheCloseIsListedAsZ1) {
    testing_support::ScriptedDialogs dialogs;
    QString billsOnPage;
    QString wechatOnPage;
    QString difference;
    // -1 keeps a run that never reaches the close list apart from an empty list.
    int closesListed = -1;
    QString firstClose;
    int storedRows = 0;
    bool lastRowShown = false;
    testing_support::runRealProgram(dialogs, [&](qtui::QtDesktop& desktop, app::App& veltrano) {
        {
            // The inner block ends the Action's lifetime once the row is committed, before any
            // screen is opened.
            app::Action seeding(veltrano, veltrano.mainWindow);
            store::Cursor& seeded = seeding.table("流水");
            seeded.BeginAdd();
            seeded.Write("单号", "20221028120000");
            seeded.Write("台号", "大厅01");
            seeded.Write("人数", 2);
            // 88 is the amount expected later under 微信 on the day-close page.
            seeded.Write("金额", 88);
            seeded.Write("状态", 0);
            seeded.Commit();
        }

        const ui::Window& checkout = veltrano.checkoutScreen;
        testing_support::chooseToolbarEntry(desktop, veltrano, "买单结账");
        auto* orders = widgetOf<QTableView>(desktop, checkout, "超级列表框_流水");
        // Clicks the middle of the seeded row's second cell to select that order.
        QTest::mouseClick(orders->viewport(), Qt::LeftButton, {},
                          orders->visualRect(orders->model()->index(0, 1)).center());
        auto* way = widgetOf<QComboBox>(desktop, checkout, "组合框_付款方式");
        way->setFocus();
        QTest::keyClick(way, Qt::Key_Down); // from 现金 to 微信
        testing_support::clickButton(desktop, checkout, "按钮_结账");

        const ui::Window& dayClose = veltrano.dayCloseScreen;
        testing_support::chooseToolbarEntry(desktop, veltrano, "日结");
        auto* page = widgetOf<QTableView>(desktop, dayClose, "超级列表框_本次");
        // Finds the row whose first column holds the item and returns its second column; an item
        // that is missing gives an empty string.
        const auto valueOf = [&](const char* item) {
            for (int row = 0; row < page->model()->rowCount(); ++row)
                if (page->model()->index(row, 0).data().toString() == text(item))
                    return page->model()->index(row, 1).data().toString();
            return QString();
        };
        billsOnPage = valueOf("结账单数");
        wechatOnPage = valueOf("微信");
        auto* counted = widgetOf<QLineEdit>(desktop, dayClose, "编辑框_实点现金");
        counted->setFocus();
        // With 10 counted and 0 kept for the next day, the difference label is expected to read
        // 10.
        testing_support::typeText(counted, QStringLiteral("10"));
        auto* nextFloat = widgetOf<QLineEdit>(desktop, dayClose, "编辑框_备用金");
        nextFloat->setFocus();
        testing_support::typeText(nextFloat, QStringLiteral("0"));
        difference = widgetOf<QLabel>(desktop, dayClose, "标签_差额")->text();
        testing_support::clickButton(desktop, dayClose, "按钮_确认日结");
        // The stored close's page is shown whole, without scrolling.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->rowCount() > 20; }));
        storedRows = page->model()->rowCount();
        const QModelIndex last = page->model()->index(storedRows - 1, 0);
        // The last row's box must lie within the viewport, so the whole page shows without
        // scrolling.
        lastRowShown = page->viewport()->rect().contains(page->visualRect(last));
        auto* closes = widgetOf<QTableView>(desktop, dayClose, "超级列表框_日结");
        closesListed = closes->model()->rowCount();
        // The first column of the first listed close, expected to be Z1.
        firstClose = closes->model()->index(0, 0).data().toString();
    });
    EXPECT_EQ(billsOnPage, QStringLiteral("1"));
    EXPECT_EQ(wechatOnPage, QStringLiteral("88"));
    EXPECT_EQ(difference, QStringLiteral("10"));
    EXPECT_EQ(closesListed, 1);
    EXPECT_TRUE(lastRowShown) << storedRows << " rows";
    EXPECT_EQ(firstClose, QStringLiteral("Z1"));
    QStringList shown;
    // Every message the scripted dialogs received, in order, so both success messages can be
    // looked for.
    for (const auto& message : dialogs.messages)
        shown << message.text;
    EXPECT_TRUE(shown.contains(text("结账成功！"))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(text("日结成功：Z1！"))) << shown.join('|').toStdString();
}

} // namespace
