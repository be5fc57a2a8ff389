/*
 * Checks that changes made on the modal settings screen show at once in the order screen that
 * stays open beneath it. The order screen is read before the settings screen opens and again while
 * it is still open, after adding a table, renaming a category and adding a dish. A timer plays the
 * person, because choosing the toolbar entry opens a popup menu and then a modal screen, each
 * running its own event loop until closed.
 */
#include "real_program.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::clickButton;
using testing_support::menuGroupTitles;
using testing_support::menuItems;
using testing_support::openMenuGroup;
using testing_support::widgetOf;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void typeInto(QLineEdit* box, const char* typed) {
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // The whole text is selected first, so the typed text replaces what the box held.
    box->selectAll();
    testing_support::typeText(box, text(typed));
}

QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int item = 0; item < combo->count(); ++item)
        items << combo->itemText(item);
    return items;
}

struct OrderScreenSeen {
    QStringList tables;
    QStringList groups;
    QStringList dishes;
};

// A new dining table, a renamed category and a new dish show at once in the open order screen,
// while the settings screen is still open.
TEST(RealProgram, SettingsChangesShowAtOnceInTheOpenOrderScreen) {
    testing_support::ScriptedDialogs dialogs;
    OrderScreenSeen before;
    OrderScreenSeen after;
    bool settingsShown = false;
    testing_support::runRealProgram(dialogs, [&](qtui::QtDesktop& desktop, app::App& veltrano) {
        const ui::Window& order = veltrano.orderScreen;
        const ui::Window& settings = veltrano.restaurantSettingsScreen;
        testing_support::chooseToolbarEntry(desktop, veltrano, "开台点菜");
        // Opens the 冷盘 group before listing dishes; before the rename no such group exists, so
        // nothing opens and the test expects no dishes.
        const auto look = [&] {
            OrderScreenSeen seen;
            seen.tables = itemsOf(widgetOf<QComboBox>(desktop, order, "组合框_餐台"));
            seen.groups = menuGroupTitles(desktop, order, "卷帘式菜单_点菜");
            openMenuGroup(desktop, order, "卷帘式菜单_点菜", "冷盘");
            seen.dishes = menuItems(desktop, order, "卷帘式菜单_点菜");
            return seen;
        };
        before = look();

        // A person chooses 餐厅设置 from the popup menu, then works on the modal settings screen.
        QTimer person;
        // Each tick handles one stage: the popup while it is active, then the settings screen once
        // it is visible.
        person.setInterval(20);
        QObject::connect(&person, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->text() == text("餐厅设置")) menu->setActiveAction(action);
                // Return activates the action marked active just above.
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            QWidget* view = desktop.view(settings);
            // Nothing to do until the settings screen has shown.
            if (!view || !view->isVisible()) return;
            // Stopped first, so this work runs only once.
            person.stop();
            settingsShown = true;
            typeInto(widgetOf<QLineEdit>(desktop, settings, "编辑框_餐台"), "露台01");
            clickButton(desktop, settings, "按钮_餐台添加");
            openMenuGroup(desktop, settings, "卷帘式菜单_菜单", "凉菜");
            typeInto(widgetOf<QLineEdit>(desktop, settings, "编辑框_分类"), "冷盘");
            clickButton(desktop, settings, "按钮_菜品分类修改");
            openMenuGroup(desktop, settings, "卷帘式菜单_菜单", "冷盘");
            typeInto(widgetOf<QLineEdit>(desktop, settings, "编辑框_菜品"), "皮蛋豆腐");
            typeInto(widgetOf<QLineEdit>(desktop, settings, "编辑框_单价"), "14");
            clickButton(desktop, settings, "按钮_菜品添加");
            // Read while the settings screen is still open, which is the point of the test.
            after = look();
            clickButton(desktop, settings, "按钮10"); // 关闭
        });
        person.start();
        // Blocks until the popup and the modal screen have closed, with the timer acting from
        // inside their loops.
        testing_support::chooseToolbarEntry(desktop, veltrano, "系统设置");
        // The close button has shut the settings screen by the time the entry returns.
        EXPECT_FALSE(settings.isOpen());
    });
    ASSERT_TRUE(settingsShown);
    for (const auto& shown : dialogs.messages)
        EXPECT_FALSE(shown.text.contains(text("失败"))) << shown.text.toStdString();

    EXPECT_FALSE(before.tables.contains(text("露台01")));
    EXPECT_TRUE(after.tables.contains(text("露台01")));
    // Exactly one table added, nothing else changed in the list.
    EXPECT_EQ(before.tables.size() + 1, after.tables.size());

    EXPECT_TRUE(before.groups.contains(text("凉菜")));
    EXPECT_FALSE(after.groups.contains(text("凉菜")));
    EXPECT_TRUE(after.groups.contains(text("冷盘")));
    EXPECT_TRUE(before.dishes.isEmpty());
    EXPECT_TRUE(after.dishes.contains(text("皮蛋豆腐/14元")));
    // 拍黄瓜 was a dish of 凉菜 and now lists under 冷盘, so the rename carried the group's dishes with
    // it.
    EXPECT_TRUE(after.dishes.contains(text("拍黄瓜/12元")));
}

} // namespace
