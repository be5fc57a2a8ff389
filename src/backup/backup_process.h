#pragma once

#include "app/app.h"
#include "backup/backup_job.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace backup {

// A backup left by a run that ended, for a process of its own to make: the program started again
// without windows, so that the run's end waits for no copy.
struct BackupRequest {
    BackupKind kind = BackupKind::Daily;
    // The program directory of the run: its cysj.db and its settings.
    std::filesystem::path directory;
    // A failure is told in a box of its own: the run told none of the kind.
    bool tellFailure = false;
};

// The command line that asks for the backup, and the request it asks for; nothing for any other
// command line, which starts the program as usual.
std::vector<std::string> backupArguments(const BackupRequest& request);
std::optional<BackupRequest> backupRequest(const std::vector<std::string>& arguments);

// Makes the request's backup on this thread, as a run's own backup is made (one at a time, a
// partial copy under its temporary name until it is whole, stale ones taken away), with `app`
// opened on the request's directory and no window. A day's backup finds the day's made meanwhile
// enough, and none at all when the daily backup was turned off. The process's exit code: 0 when
// there is the backup, 1 when it failed.
int finishBackup(app::App& app, const BackupRequest& request,
                 const store::CopyProgress& progress = {});

// The warning of a failed daily backup: the next start tries again.
std::string dailyFailureText(const std::filesystem::path& folder);

} // namespace backup
