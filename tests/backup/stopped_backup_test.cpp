// A backup stopped at the end of a run, at any point of its work, and backups of one database
// made one at a time across processes.
#include "backup/backup_folder.h"
#include "backup/backup_job.h"
#include "backup/backup_process.h"
#include "backup/restaurant_file.h"
#include "common/test_directory.h"
#include "support/file_lock.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::namesIn;
using testing_support::OtherConnection;
using testing_support::restaurant;
using testing_support::TestDirectory;
namespace fs = std::filesystem;

const support::CalendarTime kMoment{2026, 12, 10, 8, 30, 5};

backup::BackupPlan planFor(const fs::path& database, const fs::path& folder,
                           backup::BackupKind kind) {
    return {database, {folder, backup::kDefaultDaysKept, true}, false, kind};
}

// Stopped after any step of the copy, or once the copy is done and its check runs: no copy is
// kept, nothing is left under a temporary name, nothing is called a failure, and the next backup
// is whole.
TEST(StoppedBackup, AStopAtAnyStepLeavesNothingAndTheNextBackupIsWhole) {
    TestDirectory dir;
    const fs::path database = restaurant(dir, 30000);
    const fs::path folder = dir.file("backups");
    fs::create_directory(folder);
    int steps = 0;
    ASSERT_TRUE(backup::makeBackup(database, folder, kMoment, [&](int, int) { ++steps; }).file);
    ASSERT_GT(steps, 2);
    fs::remove_all(folder);
    fs::create_directory(folder);

    std::mt19937 random(20261210);
    std::vector<int> stops{1, steps}; // the first step, and the check after the last
    for (int i = 0; i < 4; ++i)
        stops.push_back(1 + static_cast<int>(random() % static_cast<unsigned>(steps)));
    for (const int stopAt : stops) {
        std::stop_source stop;
        int step = 0;
        const auto outcome = backup::makeBackup(
            database, folder, kMoment,
            [&](int, int) {
                if (++step == stopAt) stop.request_stop();
            },
            stop.get_token());
        EXPECT_FALSE(outcome.file) << "stopped at step " << stopAt;
        EXPECT_TRUE(outcome.stopped) << "stopped at step " << stopAt;
        EXPECT_FALSE(outcome.damagedDatabase) << "stopped at step " << stopAt;
        EXPECT_EQ(step, stopAt) << "the copy went on after the stop";
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{}) << "stopped at step " << stopAt;
    }
    const auto whole = backup::makeBackup(database, folder, kMoment);
    ASSERT_TRUE(whole.file) << whole.failure;
    EXPECT_EQ(OtherConnection(*whole.file).everything(), OtherConnection(database).everything());
}

// Another program holds the database locked for as long as it likes: a stop still ends the copy
// that waits for it, rather than the copy's five seconds at every try.
TEST(StoppedBackup, AStopEndsACopyWaitingForAnotherProgramsLock) {
    TestDirectory dir;
    const fs::path database = restaurant(dir, 100);
    const fs::path folder = dir.file("backups");
    fs::create_directory(folder);
    OtherConnection other(database);
    other.run("BEGIN EXCLUSIVE");
    std::stop_source stop;
    backup::BackupOutcome outcome;
    std::thread copying(
        [&] { outcome = backup::makeBackup(database, folder, kMoment, {}, stop.get_token()); });
    stop.request_stop();
    copying.join(); // with the lock still held
    other.run("ROLLBACK");
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{});
}

TEST(BackupLock, OneHolderAtATimeUntilItLetsGo) {
    TestDirectory dir;
    const fs::path file = dir.file("cysj.db-backup-lock");
    support::FileLock first;
    support::FileLock second;
    EXPECT_EQ(first.tryTake(file), support::FileLock::Attempt::Taken);
    EXPECT_EQ(second.tryTake(file), support::FileLock::Attempt::Held);
    EXPECT_FALSE(second.held());
    support::FileLock moved = std::move(first);
    EXPECT_EQ(second.tryTake(file), support::FileLock::Attempt::Held) << "moving keeps it";
    moved.release();
    EXPECT_EQ(second.tryTake(file), support::FileLock::Attempt::Taken);
    EXPECT_EQ(first.tryTake(dir.file("no such folder") / "lock"),
              support::FileLock::Attempt::Unavailable);
}

// A backup waits for one of the same database under way elsewhere. The day's then finds the
// day's made meanwhile and makes no second one; one asked for is made all the same; a stop ends
// the wait with nothing made.
TEST(BackupLock, ABackupWaitsForTheOneUnderWayAndTheDaysIsMadeOnce) {
    TestDirectory dir;
    const fs::path database = restaurant(dir, 100);
    const fs::path folder = dir.file("backups");
    fs::create_directory(folder);
    const fs::path lockFile = backup::backupLockFile(database);
    EXPECT_EQ(lockFile, dir.file("cysj.db-backup-lock"));
    support::FileLock elsewhere;
    ASSERT_EQ(elsewhere.tryTake(lockFile), support::FileLock::Attempt::Taken);

    const support::CalendarTime later{2026, 12, 10, 9, 0, 0};
    backup::BackupOutcome daily;
    backup::BackupOutcome asked;
    std::thread waitingDaily([&] {
        daily = backup::backUp(planFor(database, folder, backup::BackupKind::Daily), later);
    });
    std::thread waitingAsked([&] {
        asked = backup::backUp(planFor(database, folder, backup::BackupKind::Asked), later);
    });
    // What the holder makes while they wait; neither can look before it lets go.
    const auto madeElsewhere = backup::makeBackup(database, folder, kMoment);
    ASSERT_TRUE(madeElsewhere.file);
    elsewhere.release();
    waitingDaily.join();
    waitingAsked.join();
    ASSERT_TRUE(asked.file) << asked.failure;
    EXPECT_EQ(asked.file->filename(), "cysj-20261210-090000.db");
    EXPECT_TRUE(daily.file == madeElsewhere.file || daily.file == asked.file);
    EXPECT_EQ(backup::listBackups(folder).size(), 2u) << "a second backup of the day";

    ASSERT_EQ(elsewhere.tryTake(lockFile), support::FileLock::Attempt::Taken);
    std::stop_source stop;
    backup::BackupOutcome stopped;
    std::thread waiting([&] {
        stopped = backup::backUp(planFor(database, folder, backup::BackupKind::Asked),
                                 {2026, 12, 10, 10, 0, 0}, {}, stop.get_token());
    });
    stop.request_stop();
    waiting.join(); // with the lock still held elsewhere
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(backup::listBackups(folder).size(), 2u);
}

TEST(BackupProcess, ItsCommandLineCarriesTheRequestAndNothingElseIsOne) {
    const backup::BackupRequest request{backup::BackupKind::Asked, fs::path(u8"/店/程序"), true};
    const auto arguments = backup::backupArguments(request);
    const auto back = backup::backupRequest(arguments);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, backup::BackupKind::Asked);
    EXPECT_EQ(back->directory, request.directory);
    EXPECT_TRUE(back->tellFailure);
    const auto daily = backup::backupRequest({"--finish-backup=daily", "--directory=/d"});
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->kind, backup::BackupKind::Daily);
    EXPECT_FALSE(daily->tellFailure);
    for (const std::vector<std::string>& other : std::vector<std::vector<std::string>>{
             {},
             {"--finish-backup=daily"},
             {"--finish-backup=weekly", "--directory=/d"},
             {"--finish-backup=daily", "--directory="},
             {"--finish-backup=daily", "/d"},
             {"--finish-backup=daily", "--directory=/d", "--tell"},
             {"--finish-backup=daily", "--directory=/d", "--tell-failure", "--tell-failure"},
             {"-platform", "offscreen"}})
        EXPECT_FALSE(backup::backupRequest(other)) << other.size();
}

} // namespace
