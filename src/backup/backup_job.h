#pragma once

#include "app/app.h"
#include "backup/backup_folder.h"
#include "backup/backup_settings.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace backup {

// Why a backup is made: the day's, once a day and only while the day has none, or one the staff
// asked for (the button, the day close), made whatever the folder holds.
enum class BackupKind { Daily, Asked };

// A backup handed to a worker, as the worker leaves it: read once the worker is done.
struct BackupUnderWay {
    BackupKind kind = BackupKind::Asked;
    BackupOutcome outcome;
};

// The backup work of one run: one backup or restore at a time, and who to tell when one ends.
struct BackupActivity {
    bool busy = false;
    // The day's backup failed and the staff were told: once a run is enough.
    bool failureTold = false;
    // A failure told once the login is done: a box over the login would take the password typed.
    std::string heldWarning;
    // Called on the screen thread after every backup, made by hand or by the day's schedule.
    std::function<void()> backupEnded;
    // Asked for when the windows are gone: a backup under way stops at its next step and leaves
    // nothing, for a process of its own to make instead (see daily_backup.h).
    std::stop_source ending;
    // The last backup handed to a worker, until its outcome is told.
    std::shared_ptr<BackupUnderWay> underWay;
};

// A backup of the folder made on the moment's day, and whether there is one.
std::optional<std::filesystem::path> backupOn(const std::filesystem::path& folder,
                                              const support::CalendarTime& day);
bool hasBackupOn(const std::filesystem::path& folder, const support::CalendarTime& day);

// What a backup needs, worked out on the screen thread so that a worker touches nothing shared.
struct BackupPlan {
    std::filesystem::path database;
    BackupSettings settings;
    // Only the default folder is made when missing: a chosen one that is missing (a stick not
    // plugged in) is a failure to report, not a folder to make on the counter's disk.
    bool makeFolder = false;
    BackupKind kind = BackupKind::Asked;
};
BackupPlan planBackup(const app::App& app, const BackupSettings& settings, BackupKind kind);

// cysj.db-backup-lock beside the database: whoever backs the database up holds it, in this
// process or another, so that no backup takes away the partial copy of one still running.
std::filesystem::path backupLockFile(const std::filesystem::path& database);

// A backup into the plan's folder with the moment's name, then the old ones pruned. It waits for
// a backup of the same database under way in any process; a day's backup that then finds the
// day's made meanwhile makes none and gives that one. A stop asked for ends the wait or the copy.
BackupOutcome backUp(const BackupPlan& plan, const support::CalendarTime& moment,
                     const store::CopyProgress& progress = {}, std::stop_token stop = {});

// A copy's progress for a worker to report: each change of the whole percent runs `percent` on
// the screen thread. A decade is thousands of steps; the screen hears of a hundred.
store::CopyProgress percentReporter(ui::Desktop& desktop, std::function<void(int percent)> percent);

// The same off the screen thread: `percent` follows the copy and `done` tells the outcome, both
// on the screen thread.
void startBackup(app::App& app, BackupActivity& activity, const BackupSettings& settings,
                 BackupKind kind, std::function<void(int percent)> percent,
                 std::function<void(const BackupOutcome&)> done);

// The warning of a failed backup, naming the folder.
std::string backupFailureText(const std::filesystem::path& folder);

} // namespace backup
