#pragma once

#include "app/current_user.h"
#include "store/database.h"
#include "store/database_setting.h"
#include "ui/desktop.h"
#include "ui/window.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace app {

class Action;

// An open order that changed table, for the kitchens that have its dishes: 换台 of `number` from
// one table to another, or 并台 of `merged` into `number` at its table.
struct TableChange {
    std::string move; // 换台, 并台
    std::string number;
    std::string merged;
    std::string from;
    std::string to;
};

// The program's state for one run: the data (its cursors belong to the actions that open them), who
// is logged in, the announcement, the switch-user flag, and the screens. Every handler is given it.
class App {
public:
    explicit App(ui::Desktop& desktop);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    ui::Desktop& desktop() const { return desktop_; }

    // Opens the main window and runs until it is gone, then stops what can stop, waits for the
    // rest of the background work and runs the exit work. The exit code is 0 on every way out.
    int run();
    // Asks the run to end: the main window closes as soon as the start-up steps see it.
    void endProgram() { ending_ = true; }
    bool ending() const { return ending_; }

    // cysj.db in the program's directory.
    std::string databasePath() const;
    // Where the data is, for messages: the file, or the server (never its password).
    std::string databaseName() const;
    // Opens the data on `into`: the server of the setting, or cysj.db (never creating it).
    bool openData(store::Database& into) const;
    // A restored backup replaced the file: the database starts afresh, its damage forgotten.
    void databaseReplaced();

    // A message box over the window whose handler shows it, with the default title.
    int message(ui::Window& owner, std::string_view text, int flags);
    // Whether a handler waits for a message box to be answered: its cursors may be open.
    bool showingMessage() const { return messagesShown_ > 0; }
    // Whether a handler's work is under way (an action, see Action): its cursors are open, and it
    // may be in the middle of a change.
    bool actionUnderWay() const { return actionsUnderWay_ > 0; }
    // Tells that an action failed with its warning. The first time the file is found damaged, the
    // damage is told instead, with the file and what to do; a server out of reach is told as
    // that.
    void reportFailure(ui::Window& owner, std::string_view text, int flags = ui::kWarningBox);

    // Which engine holds the data, from the configuration file read at start: cysj.db unless it
    // names a server.
    store::DatabaseSetting databaseSetting;
    store::Database database;

    CurrentUser currentUser;
    std::string announcementText;
    bool switchingUser = false;
    // The records screen's last query, kept for the whole run: a deletion repeats it.
    enum class RecordsQuery { All, ByNumber, ByDate };
    RecordsQuery lastRecordsQuery = RecordsQuery::All;

    ui::Window mainWindow;
    ui::Window loginScreen;
    ui::Window orderScreen;
    ui::Window checkoutScreen;
    ui::Window recordsScreen;
    ui::Window userSettingsScreen;
    ui::Window restaurantSettingsScreen;
    ui::Window backupScreen;
    ui::Window dayCloseScreen;
    ui::Window printerSettingsScreen;
    ui::Window kitchenTicketsScreen;
    ui::Window reportsScreen;
    ui::Window moveTableDialog;
    ui::Window mergeTablesDialog;
    ui::Window splitOrderDialog;
    ui::Window paymentsDialog;
    ui::Window adjustmentDialog;
    ui::Window reopenDialog;
    ui::Window returnDialog;
    ui::Window cashierSettingsDialog;

    // Work of the features beyond the screens: at start once the database is up to date and
    // before the login, and at the end after the main window is gone when the start got that far.
    std::function<void()> onStartUp;
    std::function<void()> onExit;
    // As soon as the main window is gone, before the run waits for background work: work that
    // another process can finish stops here rather than hold up the end.
    std::function<void()> onLeaving;
    // After the first login, the main window ready for the user.
    std::function<void()> onLoggedIn;
    // A backup made now, off the screen thread (after a day close); nothing when none is bound.
    std::function<void()> backUpNow;
    // An order was settled: its receipt is printed.
    std::function<void(const std::string& number)> onSettled;
    // An open order moved to another table: the kitchens that have its dishes are told.
    std::function<void(const std::string& number, const std::string& from, const std::string& to)>
        onTableMoved;
    // An open order was merged into another: the kitchens that have its dishes are told.
    std::function<void(const std::string& into, const std::string& merged,
                       const std::string& intoTable, const std::string& mergedTable)>
        onTablesMerged;
    // Inside the write transaction of a 换台 or 并台, before its commit: the kitchens' notices
    // written down with it. False refuses the change.
    std::function<bool(Action& write, const TableChange& change)> journalTableChange;
    // Lines of an open order were split off to a new order: the kitchens that have them are told.
    std::function<void(const std::string& number, const std::string& newNumber,
                       const std::string& table, const std::string& newTable)>
        onOrderSplit;
    // The order screen showed the current order's lines and total: what its bill comes to after
    // its adjustments is shown beside them.
    std::function<void()> onOrderTotalShown;
    void startUpWork();

private:
    friend class Action;

    ui::Desktop& desktop_;
    int actionsUnderWay_ = 0;
    bool ending_ = false;
    bool startedUp_ = false;
    bool damageReported_ = false;
    int messagesShown_ = 0;
};

// The warning of a step that could not read what a screen shows.
inline constexpr char kReadFailed[] = "读取数据失败，请检查！";
// The warning of an action that failed because the server could not be reached.
inline constexpr char kServerUnreachable[] = "无法连接数据库服务器，请检查网络后重试！";

} // namespace app
