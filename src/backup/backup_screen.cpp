/*
 * Runs the backup-and-restore screen and the app hooks that make backups at start, on request and
 * at exit. One ScreenState, made in bindBackup, is shared by every handler: its activity marks a
 * backup or restore under way, and its listed backups match the rows of the list. Slow work
 * (reading the folder, copying, restoring) runs through runInBackground, whose second function
 * comes back on the screen thread. A restore closes the database and the work screens, and the
 * program restarts at the login once the screen closes.
 */
#include "backup/backup_screen.h"

#include "app/main_window.h"
#include "app/permissions.h"
#include "app/work_screens.h"
#include "backup/daily_backup.h"
#include "backup/restore.h"
#include "store/schema.h"
#include "support/gbk.h"
#include "support/path_text.h"
#include "support/text_rules.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <utility>

namespace backup {
namespace {

// What the screen shows of one backup, read off the screen thread.
struct ListedBackup {
    // The folder's entry with its order count. The count is nothing when countRows gives none, and
    // it is then shown as 无法读取.
    BackupFile file;
    std::optional<std::int64_t> orders;
};

// Kept alive by the handlers that capture it. listed holds the list's rows in the same order,
// which restore relies on to map a selected row to a file.
struct ScreenState {
    BackupActivity activity;
    std::vector<ListedBackup> listed;
    // A restore replaced the file: the program starts over at the login once the screen closes.
    bool restartPending = false;
};

// Megabytes from 1 MB up, kilobytes below: 1572864 bytes gives 1.5 MB, and 512 bytes gives 0.5 KB.
std::string sizeText(std::uintmax_t bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    else
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
    return text;
}

ui::Window& screenOf(app::App& app) {
    return app.backupScreen;
}

void warn(app::App& app, std::string_view text) {
    app.message(screenOf(app), text, ui::kWarningBox);
}

bool mayChange(const app::App& app) {
    return app.currentUser.granted(app::Permission::SetUsers);
}

// While a backup or a restore runs, neither can start again; changing the settings and restoring
// wait for the permission to set users, which can replace every user as well.
void showBusy(app::App& app, bool busy, std::string_view status) {
    ui::Window& screen = screenOf(app);
    if (!screen.isOpen()) return;
    screen.control("按钮_立即备份").setDisabled(busy);
    // Restore also stays off for a user who may not set users, busy or not.
    screen.control("按钮_恢复").setDisabled(busy || !mayChange(app));
    screen.label("标签_进度").setCaption(status);
}

// The bar shows only while there is work to follow, and its outcome after.
void showPercent(app::App& app, int percent) {
    if (!screenOf(app).isOpen()) return;
    ui::ProgressBar& bar = screenOf(app).progressBar("进度条_备份");
    bar.setVisible(true);
    bar.setPercent(percent);
}

// The folder's backups, each with the orders it holds, read off the screen thread: opening a
// month of large files takes a moment.
void listBackups(app::App& app, const std::shared_ptr<ScreenState>& state) {
    // Read here on the screen thread; the worker gets only the copied path and fills its own
    // vector.
    const std::filesystem::path folder = readBackupSettings(app).folder;
    auto found = std::make_shared<std::vector<ListedBackup>>();
    app.desktop().runInBackground(
        [folder, found] {
            for (BackupFile& file : backup::listBackups(folder)) {
                auto orders = store::countRows(file.path, store::schema::orders::kTable);
                found->push_back({std::move(file), orders});
            }
        },
        [&app, state, found] {
            // The screen may have closed while the folder was read. The captured state and vector
            // stay alive until here either way.
            if (!screenOf(app).isOpen()) return;
            state->listed = std::move(*found);
            ui::ListView& list = screenOf(app).listView("超级列表框_备份");
            list.deleteAllRows();
            ui::ListView::RowBurst rows(list);
            for (const ListedBackup& backup : state->listed)
                rows.add({"", support::sortableMoment(backup.file.moment),
                          sizeText(backup.file.bytes),
                          backup.orders ? std::to_string(*backup.orders) : "无法读取"});
        });
}

void showSettings(app::App& app) {
    ui::Window& screen = screenOf(app);
    const BackupSettings settings = readBackupSettings(app);
    screen.editBox("编辑框_备份目录").setContent(support::pathText(settings.folder));
    screen.editBox("编辑框_保留天数").setContent(std::to_string(settings.daysKept));
    // Item 0 is on and 1 is off; saveSettings counts any selection but 1 as on.
    screen.comboBox("组合框_自动备份").setSelection(settings.daily ? 0 : 1);
}

void open(app::App& app, const std::shared_ptr<ScreenState>& state) {
    ui::Window& screen = screenOf(app);
    screen.listView("超级列表框_备份").numberRowsIn(0);
    for (const char* control : {"按钮_选择目录", "按钮_保存设置"})
        screen.control(control).setDisabled(!mayChange(app));
    showSettings(app);
    // The activity outlives the screen, so a backup started before the screen was last closed
    // still shows its bar and busy buttons.
    screen.progressBar("进度条_备份").setVisible(state->activity.busy);
    showBusy(app, state->activity.busy, state->activity.busy ? "正在备份…" : "");
    listBackups(app, state);
}

void chooseFolder(app::App& app) {
    ui::EditBox& box = screenOf(app).editBox("编辑框_备份目录");
    const std::string current = box.content();
    const auto folder =
        app.desktop().chooseFolder("选择备份目录", support::pathFromText(current), &screenOf(app));
    if (folder) box.setContent(support::pathText(*folder));
}

std::optional<int> daysTyped(const std::string& text) {
    int days = 0;
    // Only the whole text as a plain number counts. 30 gives 30, while 30 with a trailing space,
    // +30, 0 or a number over kMostDaysKept gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size() || days < 1 ||
        days > kMostDaysKept)
        return std::nullopt;
    return days;
}

void saveSettings(app::App& app, const std::shared_ptr<ScreenState>& state) {
    ui::Window& screen = screenOf(app);
    const std::string folder = screen.editBox("编辑框_备份目录").content();
    // Each check warns and stops before anything is stored; warn returns nothing, so return
    // warn(...) just leaves.
    if (support::isBlank(folder)) return warn(app, "请选择备份目录！");
    // The settings table keeps what GBK can hold, like every text of the file.
    if (!support::isGbkText(folder)) return warn(app, "备份目录中有无法保存的字符，请重新选择！");
    const auto days = daysTyped(screen.editBox("编辑框_保留天数").content());
    if (!days) return warn(app, "保留天数请输入1到3650之间的整数！");
    const BackupSettings settings{support::pathFromText(folder), *days,
                                  screen.comboBox("组合框_自动备份").selection() != 1};
    if (!storeBackupSettings(app, settings))
        return app.reportFailure(screen, "备份设置保存失败，请检查！");
    app.message(screen, "备份设置保存成功！", ui::kInformationBox);
    // The folder may have changed, so the list is read again from the stored settings.
    listBackups(app, state);
}

void backUpNow(app::App& app, const std::shared_ptr<ScreenState>& state) {
    // One backup or restore at a time: a second press only warns.
    if (state->activity.busy) return warn(app, "正在备份，请稍候！");
    const BackupSettings settings = readBackupSettings(app);
    // The bar and buttons change before the worker starts; startBackup itself sets busy.
    showPercent(app, 0);
    showBusy(app, true, "正在备份…");
    startBackup(
        app, state->activity, settings, BackupKind::Asked,
        [&app](int percent) { showPercent(app, percent); },
        [&app, folder = settings.folder](const BackupOutcome& outcome) {
            // showBusy does nothing on a closed screen, so the status is set before the screen
            // check.
            showBusy(app, false, outcome.file ? "备份完成" : "备份失败");
            if (!screenOf(app).isOpen()) return;
            // A damaged database is checked first: it also leaves no file, but the folder is not
            // to blame.
            if (outcome.damagedDatabase)
                return warn(app,
                            "数据库文件已损坏，不能备份，已有的备份都保留着。请用最近的备份恢复！");
            if (!outcome.file) return warn(app, backupFailureText(folder));
            // The reporter posts only changes of the whole percent, so the bar is set to 100 here
            // on success.
            showPercent(app, 100);
            app.message(screenOf(app), "备份成功：\r\n" + support::pathText(*outcome.file),
                        ui::kInformationBox);
        });
}

std::string restoreQuestion(const ListedBackup& backup) {
    return "确定用 " + support::sortableMoment(backup.file.moment) +
           " 的备份恢复吗？\r\n当前数据库中的全部数据（用户、餐台、菜品和所有流水）将被这份备份"
           "替换，当前文件另存为 cysj-before-restore 文件。恢复后程序回到登录界面。";
}

// What keeps a backup from being this program's own, in the words the staff read.
std::string mismatchText(const store::SchemaMismatch& mismatch) {
    using Kind = store::SchemaMismatch::Kind;
    // The names are put in Chinese quotation marks; column is used only by the column kinds.
    const std::string object = "“" + mismatch.object + "”";
    const std::string column = "“" + mismatch.column + "”";
    switch (mismatch.kind) {
    // Unreadable falls through to the general text after the switch, as any value outside the
    // cases would.
    case Kind::Unreadable:
        break;
    case Kind::Trigger:
        return "其中有触发器" + object;
    case Kind::View:
        return "其中有视图" + object;
    case Kind::VirtualTable:
        return "其中有虚拟表" + object;
    case Kind::UnknownTable:
        return "其中有本程序没有的表" + object;
    case Kind::MissingTable:
        return "其中缺少表" + object;
    case Kind::UnknownColumn:
        return "表" + object + "中有本程序没有的列" + column;
    case Kind::MissingColumn:
        return "表" + object + "中缺少列" + column;
    case Kind::ChangedColumn:
        return "表" + object + "的列" + column + "与本程序的不同";
    case Kind::ChangedTable:
        return "表" + object + "的定义与本程序的不同";
    case Kind::UnknownIndex:
        return "其中有本程序没有的索引" + object;
    case Kind::MissingIndex:
        return "其中缺少索引" + object;
    case Kind::ChangedIndex:
        return "索引" + object + "的定义与本程序的不同";
    }
    return "无法读取";
}

void restoreEnded(app::App& app, const std::shared_ptr<ScreenState>& state,
                  const RestoreOutcome& outcome) {
    showBusy(app, false, "");
    // Close comes back on whatever the result, since restore turned it off.
    screenOf(app).control("按钮_关闭").setDisabled(false);
    switch (outcome.result) {
    case RestoreResult::Restored:
        app.message(screenOf(app),
                    "恢复成功！原数据库已另存为：\r\n" + support::pathText(outcome.keptAs) +
                        "\r\n请重新登录。",
                    ui::kInformationBox);
        // openScreen reads the flag once open returns after this close, and restarts at the login.
        state->restartPending = true;
        screenOf(app).close();
        return;
    case RestoreResult::BackupUnusable:
        if (outcome.mismatch)
            return warn(app, "该备份不是本程序的数据库，不能恢复：" +
                                 mismatchText(*outcome.mismatch) + "。当前数据未做任何改动！");
        return warn(app, "该备份已损坏或不是本程序的数据库，不能恢复。当前数据未做任何改动！");
    case RestoreResult::NobodySetsUsers:
        return warn(app, "该备份中没有可以设置用户的用户，恢复后将无人能管理用户，不能恢复。"
                         "当前数据未做任何改动！");
    case RestoreResult::CurrentNotKept:
        return warn(app, "当前数据库无法另存，恢复已取消。当前数据未做任何改动！");
    case RestoreResult::NotReplaced:
        return warn(app, "恢复失败，当前数据未做任何改动，请检查！");
    }
}

void restore(app::App& app, const std::shared_ptr<ScreenState>& state) {
    ui::Window& screen = screenOf(app);
    if (state->activity.busy) return warn(app, "正在备份，请稍候！");
    // No selection gives a negative row. A row past listed is refused too, since listed and the
    // rows are filled together.
    const int row = screen.listView("超级列表框_备份").selectedRow();
    if (row < 0 || row >= static_cast<int>(state->listed.size()))
        return warn(app, "请选择要恢复的备份！");
    // A copy, so the path handed to the worker does not depend on a later relisting.
    const ListedBackup chosen = state->listed[static_cast<std::size_t>(row)];
    if (app.message(screen, restoreQuestion(chosen), ui::kQuestionOkCancel) != ui::kOk) return;

    // Nothing of this program may read or write the file while it is replaced.
    app::closeWorkScreens(app);
    app.database.Close();
    // Busy is set here by hand, without startBackup, so a backup and a restore still keep each
    // other out.
    state->activity.busy = true;
    showBusy(app, true, "正在恢复…");
    // Closing now would leave the restart after the restore to nobody.
    screen.control("按钮_关闭").setDisabled(true);
    showPercent(app, 0);
    // Shared by the worker, which fills it, and the screen function, which reads it after the
    // worker ends.
    auto outcome = std::make_shared<RestoreOutcome>();
    ui::Desktop& desktop = app.desktop();
    desktop.runInBackground(
        [outcome, file = chosen.file.path, moment = desktop.clock().now(), path = databaseFile(app),
         report = percentReporter(desktop, [&app](int percent) { showPercent(app, percent); })] {
            *outcome = restoreBackup(path, file, moment, report);
        },
        [&app, state, outcome] {
            state->activity.busy = false;
            restoreEnded(app, state, *outcome);
        });
}

// A backup asked for by another screen (after a day close): the screen it came from says so
// only when it fails.
void backUpOnRequest(app::App& app, ScreenState& state) {
    // A backup already under way is enough: a request then makes none and tells nothing.
    if (state.activity.busy) return;
    const BackupSettings settings = readBackupSettings(app);
    startBackup(app, state.activity, settings, BackupKind::Asked, {},
                [&app, folder = settings.folder](const BackupOutcome& outcome) {
                    // Only a failure is told, on the main window, as the backup may have been
                    // asked for from another screen. A damaged database is not told here.
                    if (!outcome.file && !outcome.damagedDatabase)
                        app.message(app.mainWindow, backupFailureText(folder), ui::kWarningBox);
                });
}

bool dataOnServer(const app::App& app) {
    return app.databaseSetting.onServer();
}

void openScreen(app::App& app, const std::shared_ptr<ScreenState>& state) {
    screenOf(app).open(app.desktop(), &app.mainWindow, true);
    // std::exchange clears the flag, so one restore leads to one restart.
    if (!std::exchange(state->restartPending, false)) return;
    app::restartAtLogin(app);
}

} // namespace

void bindBackup(app::App& app) {
    auto state = std::make_shared<ScreenState>();
    // A weak pointer: this function lives inside the state, and a strong one would leave the state
    // owning itself.
    state->activity.backupEnded = [&app, weak = std::weak_ptr(state)] {
        const auto listed = weak.lock();
        if (listed && screenOf(app).isOpen()) listBackups(app, listed);
    };
    // The backups copy cysj.db; a counter whose data is on a server leaves them to the server.
    app.onLoggedIn = [&app, state] { tellHeldFailure(app, state->activity); };
    app.onStartUp = [&app, state] {
        if (!dataOnServer(app)) backUpAtStart(app, state->activity);
    };
    // Asked for whether or not the data is on a server.
    app.onLeaving = [state] { stopBackups(state->activity); };
    app.onExit = [&app, state] {
        if (!dataOnServer(app)) backUpAtExit(app, state->activity);
    };
    app.backUpNow = [&app, state] {
        if (!dataOnServer(app)) backUpOnRequest(app, *state);
    };
    // With the data on a server the screen never opens; the staff are sent to the server's own
    // dump tool instead.
    app.mainWindow.definition().menuItem("备份与恢复").clicked = [&app, state] {
        if (!dataOnServer(app)) return openScreen(app, state);
        app.message(app.mainWindow,
                    "数据保存在数据库服务器上（" + app.databaseName() +
                        "），请在服务器上用 pg_dump 备份。",
                    ui::kInformationBox);
    };

    ui::WindowDef& def = screenOf(app).definition();
    // Each opening fills the screen anew from the stored settings and the folder.
    def.on.created = [&app, state] { open(app, state); };
    def.control("按钮_关闭").on.clicked = [&app] { screenOf(app).close(); };
    def.control("按钮_选择目录").on.clicked = [&app] { chooseFolder(app); };
    def.control("按钮_保存设置").on.clicked = [&app, state] { saveSettings(app, state); };
    def.control("按钮_立即备份").on.clicked = [&app, state] { backUpNow(app, state); };
    def.control("按钮_恢复").on.clicked = [&app, state] { restore(app, state); };
}

} // namespace backup
