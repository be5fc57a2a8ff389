// A backup killed at any point of its work, in the process of its own that finishes a run's
// backup: what it leaves is never taken for a backup, and the next start makes the day's backup.
#include "app/app.h"
#include "backup/backup_folder.h"
#include "backup/backup_job.h"
#include "backup/restaurant_file.h"
#include "common/fake_desktop.h"
#include "common/screen_driver.h"
#include "common/test_directory.h"
#include "program/program.h"
#include "store/database_copy.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::TestDirectory;

// The day of the backups: the helper is started at 14:05:09, the next start comes at 18:00.
constexpr char kStarted[] = "20221028140509";
const support::CalendarTime kNextStart{2022, 10, 28, 18, 0, 0};

// The backup process, stepping when told to.
class BackupProcess {
public:
    explicit BackupProcess(const fs::path& directory) {
        int output[2];
        int input[2];
        if (pipe(output) != 0 || pipe(input) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        const std::string where = "--directory=" + directory.string();
        char* argv[] = {const_cast<char*>(VELTRANO_BACKUP_PROCESS), const_cast<char*>(kStarted),
                        const_cast<char*>("--finish-backup=daily"),
                        const_cast<char*>(where.c_str()), nullptr};
        if (posix_spawn(&pid_, VELTRANO_BACKUP_PROCESS, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        close(input[0]);
        output_ = fdopen(output[0], "r");
        input_ = input[1];
    }
    ~BackupProcess() {
        if (pid_ > 0) killNow();
        if (output_) std::fclose(output_);
        if (input_ >= 0) close(input_);
    }

    // The next line it says: "step <pages copied> <pages in all>", then "made" or "failed".
    std::string line() {
        char text[128] = {};
        if (!output_ || !std::fgets(text, sizeof text, output_)) return "";
        return text;
    }
    // Lets it go on to its next step.
    void step() { EXPECT_EQ(write(input_, "s", 1), 1); }
    void killNow() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
    int input_ = -1;
};

// The program started again on the directory, its login cancelled.
void startAgain(const fs::path& directory) {
    testing_support::FakeDesktop desktop;
    desktop.directory = directory;
    desktop.fakeClock.set(kNextStart);
    app::App again(desktop);
    program::bindScreens(again);
    desktop.onModal = [&](ui::Window& window) {
        if (&window == &again.loginScreen) testing_support::ScreenDriver(window).click("按钮_取消");
    };
    again.run();
}

std::vector<std::string> partialCopiesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().string().find(".part") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

TEST(KilledDuringBackup, NothingPartialPassesForABackupAndTheNextStartMakesTheDays) {
    constexpr int kRuns = 12;
    TestDirectory original;
    // Several steps of the copy.
    const fs::path restaurant = testing_support::restaurant(original, 60000);
    const std::string orders =
        testing_support::OtherConnection(restaurant).value("SELECT count(*) FROM 流水");
    std::mt19937 random(20221028);
    int partialLeft = 0;
    int killedHeld = 0;
    for (int run = 0; run < kRuns; ++run) {
        TestDirectory directory;
        fs::copy_file(restaurant, directory.file("cysj.db"));
        const fs::path folder = directory.file("backups");
        {
            BackupProcess process(directory.path());
            int copied = 0;
            int total = 0;
            ASSERT_EQ(std::sscanf(process.line().c_str(), "step %d %d", &copied, &total), 2)
                << "run " << run;
            const int steps = (total + 1023) / 1024;
            ASSERT_GE(steps, 3) << "too small a file to be killed part way";
            // Held at a step, or running on from one: in the copy, the check or the rename.
            const int at = 1 + static_cast<int>(random() % static_cast<unsigned>(steps));
            const bool held = random() % 2 == 0;
            for (int step = 1; step < at; ++step) {
                process.step();
                ASSERT_EQ(process.line().rfind("step ", 0), 0u) << "run " << run;
            }
            if (!held) process.step();
            killedHeld += held ? 1 : 0;
            process.killNow();
        }
        partialLeft += partialCopiesIn(folder).empty() ? 0 : 1;
        for (const backup::BackupFile& made : backup::listBackups(folder)) {
            EXPECT_TRUE(store::isWholeDatabase(made.path)) << "run " << run;
            EXPECT_EQ(store::countRows(made.path, "流水"), std::stoll(orders)) << "run " << run;
        }

        startAgain(directory.path());
        const auto day = backup::backupOn(folder, kNextStart);
        ASSERT_TRUE(day) << "run " << run << ": the next start made no backup of the day";
        EXPECT_TRUE(store::isWholeDatabase(*day)) << "run " << run;
        EXPECT_EQ(backup::listBackups(folder).size(), 1u) << "run " << run;
        EXPECT_TRUE(partialCopiesIn(folder).empty()) << "run " << run;
    }
    // The kills must have met partial copies, and both ways of killing, or nothing was tried.
    EXPECT_GE(partialLeft, kRuns / 4);
    EXPECT_GT(killedHeld, 0);
    EXPECT_LT(killedHeld, kRuns);
}

} // namespace
