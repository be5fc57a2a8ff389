#include "backup/backup_job.h"

#include "support/file_lock.h"
#include "support/path_text.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>

namespace backup {
namespace {

// How often a backup waiting for another looks again: the other takes seconds.
constexpr std::chrono::milliseconds kLockRetry{100};

// The backup lock, once nobody else holds it. An unlocked lock is none at all: a file that cannot
// be locked (a folder this account may not write to) costs the protection, never the backup.
// Nothing when a stop came first.
std::optional<support::FileLock> waitForLock(const std::filesystem::path& file,
                                             std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock waiting(mutex);
    for (;;) {
        support::FileLock lock;
        if (lock.tryTake(file) != support::FileLock::Attempt::Held) return lock;
        if (wakeUp.wait_for(waiting, stop, kLockRetry, [] { return false; }) ||
            stop.stop_requested())
            return std::nullopt;
    }
}

} // namespace

std::optional<std::filesystem::path> backupOn(const std::filesystem::path& folder,
                                              const support::CalendarTime& day) {
    for (const BackupFile& file : listBackups(folder)) {
        const support::CalendarTime& made = file.moment;
        if (made.year == day.year && made.month == day.month && made.day == day.day)
            return file.path;
    }
    return std::nullopt;
}

bool hasBackupOn(const std::filesystem::path& folder, const support::CalendarTime& day) {
    return backupOn(folder, day).has_value();
}

BackupPlan planBackup(const app::App& app, const BackupSettings& settings, BackupKind kind) {
    return {databaseFile(app), settings, settings.folder == defaultBackupFolder(app), kind};
}

std::filesystem::path backupLockFile(const std::filesystem::path& database) {
    return withSuffix(database, "-backup-lock");
}

BackupOutcome backUp(const BackupPlan& plan, const support::CalendarTime& moment,
                     const store::CopyProgress& progress, std::stop_token stop) {
    const std::filesystem::path& folder = plan.settings.folder;
    const auto lock = waitForLock(backupLockFile(plan.database), stop);
    if (!lock) return {std::nullopt, "stopped", false, true};
    if (plan.kind == BackupKind::Daily) {
        // Made meanwhile, by the process that finished the last run's for one.
        if (auto made = backupOn(folder, moment)) return {std::move(made), {}};
    }
    if (plan.makeFolder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    BackupOutcome outcome = makeBackup(plan.database, folder, moment, progress, stop);
    if (outcome.file) pruneBackups(folder, plan.settings.daysKept, moment);
    return outcome;
}

store::CopyProgress percentReporter(ui::Desktop& desktop,
                                    std::function<void(int percent)> percent) {
    if (!percent) return {};
    return [&desktop, percent = std::move(percent), last = -1](int copied, int total) mutable {
        const int now = total > 0 ? static_cast<int>(100LL * copied / total) : 0;
        if (now == last) return;
        last = now;
        desktop.postToScreen([percent, now] { percent(now); });
    };
}

void startBackup(app::App& app, BackupActivity& activity, const BackupSettings& settings,
                 BackupKind kind, std::function<void(int percent)> percent,
                 std::function<void(const BackupOutcome&)> done) {
    activity.busy = true;
    const support::CalendarTime moment = app.desktop().clock().now();
    auto underWay = std::make_shared<BackupUnderWay>(BackupUnderWay{kind, {}});
    activity.underWay = underWay;
    ui::Desktop& desktop = app.desktop();
    desktop.runInBackground(
        [plan = planBackup(app, settings, kind), moment, underWay,
         report = percentReporter(desktop, std::move(percent)),
         stop = activity.ending.get_token()] {
            underWay->outcome = backUp(plan, moment, report, stop);
        },
        [&activity, underWay, done = std::move(done)] {
            activity.busy = false;
            if (activity.underWay == underWay) activity.underWay.reset();
            // Stopped at the end of the run: a process of its own makes it, and tells its outcome.
            if (underWay->outcome.stopped) return;
            if (done) done(underWay->outcome);
            if (activity.backupEnded) activity.backupEnded();
        });
}

std::string backupFailureText(const std::filesystem::path& folder) {
    // A path stands on a line of its own: a message box wraps a long line anywhere, mid-path too.
    return "备份失败：备份目录不存在、无法写入或空间不足，请检查：\r\n" + support::pathText(folder);
}

} // namespace backup
