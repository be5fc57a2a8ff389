#pragma once

#include "app/app.h"
#include "backup/backup_job.h"

namespace backup {

// The day's backup, at most one a day: at start when the folder holds none of today, made off the
// screen thread while the staff log in; a failure is told once and the next start tries again.
void backUpAtStart(app::App& app, BackupActivity& activity);
// A failure of the start's backup that came while the staff were logging in, told now.
void tellHeldFailure(app::App& app, BackupActivity& activity);
// The windows are gone: a backup under way stops at once and leaves nothing behind, so that the
// end of the run waits for no copy.
void stopBackups(BackupActivity& activity);
// Once the workers are done: a backup that stopped, or the day's when today still has none (the
// start's failed or stopped, or the program ran past midnight), is handed to a process of its own
// that outlives this one; only when none can be started is it made here, before the program
// ends. A failure already told is not told again.
void backUpAtExit(app::App& app, BackupActivity& activity);

} // namespace backup
