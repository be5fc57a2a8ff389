/*
 * Runs the real program, writes a second user straight into the users table, opens three screens
 * and then logs in as that user through the switch entry while those screens stay open. The gated
 * buttons are read before and after the switch: all must start enabled and all must end greyed.
 * The scripted dialogs collect every message the program shows, and the test requires that there
 * be none.
 */
#include "app/action.h"
#include "real_program.h"
#include "store/schema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_support::chooseToolbarEntry;
using testing_support::widgetOf;
namespace users = store::schema::users;

// Every button a permission gates, on the three screens that can stay open during a switch.
struct GatedButton {
    // A pointer to the App member that holds the screen, so one table serves whichever App the
    // test is given.
    ui::Window app::App::*screen;
    const char* name;
};
const GatedButton kGatedButtons[] = {
    {&app::App::orderScreen, "按钮_开台"},       {&app::App::checkoutScreen, "按钮_结账"},
    {&app::App::recordsScreen, "按钮_查询时间"}, {&app::App::recordsScreen, "按钮_查询全部"},
    {&app::App::recordsScreen, "按钮_查询单号"}, {&app::App::recordsScreen, "按钮_删除"},
    {&app::App::recordsScreen, "按钮_流水导出"}, {&app::App::recordsScreen, "按钮_单台导出"},
};

// A switch to a user without permissions greys the gated buttons of the open screens at once.
TEST(RealProgram, SwitchingToAUserWithoutPermissionsGreysTheOpenScreens) {
    testing_support::ScriptedDialogs dialogs;
    std::vector<std::string> enabledBefore;
    std::vector<std::string> enabledAfter;
    testing_support::runRealProgram(dialogs, [&](qtui::QtDesktop& desktop, app::App& veltrano) {
        {
            // The block ends the Action before any screen opens, so the new row is committed by
            // the time the login list is filled.
            app::Action seeding(veltrano, veltrano.mainWindow);
            store::Cursor& seeded = seeding.table(users::kTable);
            ASSERT_TRUE(seeded.IsOpen());
            ASSERT_TRUE(seeded.BeginAdd());
            seeded.Write(users::kName, "服务员");
            seeded.Write(users::kPassword, "1234");
            ASSERT_TRUE(seeded.Commit());
        }

        // Opens the three screens that hold every entry of kGatedButtons, so that each lookup
        // below can find its button.
        for (const char* entry : {"开台点菜", "买单结账", "明细查询"})
            chooseToolbarEntry(desktop, veltrano, entry);
        const auto enabledButtons = [&] {
            std::vector<std::string> enabled;
            for (const GatedButton& gated : kGatedButtons) {
                auto* button = widgetOf<QPushButton>(desktop, veltrano.*gated.screen, gated.name);
                // A missing button counts as a failure and is named, rather than being quietly
                // left out of both lists.
                EXPECT_NE(button, nullptr) << gated.name;
                if (button && button->isEnabled()) enabled.push_back(gated.name);
            }
            return enabled;
        };
        enabledBefore = enabledButtons();

        // The login screen runs its own loop: a person acts on it once it shows.
        QTimer::singleShot(50, [&] {
            auto* names = widgetOf<QComboBox>(desktop, veltrano.loginScreen, "组合框_用户");
            ASSERT_NE(names, nullptr);
            names->setFocus();
            QTest::keyClick(names, Qt::Key_Down); // from the administrator to the new user
            auto* password = widgetOf<QLineEdit>(desktop, veltrano.loginScreen, "编辑框_密码");
            QTest::keyClicks(password, QStringLiteral("1234"));
            QTest::keyClick(password, Qt::Key_Return);
        });
        chooseToolbarEntry(desktop, veltrano, "切换用户");
        EXPECT_EQ(veltrano.currentUser.name, "服务员");
        enabledAfter = enabledButtons();
    });
    // Before the switch, every one of the eight gated buttons must be enabled; otherwise the empty
    // list after the switch would prove nothing.
    EXPECT_EQ(enabledBefore.size(), std::size(kGatedButtons));
    // The streamed message is evaluated only when the expectation fails, that is, when the list is
    // not empty, so front() never reads an empty vector.
    EXPECT_TRUE(enabledAfter.empty()) << enabledAfter.front();
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
