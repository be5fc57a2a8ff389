/*
 * Builds every screen once for the run and drives its order: the main window runs, then the
 * leaving work, then the wait for background work, and last the exit work, but only when
 * startUpWork was called. It also places cysj.db in the program's data folder, opens the data
 * through the setting, and routes the warnings of failed actions.
 */
#include "app/app.h"

#include "support/data_folder.h"
#include "support/path_text.h"
#include "ui/screens/screens.h"

namespace app {

App::App(ui::Desktop& desktop)
    : mainWindow(ui::screens::mainWindow()), loginScreen(ui::screens::loginScreen()),
      orderScreen(ui::screens::orderScreen()), checkoutScreen(ui::screens::checkoutScreen()),
      recordsScreen(ui::screens::recordsScreen()),
      userSettingsScreen(ui::screens::userSettingsScreen()),
      restaurantSettingsScreen(ui::screens::restaurantSettingsScreen()),
      backupScreen(ui::screens::backupScreen()), dayCloseScreen(ui::screens::dayCloseScreen()),
      printerSettingsScreen(ui::screens::printerSettingsScreen()),
      kitchenTicketsScreen(ui::screens::kitchenTicketsScreen()),
      reportsScreen(ui::screens::reportsScreen()), moveTableDialog(ui::screens::moveTableDialog()),
      mergeTablesDialog(ui::screens::mergeTablesDialog()),
      splitOrderDialog(ui::screens::splitOrderDialog()),
      paymentsDialog(ui::screens::paymentsDialog()),
      adjustmentDialog(ui::screens::adjustmentDialog()), reopenDialog(ui::screens::reopenDialog()),
      returnDialog(ui::screens::returnDialog()),
      cashierSettingsDialog(ui::screens::cashierSettingsDialog()), desktop_(desktop) {}

int App::run() {
    mainWindow.open(desktop_);
    if (mainWindow.isOpen()) desktop_.runUntilClosed(mainWindow);
    if (onLeaving) onLeaving();
    desktop_.finishBackgroundWork();
    // startedUp_ is set only by startUpWork.
    if (startedUp_ && onExit) onExit();
    return 0;
}

void App::startUpWork() {
    startedUp_ = true;
    if (onStartUp) onStartUp();
}

std::string App::databasePath() const {
    return support::pathText(support::dataFolder(desktop_.programDirectory()) / "cysj.db");
}

std::string App::databaseName() const {
    return databaseSetting.dataName(databasePath());
}

bool App::openData(store::Database& into) const {
    return store::openData(into, databaseSetting, databasePath());
}

void App::databaseReplaced() {
    database.FileReplaced();
    damageReported_ = false;
}

int App::message(ui::Window& owner, std::string_view text, int flags) {
    // Raised for as long as the box is up, so showingMessage is true while a handler waits for an
    // answer.
    ++messagesShown_;
    const int answer = desktop_.messageBox(text, flags, ui::kDefaultMessageTitle, &owner);
    --messagesShown_;
    return answer;
}

void App::reportFailure(ui::Window& owner, std::string_view text, int flags) {
    // What failed is not the action's own doing: it is told what to do about it.
    if (database.Faults().unreachable()) {
        message(owner, kServerUnreachable, ui::kWarningBox);
        return;
    }
    // Damage is told once per run; after that, each failure shows its own warning until
    // databaseReplaced clears the flag.
    if (!database.Damaged() || damageReported_) {
        message(owner, text, flags);
        return;
    }
    damageReported_ = true;
    message(owner,
            "数据库文件已损坏：" + databasePath() +
                "\r\n为免数据再受损失，本次运行不再写入该文件。请在“系统设置—备份与恢复”中用最近的"
                "备份恢复。",
            ui::kErrorBox);
}

} // namespace app
