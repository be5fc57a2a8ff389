#include "backup/daily_backup.h"

#include "backup/backup_process.h"

#include <utility>

namespace backup {
namespace {

// The settings when today's backup is still to be made; nothing otherwise.
std::optional<BackupSettings> dueBackup(app::App& app) {
    const BackupSettings settings = readBackupSettings(app);
    if (!settings.daily || hasBackupOn(settings.folder, app.desktop().clock().now()))
        return std::nullopt;
    return settings;
}

} // namespace

void backUpAtStart(app::App& app, BackupActivity& activity) {
    const auto settings = dueBackup(app);
    if (!settings || activity.busy) return;
    startBackup(app, activity, *settings, BackupKind::Daily, {},
                [&app, &activity, folder = settings->folder](const BackupOutcome& outcome) {
                    // A damaged file is told by the screens that meet it, with what to do.
                    if (outcome.file || outcome.damagedDatabase || outcome.stopped) return;
                    activity.failureTold = true;
                    if (app.loginScreen.isOpen())
                        activity.heldWarning = dailyFailureText(folder);
                    else
                        app.message(app.mainWindow, dailyFailureText(folder), ui::kWarningBox);
                });
}

void tellHeldFailure(app::App& app, BackupActivity& activity) {
    if (const std::string text = std::exchange(activity.heldWarning, {}); !text.empty())
        app.message(app.mainWindow, text, ui::kWarningBox);
}

void stopBackups(BackupActivity& activity) {
    activity.ending.request_stop();
}

void backUpAtExit(app::App& app, BackupActivity& activity) {
    const bool dailyDue = dueBackup(app).has_value();
    app.database.Close(); // reading the settings opened it again
    const std::shared_ptr<BackupUnderWay> stopped =
        activity.underWay && activity.underWay->outcome.stopped ? activity.underWay : nullptr;
    if (!stopped && !dailyDue) return;
    // One the staff asked for stands for the day's as well.
    const BackupKind kind = stopped ? stopped->kind : BackupKind::Daily;
    const BackupRequest request{kind, app.desktop().programDirectory(),
                                kind == BackupKind::Asked || !activity.failureTold};
    if (app.desktop().startOwnProcess(backupArguments(request))) return;
    if (finishBackup(app, request) != 0 && kind == BackupKind::Daily) activity.failureTold = true;
}

} // namespace backup
