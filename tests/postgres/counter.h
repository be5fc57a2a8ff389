#pragma once

// One counter of several on a server: the whole program on a fake desktop of its own, its data
// on the server, with the moves its tests make at the order screen.

#include "app/action.h"
#include "app/app_fixture.h"
#include "common/test_directory.h"
#include "program/program.h"
#include "store/query.h"

#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

struct Counter {
    // A counter of its own folder, or of `folder`, where it finds cysj.db when the setting names
    // no server.
    explicit Counter(const store::DatabaseSetting& setting,
                     const std::filesystem::path& folder = {})
        : desktop(folder.empty() ? directory.path() : folder), app(desktop) {
        app.databaseSetting = setting;
        program::bindScreens(app);
    }

    void run(const std::function<void()>& atMainWindow) {
        runProgram(app, desktop, logins, atMainWindow);
    }

    ScreenDriver order() { return ScreenDriver(app.orderScreen); }
    void openOrderScreen() { ScreenDriver(app.mainWindow).clickToolButton("工具条1", 3); }
    void openCheckoutScreen() { ScreenDriver(app.mainWindow).clickToolButton("工具条1", 4); }
    void openTable(const std::string& table) {
        order().pick("组合框_餐台", table);
        order().retype("组合框_人数", "2");
        order().click("按钮_开台");
    }
    void switchTo(const std::string& table) {
        order().pick("组合框_切换", table);
        order().click("按钮_切换");
    }
    void addDish(const std::string& category, const std::string& dish) {
        order().chooseGroup("卷帘式菜单_点菜", category);
        order().chooseItem("卷帘式菜单_点菜", dish);
    }
    void changeQuantity(const std::string& dish, const char* button) {
        ui::ListView& list = app.orderScreen.listView("超级列表框_点菜");
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.cellText(row, 2) != dish) continue;
            order().clickRow("超级列表框_点菜", row);
            return order().click(button);
        }
        ADD_FAILURE() << "no line " << dish;
    }
    std::vector<std::string> shownLines() {
        std::vector<std::string> lines;
        const ui::ListView& list = app.orderScreen.listView("超级列表框_点菜");
        for (int row = 0; row < list.rowCount(); ++row)
            lines.push_back(list.cellText(row, 2) + "×" + list.cellText(row, 4));
        return lines;
    }
    std::vector<std::string> openTables() {
        std::vector<std::string> tables;
        const ui::ComboBox& open = app.orderScreen.comboBox("组合框_切换");
        for (int item = 0; item < open.itemCount(); ++item)
            tables.push_back(open.itemText(item));
        return tables;
    }
    std::string caption(const char* label) { return app.orderScreen.label(label).caption(); }
    std::string lastMessage() {
        const auto texts = desktop.messageTexts();
        return texts.empty() ? "" : texts.back();
    }
    // The server's process that serves this counter's connection, which the next action takes up
    // again.
    int backend() {
        app::Action action(app, app.mainWindow);
        EXPECT_TRUE(action.openData());
        store::Query pid(app.database, "SELECT pg_backend_pid()");
        return pid.next() ? static_cast<int>(pid.integer(0)) : 0;
    }
    // Lets the window's clock tick until `done`, each time waiting for what the server sends.
    bool follows(const std::function<bool()>& done) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < giveUp) {
            desktop.tickTimers();
            if (done()) return true;
            app.database.WaitForServer(1000);
        }
        return done();
    }

    TestDirectory directory;
    FakeDesktop desktop;
    app::App app;
    std::deque<Login> logins{{"管理员", "admin"}};
};

} // namespace testing_support
