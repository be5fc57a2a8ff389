/*
 * Tests backup::restoreBackup on a restaurant file of 500 orders whose backup was taken before one
 * more order was added, so the current file and the backup can be told apart. Each test builds a
 * Restaurant, may damage the current file or craft a changed copy of the backup through another
 * connection, then restores with the fixed time kRestoredAt. It checks the result kind, any schema
 * mismatch named, where the replaced file was kept, and the data afterwards, compared as
 * everything() dumps or as raw bytes. A refused restore must leave the current file byte for byte
 * as it was, with no kept copy.
 */
#include "backup/backup_folder.h"
#include "backup/failing_disk.h"
#include "backup/restaurant_file.h"
#include "backup/restore.h"
#include "common/earlier_versions.h"
#include "common/other_program.h"
#include "store/schema_upgrade.h"
#include "store/database.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::fileBytes;
using testing_support::OtherConnection;
using testing_support::restaurant;
using testing_support::TestDirectory;

// kMadeAt dates the backup. kRestoredAt fixes the kept file's name: 2026-12-10 09:15:30 gives
// cysj-before-restore-20261210-091530.db, as the first test expects.
const support::CalendarTime kMadeAt{2026, 12, 9, 22, 0, 0};
const support::CalendarTime kRestoredAt{2026, 12, 10, 9, 15, 30};

// A restaurant file with a backup of it, and orders added after the backup.
struct Restaurant {
    // Declared before database, so it is built first; members are initialised in declaration
    // order, and database is created inside it.
    TestDirectory dir;
    // restaurant(dir, 500) gives 500 rows of 流水; the first test counts 501 only after the
    // constructor's extra insert.
    fs::path database = restaurant(dir, 500);
    fs::path backupFile;
    // Taken after the backup and before the extra insert, so it holds exactly what the backup
    // holds; a good restore must reproduce it.
    std::string atBackup;

    Restaurant() {
        fs::create_directory(dir.file("backups"));
        // The backup's outcome carries the new file's path in file, and the fixture uses it
        // directly.
        backupFile = *backup::makeBackup(database, dir.file("backups"), kMadeAt).file;
        atBackup = OtherConnection(database).everything();
        // One row added after the backup, so the current file holds 501 orders against the
        // backup's 500.
        OtherConnection(database).run("INSERT INTO 流水 (单号) VALUES ('after the backup')");
    }
    // The path a restore at kRestoredAt would keep the current file under; refused restores must
    // not create it.
    fs::path kept() const { return backup::keptFileFor(database, kRestoredAt); }
};

TEST(Restore, AGoodBackupBringsItsRowsBackAndTheCurrentFileIsKept) {
    Restaurant r;
    const std::string current = OtherConnection(r.database).everything();
    // Opened before the restore and still open after it, to show that the restore changes what an
    // existing connection reads.
    OtherConnection reader(r.database); // another program with the file open meanwhile
    EXPECT_EQ(reader.value("SELECT COUNT(*) FROM 流水"), "501");

    const auto outcome = backup::restoreBackup(r.database, r.backupFile, kRestoredAt);
    EXPECT_EQ(outcome.result, backup::RestoreResult::Restored);
    EXPECT_EQ(outcome.keptAs, r.dir.file("cysj-before-restore-20261210-091530.db"));
    EXPECT_TRUE(OtherConnection(r.database).everything() == r.atBackup);
    // 500 rather than 501: the reader opened earlier now sees the backup's rows.
    EXPECT_EQ(reader.value("SELECT COUNT(*) FROM 流水"), "500") << "open connections see it too";
    // The kept copy holds the 501-row state from before the restore.
    EXPECT_TRUE(OtherConnection(outcome.keptAs).everything() == current);
}

TEST(Restore, ADamagedOrForeignBackupChangesNothing) {
    Restaurant r;
    const std::string before = fileBytes(r.database);
    {
        // The stream closes at the end of the block, so the 8192 overwritten bytes in the middle
        // of the backup are on disk before any restore reads it.
        std::fstream damaged(r.backupFile, std::ios::in | std::ios::out | std::ios::binary);
        damaged.seekp(static_cast<std::streamoff>(fs::file_size(r.backupFile) / 2));
        damaged << std::string(8192, '\x5a');
    }
    const fs::path foreign = r.dir.file("other.db");
    // A database holding only an unrelated table, so it is not this program's file.
    OtherConnection(foreign).run("CREATE TABLE notes (text)");
    const fs::path newer = r.dir.file("newer.db");
    fs::copy_file(r.database, newer);
    // A copy of the current file with user_version 99, a schema version the test expects the
    // restore to refuse.
    OtherConnection(newer).run("PRAGMA user_version = 99");

    // Four refusals: the damaged backup, the foreign file, the newer copy and a file that does not
    // exist. The current file and the absence of a kept copy are checked after each one.
    for (const fs::path& unusable : {r.backupFile, foreign, newer, r.dir.file("missing.db")}) {
        EXPECT_EQ(backup::restoreBackup(r.database, unusable, kRestoredAt).result,
                  backup::RestoreResult::BackupUnusable)
            << unusable;
        EXPECT_TRUE(fileBytes(r.database) == before);
        EXPECT_FALSE(fs::exists(r.kept()));
    }
}

TEST(Restore, AReplacementCutShortByAFullDiskLeavesTheCurrentData) {
    Restaurant r;
    const std::string current = OtherConnection(r.database).everything();
    {
        // While full exists, writing cysj.db is cut short after 16 * 1024 = 16384 bytes, and the
        // restore must report NotReplaced. The block ends before the data is checked, so that
        // check runs with the disk writing normally again.
        testing_support::FailingDisk full("cysj.db", 16 * 1024);
        EXPECT_EQ(backup::restoreBackup(r.database, r.backupFile, kRestoredAt).result,
                  backup::RestoreResult::NotReplaced);
    }
    EXPECT_TRUE(OtherConnection(r.database).everything() == current);
}

TEST(Restore, AFileTheEngineCannotOpenAnyMoreIsKeptAsItIsAndReplaced) {
    Restaurant r;
    {
        std::fstream header(r.database, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the start of the file, where the engine's header lives, so the engine can no
        // longer open it.
        header << "this header is gone";
    }
    const std::string damaged = fileBytes(r.database);
    const auto outcome = backup::restoreBackup(r.database, r.backupFile, kRestoredAt);
    EXPECT_EQ(outcome.result, backup::RestoreResult::Restored);
    EXPECT_TRUE(OtherConnection(r.database).everything() == r.atBackup);
    // The unreadable file is kept byte for byte rather than rebuilt.
    EXPECT_TRUE(fileBytes(outcome.keptAs) == damaged);
    // No file is left under the temporary name with .restoring added.
    EXPECT_FALSE(fs::exists(r.database.string() + ".restoring"));
}

// A copy of the backup, changed by another program, for the restore to judge.
fs::path crafted(const Restaurant& r, const std::string& name, const std::string& sql) {
    const fs::path file = r.dir.file(name);
    // overwrite_existing lets a name be used again; each copy starts from the untouched backup.
    fs::copy_file(r.backupFile, file, fs::copy_options::overwrite_existing);
    // The change is made by another connection, never by the restore under test.
    OtherConnection(file).run(sql);
    return file;
}

TEST(Restore, ABackupCarryingATriggerIsRefusedAndTheTriggerNeitherRunsNorRidesAlong) {
    Restaurant r;
    // If the trigger rode along, every insert into 结账记录 would delete all 明细 rows after the first.
    const fs::path trap = crafted(r, "trap.db",
                                  "CREATE TRIGGER 清明细 AFTER INSERT ON 结账记录 BEGIN "
                                  "DELETE FROM 明细 WHERE rowid > 1; END;");
    const std::string before = fileBytes(r.database);
    const std::string trapBytes = fileBytes(trap);

    const auto outcome = backup::restoreBackup(r.database, trap, kRestoredAt);
    EXPECT_EQ(outcome.result, backup::RestoreResult::BackupUnusable);
    EXPECT_EQ(outcome.mismatch,
              (store::SchemaMismatch{store::SchemaMismatch::Kind::Trigger, "清明细", {}}));
    EXPECT_TRUE(fileBytes(r.database) == before);
    // Equal bytes show that judging the backup wrote nothing to it.
    EXPECT_TRUE(fileBytes(trap) == trapBytes) << "judging a backup writes nothing to it";
    EXPECT_FALSE(fs::exists(r.kept()));

    OtherConnection current(r.database);
    // No trigger reached the current file, and an insert into 结账记录 leaves the fixture's 1500 明细
    // rows in place.
    EXPECT_EQ(current.value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), "0");
    current.run("INSERT INTO 结账记录 (单号) VALUES ('20260000000001')");
    EXPECT_EQ(current.value("SELECT COUNT(*) FROM 明细"), "1500");
}

TEST(Restore, ABackupWithWrongColumnsAViewAnExtraTableOrNoUserManagerIsRefused) {
    using Kind = store::SchemaMismatch::Kind;
    using backup::RestoreResult;
    struct Case {
        std::string sql;
        RestoreResult result;
        std::optional<store::SchemaMismatch> mismatch;
    };
    Restaurant r;
    const std::string before = fileBytes(r.database);
    // Numbers the crafted copies crafted1.db, crafted2.db and so on, so each case judges its own
    // file.
    int made = 0;
    for (const auto& [sql, result, mismatch] : std::vector<Case>{
             {"CREATE VIEW 今日 AS SELECT * FROM 流水", RestoreResult::BackupUnusable,
              store::SchemaMismatch{Kind::View, "今日", {}}},
             {"ALTER TABLE 流水 RENAME COLUMN 备注 TO 说明", RestoreResult::BackupUnusable,
              store::SchemaMismatch{Kind::UnknownColumn, "流水", "说明"}},
             {"ALTER TABLE 用户 ADD COLUMN 工号 TEXT", RestoreResult::BackupUnusable,
              store::SchemaMismatch{Kind::UnknownColumn, "用户", "工号"}},
             {"CREATE TABLE 会员 (卡号 TEXT)", RestoreResult::BackupUnusable,
              store::SchemaMismatch{Kind::UnknownTable, "会员", {}}},
             {"UPDATE 用户 SET 设置用户 = 0", RestoreResult::NobodySetsUsers, std::nullopt},
             {"DELETE FROM 用户", RestoreResult::NobodySetsUsers, std::nullopt},
         }) {
        const fs::path file = crafted(r, "crafted" + std::to_string(++made) + ".db", sql);
        const auto outcome = backup::restoreBackup(r.database, file, kRestoredAt);
        EXPECT_EQ(outcome.result, result) << sql;
        EXPECT_EQ(outcome.mismatch, mismatch) << sql;
        EXPECT_TRUE(fileBytes(r.database) == before) << sql;
        EXPECT_FALSE(fs::exists(r.kept())) << sql;
    }
}

// A backup made before this program added its later tables is its own all the same.
TEST(Restore, AnExactBackupOfAnEarlierVersionIsRestoredAndUpgradedAfterwards) {
    Restaurant r;
    // earlierVersionScript(2) rewrites the copy into the schema of version 2.
    const fs::path earlier = crafted(r, "earlier.db", testing_support::earlierVersionScript(2));
    const auto outcome = backup::restoreBackup(r.database, earlier, kRestoredAt);
    ASSERT_EQ(outcome.result, backup::RestoreResult::Restored);
    // The restore leaves the version at 2; upgrading is a separate step.
    EXPECT_EQ(OtherConnection(r.database).value("PRAGMA user_version"), "2");

    store::Database db;
    ASSERT_TRUE(db.Open(r.database.string()));
    // Opening the restored file and bringing its schema up to date reports Upgraded.
    EXPECT_EQ(store::bringSchemaUpToDate(db), store::SchemaUpgrade::Upgraded);
    db.Close();
    // All 500 orders survive the upgrade.
    EXPECT_EQ(OtherConnection(r.database).value("SELECT COUNT(*) FROM 流水"), "500");
}

} // namespace
