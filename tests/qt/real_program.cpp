/*
 * Runs the real program in this process on a fresh test directory that holds the delivered
 * database and, if given, a configuration file, while a 20 ms timer plays the person at the
 * keyboard. The timer runs the optional first-login step, types the password at the login screen,
 * and once the main window shows runs the script's step and clicks the window's close button. The
 * remaining helpers find widgets by their names through widgetOf and click or read them, and every
 * click is followed by processEvents so its effects are in place before the caller looks.
 */
#include "real_program.h"

#include "common/fresh_database.h"
#include "common/test_directory.h"
#include "program/program.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <fstream>
#include <gtest/gtest.h>

namespace testing_support {

int runRealProgram(ScriptedDialogs& dialogs, const ProgramScript& script) {
    TestDirectory directory;
    createDeliveredDatabase(directory.path());
    if (!script.configuration.empty())
        std::ofstream(directory.file("veltrano.conf")) << script.configuration;
    qtui::QtDesktop desktop(dialogs, directory.path(), script.instanceKey);
    app::App veltrano(desktop);
    program::bindScreens(veltrano);

    bool typed = false;
    // With no first-login step the step counts as done, so the first tick at the login screen
    // types the password.
    bool loginStepDone = !script.atFirstLogin;
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        QWidget* login = desktop.view(veltrano.loginScreen);
        // Typing only once: a second pass while the login screen is still visible must not type
        // the password again.
        if (!typed && login && login->isVisible()) {
            if (!loginStepDone) {
                loginStepDone = true;
                script.atFirstLogin(desktop, veltrano);
                return; // the step may have changed the screens: look again at the next tick
            }
            auto* password = widgetOf<QLineEdit>(desktop, veltrano.loginScreen, "编辑框_密码");
            QTest::keyClicks(password, QStringLiteral("admin"));
            typed = true;
            QTest::keyClick(password, Qt::Key_Return);
            return;
        }
        QWidget* main = desktop.view(veltrano.mainWindow);
        // The main window only counts after the password was typed, so a step never runs before
        // login.
        if (typed && main && main->isVisible()) {
            // Stopped before the step runs, because the step processes events itself and the timer
            // would otherwise tick into it again.
            person.stop();
            if (script.atMainWindow) script.atMainWindow(desktop, veltrano);
            // If the window has no such button nothing is clicked, and only the 20-second close
            // below ends the run.
            if (auto* close = widgetOf<QPushButton>(desktop, veltrano.mainWindow, "按钮1"))
                QTest::mouseClick(close, Qt::LeftButton);
        }
    });
    person.start();
    // Closes the main window after 20 seconds, so a script that gets stuck still lets run return.
    QTimer::singleShot(20000, &person, [&] { veltrano.mainWindow.close(); });
    const int exitCode = veltrano.run();
    EXPECT_TRUE(typed) << "the login screen never showed";
    // After run returns, the database must be closed.
    EXPECT_FALSE(veltrano.database.IsOpen());
    return exitCode;
}

int runRealProgram(ScriptedDialogs& dialogs, const ProgramStep& atMainWindow) {
    ProgramScript script;
    script.atMainWindow = atMainWindow;
    return runRealProgram(dialogs, script);
}

namespace {

// The item list of an outlook bar's open group; lists of groups closed since wait hidden for their
// deletion.
QListWidget* shownItemList(QWidget* bar) {
    // A null bar gives null, so menuItems then returns an empty list.
    if (!bar) return nullptr;
    for (auto* items : bar->findChildren<QListWidget*>())
        if (!items->isHidden()) return items;
    return nullptr;
}

} // namespace

void chooseToolbarEntry(qtui::QtDesktop& desktop, app::App& veltrano, const char* text) {
    auto* toolbar = widgetOf<QToolBar>(desktop, veltrano.mainWindow, "工具条1");
    ASSERT_NE(toolbar, nullptr);
    // Every action with this text is triggered, not just the first.
    for (QAction* action : toolbar->actions())
        if (action->text() == QString::fromUtf8(text)) action->trigger();
    QApplication::processEvents();
}

void clickButton(qtui::QtDesktop& desktop, const ui::Window& window, const char* name) {
    auto* button = widgetOf<QPushButton>(desktop, window, name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void openMenuGroup(qtui::QtDesktop& desktop, const ui::Window& window, const char* bar,
                   const char* title) {
    auto* menu = widgetOf<QWidget>(desktop, window, bar);
    ASSERT_NE(menu, nullptr) << bar;
    for (auto* header : menu->findChildren<QPushButton*>())
        if (!header->isHidden() && header->text() == QString::fromUtf8(title)) {
            QTest::mouseClick(header, Qt::LeftButton);
            break; // the click rebuilds the headers
        }
    QApplication::processEvents();
}

bool clickMenuItem(qtui::QtDesktop& desktop, const ui::Window& window, const char* bar,
                   const char* text) {
    auto* menu = widgetOf<QWidget>(desktop, window, bar);
    QListWidget* items = shownItemList(menu);
    if (!items) return false;
    const auto found = items->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    // Exactly one item must match; none or duplicates return false without a click.
    if (found.size() != 1) return false;
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(found[0]).center());
    QApplication::processEvents();
    return true;
}

QStringList menuGroupTitles(qtui::QtDesktop& desktop, const ui::Window& window, const char* bar) {
    QStringList titles;
    if (auto* menu = widgetOf<QWidget>(desktop, window, bar))
        for (auto* header : menu->findChildren<QPushButton*>())
            if (!header->isHidden()) titles << header->text();
    return titles;
}

QStringList menuItems(qtui::QtDesktop& desktop, const ui::Window& window, const char* bar) {
    QStringList texts;
    if (QListWidget* items = shownItemList(widgetOf<QWidget>(desktop, window, bar)))
        for (int row = 0; row < items->count(); ++row)
            texts << items->item(row)->text();
    return texts;
}

} // namespace testing_support
