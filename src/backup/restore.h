#pragma once

#include "store/database_copy.h"
#include "store/schema_check.h"
#include "support/date_time.h"

#include <filesystem>
#include <optional>
#include <string>

namespace backup {

enum class RestoreResult {
    Restored,
    BackupUnusable,  // damaged, not a database of this program, or of a newer one
    NobodySetsUsers, // nobody in it may set users, so nobody could manage them after: refused
    CurrentNotKept,  // the current file could not be kept aside: nothing was replaced
    NotReplaced,     // the engine refused the replacement: the current file is as it was
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::NotReplaced;
    // Where the file that was current is kept, when it was.
    std::filesystem::path keptAs;
    // For an unusable backup whose schema is not this program's: the first thing that differs.
    std::optional<store::SchemaMismatch> mismatch;
};

// cysj-before-restore-YYYYMMDD-hhmmss.db beside the database.
std::filesystem::path keptFileFor(const std::filesystem::path& database,
                                  const support::CalendarTime& moment);

// Puts the backup's data in the place of the database's: the backup is checked first (whole, with
// exactly this program's schema for its version, and a user who may set users), the current
// file is kept aside, and the engine then copies the backup over it in one transaction, so that a
// failure part way leaves the current data as it was. Connections of this program must hold no
// transaction meanwhile.
RestoreOutcome restoreBackup(const std::filesystem::path& database,
                             const std::filesystem::path& backupFile,
                             const support::CalendarTime& moment,
                             const store::CopyProgress& progress = {});

} // namespace backup
