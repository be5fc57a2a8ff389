/*
 * Drives whole starts of the program on one shared desk to check its backups: the daily backup at
 * start, the work the end of a run hands to a process of its own, the 备份与恢复 screen's settings,
 * immediate backup and restore, and the checks that refuse a damaged or foreign backup or a newer
 * database file. BackupTest starts extra App instances on the fixture's desktop, so files, shown
 * messages, requested processes and the clock carry over from one start to the next. Settings are
 * written straight into 程序设置 before a start. atBackupScreen runs the fixture's own app, opens the
 * screen from the tool bar and answers every modal window, while backupNames, lastMessage and
 * list() read the results.
 */
#include "app/action.h"
#include "app/app_fixture.h"
#include "backup/backup_folder.h"
#include "backup/backup_process.h"
#include "common/earlier_versions.h"
#include "common/other_program.h"
#include "common/program_data.h"
#include "program/program.h"
#include "store/database_copy.h"
#include "store/schema_upgrade.h"
#include "support/path_text.h"

#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::fileBytes;

// The fake clock's first moment, and the backup the first start of that day makes.
constexpr char kFirstBackup[] = "cysj-20221028-140509.db";

// Every App made here gets the fixture's desktop, so what one start leaves behind (backup files,
// messages, process requests) is what the next start and the assertions see.
class BackupTest : public testing_support::AppTest {
protected:
    fs::path database() const { return directory.file("cysj.db"); }
    // The folder used when 备份目录 is not set; the screen test shows it as the default.
    fs::path folder() const { return directory.file("backups"); }

    // Another start of the program on the same desk, its login cancelled.
    void startAgain() {
        // A fresh App rather than the fixture's app, so each start reads the stored settings and
        // the current clock anew.
        app::App again(desktop);
        program::bindScreens(again);
        // Only the login is answered, and cancelling it ends the run; the start's backup and the
        // end-of-run work still happen, as the tests below rely on.
        desktop.onModal = [&](ui::Window& window) {
            if (&window == &again.loginScreen) person(window).click("按钮_取消");
        };
        again.run();
    }

    // Another start that logs in and runs `atMainWindow` before the main window closes.
    void startAgainLoggedIn(const std::function<void()>& atMainWindow) {
        app::App again(desktop);
        program::bindScreens(again);
        // One login, consumed by runProgram; atMainWindow runs while the main window is open,
        // which lets a test move the clock before the run ends.
        std::deque<testing_support::Login> login{{"管理员", "admin"}};
        testing_support::runProgram(again, desktop, login, atMainWindow);
    }

    // The process of its own that the end of a run started: the program again, on the same desk,
    // with no window.
    int finishInOwnProcess(const std::vector<std::string>& arguments) {
        // A null result means the arguments were not a backup request; the test then fails and
        // returns -1 without dereferencing it.
        const auto request = backup::backupRequest(arguments);
        EXPECT_TRUE(request);
        if (!request) return -1;
        // A separate desk for the process, pointed at the request's directory and set to the
        // parent's current moment, so the backup it makes gets the same name the parent's clock
        // would give, e.g. kFirstBackup while the clock is still at 14:05:09.
        testing_support::FakeDesktop own;
        own.directory = request->directory;
        own.fakeClock.set(desktop.fakeClock.now());
        app::App veltrano(own);
        // Returns finishBackup's exit code; the test expects 0 once the folder exists.
        return backup::finishBackup(veltrano, *request);
    }

    // listBackups returns the newest first, so the expected vectors in the tests list names newest
    // first.
    std::vector<std::string> backupNames(const fs::path& in) const {
        std::vector<std::string> names;
        for (const backup::BackupFile& file : backup::listBackups(in))
            names.push_back(file.path.filename().string());
        return names;
    }

    void setting(const std::string& name, const std::string& value) {
        // INSERT OR REPLACE lets a test overwrite a setting it already wrote; values are stored as
        // text, e.g. "0" for 每日自动备份 turns the daily backup off.
        executeSql("INSERT OR REPLACE INTO 程序设置 VALUES ('" + name + "', '" + value + "')");
    }

    // Logs in, opens 备份与恢复 from the tool menu and runs `act` on it.
    void atBackupScreen(const std::function<void()>& act) {
        run([&] {
            // Replaces any earlier onModal for this run; every modal window of the run comes
            // through here.
            desktop.onModal = [&](ui::Window& window) {
                if (&window == &app.backupScreen) {
                    act();
                    // Closes the screen if `act` left it open, so its modal loop returns and the
                    // run can reach its end.
                    if (window.isOpen()) window.close();
                    return;
                }
                // A restore starts the program over at the login; each restart takes the next
                // entry from logins, and a test that queued too few fails here instead of waiting.
                if (&window == &app.loginScreen) { // the restart after a restore
                    ASSERT_FALSE(logins.empty());
                    person(window).pick("组合框_用户", logins.front().name);
                    person(window).type("编辑框_密码", logins.front().password);
                    logins.pop_front();
                    person(window).click("按钮_登录");
                }
            };
            // The tool button opens a popup menu, and popupAnswers picks the 备份与恢复 entry from it.
            desktop.popupAnswers = {"备份与恢复"};
            person(app.mainWindow).clickToolButton("工具条1", 7);
        });
    }

    ui::Window& screen() { return app.backupScreen; }
    testing_support::ScreenDriver clerk() { return person(app.backupScreen); }
    ui::ListView& list() { return screen().listView("超级列表框_备份"); }
    std::string lastMessage() const {
        // Empty when nothing was shown, so a comparison fails plainly instead of reading past an
        // empty vector.
        return desktop.messages.empty() ? std::string() : desktop.messages.back().text;
    }
};

TEST_F(BackupTest, TheFirstStartOfADayMakesOneWholeBackupAndLaterStartsOfTheDayNone) {
    // Two rows before the start, so countRows can prove the backup holds data that existed when it
    // was made.
    executeSql("INSERT INTO 流水 (单号) VALUES ('20221027120000'), ('20221027130000')");
    startAgain();
    ASSERT_EQ(backupNames(folder()), std::vector<std::string>{kFirstBackup});
    const fs::path made = folder() / kFirstBackup;
    EXPECT_TRUE(store::isWholeDatabase(made));
    EXPECT_EQ(store::countRows(made, "流水"), 2);
    EXPECT_TRUE(desktop.messages.empty());

    // Same day, later hour: no second backup.
    desktop.fakeClock.set({2022, 10, 28, 21, 30, 0});
    startAgain();
    EXPECT_EQ(backupNames(folder()).size(), 1u) << "at most one a day";

    // Next morning a new backup is made and the old one stays, newest first.
    desktop.fakeClock.set({2022, 10, 29, 9, 0, 0});
    startAgain();
    EXPECT_EQ(backupNames(folder()),
              (std::vector<std::string>{"cysj-20221029-090000.db", kFirstBackup}));
}

TEST_F(BackupTest, TheDailyBackupKeepsTheConfiguredDaysAndCanBeTurnedOff) {
    fs::create_directories(folder());
    for (const char* old : {"cysj-20221018-100000.db", "cysj-20221019-100000.db"})
        std::ofstream(folder() / old) << "an old backup";
    // Ten days counted in calendar days, today included: on 2022-10-28 that keeps 10-19 through
    // 10-28, so the 10-18 file goes and the 10-19 file stays.
    setting("备份保留天数", "10");
    startAgain();
    EXPECT_EQ(backupNames(folder()),
              (std::vector<std::string>{kFirstBackup, "cysj-20221019-100000.db"}));

    // With the daily backup off, nothing is made on 10-30 and nothing is pruned either; with ten
    // days kept, pruning would have removed the 10-19 file.
    setting("每日自动备份", "0");
    desktop.fakeClock.set({2022, 10, 30, 9, 0, 0});
    startAgain();
    EXPECT_EQ(backupNames(folder()).size(), 2u);
}

TEST_F(BackupTest, AMissingFolderIsToldOnceNamingItAndTheNextStartTriesAgain) {
    // A chosen folder that does not exist, such as an unplugged stick.
    const fs::path stick = directory.file("stick");
    setting("备份目录", stick.string());
    startAgain(); // the start's backup fails, and so does the one at the end
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_NE(desktop.messages[0].text.find(stick.string()), std::string::npos);
    EXPECT_EQ(desktop.messages[0].flags, ui::kWarningBox);
    // The default folder is not used as a fallback when the chosen one is missing.
    EXPECT_FALSE(fs::exists(stick)) << "a chosen folder is never made on the counter's disk";
    EXPECT_FALSE(fs::exists(folder()));

    fs::create_directories(stick);
    startAgain();
    // Still one message: a start whose backup succeeds shows nothing.
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(backupNames(stick), std::vector<std::string>{kFirstBackup});
}

// The day's backup that the start could not make is not made at the end either: a process of its
// own, which outlives the run, makes it once the folder is there.
TEST_F(BackupTest, TheDaysBackupStillDueAtTheEndIsLeftToAProcessOfItsOwn) {
    const fs::path stick = directory.file("stick");
    setting("备份目录", stick.string());
    startAgain();
    ASSERT_EQ(desktop.messages.size(), 1u) << "the start's failure, told once";
    EXPECT_FALSE(fs::exists(stick));
    ASSERT_EQ(desktop.ownProcesses.size(), 1u);
    // Without --tell-failure, since the start already showed this day's warning; compare the
    // past-midnight test, where it is the last argument.
    EXPECT_EQ(desktop.ownProcesses[0],
              (std::vector<std::string>{"--finish-backup=daily",
                                        "--directory=" + directory.path().string()}))
        << "told once already";

    // The folder appears after the run, and the separate process then makes the day's backup with
    // its moment.
    fs::create_directories(stick);
    EXPECT_EQ(finishInOwnProcess(desktop.ownProcesses[0]), 0);
    EXPECT_EQ(backupNames(stick), std::vector<std::string>{kFirstBackup});

    startAgain();
    // The day already has its backup, so this start asks for no further process.
    EXPECT_EQ(desktop.ownProcesses.size(), 1u) << "nothing is left once the day has its backup";
}

// The program ran past midnight: the new day's backup goes to a process of its own, which tells
// its failure, since none was told; when no process can be started, the end makes it itself.
TEST_F(BackupTest, PastMidnightTheEndLeavesTheNewDaysBackupToAProcessOrMakesItItself) {
    const support::CalendarTime nextDay{2022, 10, 29, 0, 30, 0};
    // The clock passes midnight while the main window is open, so at the end of the run 10-29 has
    // no backup yet.
    startAgainLoggedIn([&] { desktop.fakeClock.set(nextDay); });
    ASSERT_EQ(desktop.ownProcesses.size(), 1u);
    EXPECT_EQ(desktop.ownProcesses[0].back(), "--tell-failure");
    EXPECT_EQ(backupNames(folder()), std::vector<std::string>{kFirstBackup});

    // A process that cannot be started: the end of the run then makes the new day's backup itself,
    // and it is still counted as an attempt in ownProcesses.
    desktop.onOwnProcess = [](const std::vector<std::string>&) { return false; };
    desktop.fakeClock.set({2022, 10, 30, 9, 0, 0});
    startAgainLoggedIn([&] { desktop.fakeClock.set({2022, 10, 31, 0, 10, 0}); });
    EXPECT_EQ(backupNames(folder()),
              (std::vector<std::string>{"cysj-20221031-001000.db", "cysj-20221030-090000.db",
                                        kFirstBackup}));
    EXPECT_EQ(desktop.ownProcesses.size(), 2u);
    EXPECT_TRUE(desktop.messages.empty());
}

// The start's backup ends while the staff log in: its warning waits for the main window, so that
// it neither covers the login nor takes the password being typed.
TEST_F(BackupTest, AFailureThatComesDuringTheLoginIsToldAfterIt) {
    const fs::path stick = directory.file("stick");
    setting("备份目录", stick.string());
    // Background work is held until deliverBackgroundWork, so the start's backup finishes exactly
    // while the login screen is open.
    desktop.holdBackgroundWork = true;
    // Starts at a value the check below rejects, so a login screen that never appeared also fails
    // the test.
    std::size_t shownDuringLogin = 99;
    const auto login = [&](ui::Window& window) {
        desktop.deliverBackgroundWork();
        // Zero here means the warning was delivered but held back from the login screen.
        shownDuringLogin = desktop.messages.size();
        testing_support::ScreenDriver screen(window);
        screen.pick("组合框_用户", "管理员");
        screen.type("编辑框_密码", "admin");
        screen.click("按钮_登录");
    };
    desktop.onModal = [&](ui::Window& window) {
        if (&window == &app.loginScreen) return login(window);
        if (&window == &app.mainWindow) {
            EXPECT_TRUE(app.currentUser.name == "管理员");
            window.close();
        }
    };
    app.run();
    EXPECT_EQ(shownDuringLogin, 0u);
    ASSERT_FALSE(desktop.messages.empty());
    EXPECT_NE(desktop.messages[0].text.find(stick.string()), std::string::npos);
}

// Installed, the program finds its data elsewhere: through a link beside it that the Debian
// package makes, and in the shared data folder on Windows.
TEST_F(BackupTest, AnInstalledProgramKeepsItsBackupsBesideTheDataNotBesideTheProgram) {
#ifdef _WIN32
    const fs::path shared = directory.file("ProgramData");
    const fs::path data = shared / "Veltrano";
    fs::create_directories(data);
    fs::rename(database(), data / "cysj.db");
    // On Windows the data sits under the shared data folder that ProgramDataIn points to.
    testing_support::ProgramDataIn installed(shared);
#else
    const fs::path data = directory.file("data");
    fs::create_directory(data);
    fs::rename(database(), data / "cysj.db");
    // Elsewhere the database path beside the program becomes a link to the real file, and backups
    // go beside the link's target.
    fs::create_symlink(data / "cysj.db", database());
#endif
    startAgain();
    EXPECT_EQ(backupNames(data / "backups"), std::vector<std::string>{kFirstBackup});
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(BackupTest, TheScreenShowsTheSettingsAndTheBackupsAndBacksUpAtOnce) {
    atBackupScreen([&] {
        // With nothing stored, the screen shows the default folder, 30 days and the first entry of
        // 组合框_自动备份.
        EXPECT_EQ(screen().editBox("编辑框_备份目录").content(), folder().string());
        EXPECT_EQ(screen().editBox("编辑框_保留天数").content(), "30");
        EXPECT_EQ(screen().comboBox("组合框_自动备份").selection(), 0);
        ASSERT_EQ(list().rowCount(), 1);
        EXPECT_EQ(list().cellText(0, 0), "1");
        EXPECT_EQ(list().cellText(0, 1), "2022-10-28 14:05:09");
        // Column 3 reads "0" for the first backup and "1" for the one made after a row is added to
        // 流水.
        EXPECT_EQ(list().cellText(0, 3), "0");

        executeSql("INSERT INTO 流水 (单号) VALUES ('20221028150000')");
        // The clock moves so the new backup's name and moment are known: cysj-20221028-150001.db.
        desktop.fakeClock.set({2022, 10, 28, 15, 0, 1});
        clerk().click("按钮_立即备份");
        EXPECT_EQ(lastMessage(), "备份成功：\r\n" + (folder() / "cysj-20221028-150001.db").string())
            << "the path on a line of its own, never wrapped in two";
        EXPECT_EQ(screen().progressBar("进度条_备份").percent(), 100);
        // After the backup finishes, the button is enabled again.
        EXPECT_FALSE(screen().control("按钮_立即备份").disabled());
        ASSERT_EQ(list().rowCount(), 2);
        // The new backup becomes row 0, since the newest comes first.
        EXPECT_EQ(list().cellText(0, 1), "2022-10-28 15:00:01");
        EXPECT_EQ(list().cellText(0, 3), "1");
    });
}

TEST_F(BackupTest, SettingsAreCheckedThenStoredAndNeedThePermissionToSetUsers) {
    const fs::path stick = directory.file("U盘");
    atBackupScreen([&] {
        // An empty folder is refused before anything is stored.
        clerk().retype("编辑框_备份目录", "");
        clerk().click("按钮_保存设置");
        EXPECT_EQ(lastMessage(), "请选择备份目录！");
        desktop.folderAnswers = {stick};
        clerk().click("按钮_选择目录");
        EXPECT_EQ(screen().editBox("编辑框_备份目录").content(), support::pathText(stick));
        // The days must be a whole number from 1 to 3650: 0, 3651 and an empty box are each
        // refused.
        for (const char* days : {"0", "3651", ""}) {
            clerk().retype("编辑框_保留天数", days);
            clerk().click("按钮_保存设置");
            EXPECT_EQ(lastMessage(), "保留天数请输入1到3650之间的整数！") << days;
        }
        clerk().retype("编辑框_保留天数", "7");
        clerk().pick("组合框_自动备份", "关闭");
        clerk().click("按钮_保存设置");
        EXPECT_EQ(lastMessage(), "备份设置保存成功！");
        // Saving switches the list to the new folder, which holds no backups.
        EXPECT_EQ(list().rowCount(), 0) << "the list shows the new folder";
    });
    EXPECT_EQ(querySql("SELECT 值 FROM 程序设置 WHERE 名称 = '备份目录'"), stick.string());
    EXPECT_EQ(querySql("SELECT 值 FROM 程序设置 WHERE 名称 = '备份保留天数'"), "7");
    EXPECT_EQ(querySql("SELECT 值 FROM 程序设置 WHERE 名称 = '每日自动备份'"), "0");

    // The second pass logs in as a user for whom the folder, save and restore buttons are
    // disabled, while 立即备份 stays enabled.
    addUser("收银员", "1", "1111110111");
    logins = {{"收银员", "1"}};
    desktop.messages.clear();
    atBackupScreen([&] {
        for (const char* button : {"按钮_选择目录", "按钮_保存设置", "按钮_恢复"})
            EXPECT_TRUE(screen().control(button).disabled()) << button;
        EXPECT_FALSE(screen().control("按钮_立即备份").disabled());
    });
}

TEST_F(BackupTest, ARestoreBringsTheBackupBackKeepsTheOldFileAndStartsAtTheLogin) {
    // One login queued for the restart that the restore causes.
    logins.push_back({"管理员", "admin"});
    atBackupScreen([&] {
        // 餐台 has 10 rows in the backup and 11 after this insert, so the row count shows which data
        // is in use.
        executeSql("INSERT INTO 餐台 VALUES ('after the backup')");
        EXPECT_EQ(screen().control("按钮_恢复").disabled(), false);
        clerk().click("按钮_恢复");
        EXPECT_EQ(lastMessage(), "请选择要恢复的备份！");

        clerk().clickRow("超级列表框_备份", 0);
        // The confirmation names the backup's moment; answering cancel leaves the data untouched.
        desktop.messageAnswers = {ui::kCancel};
        clerk().click("按钮_恢复");
        EXPECT_NE(lastMessage().find("2022-10-28 14:05:09"), std::string::npos);
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 餐台"), "11") << "a cancel changes nothing";

        clerk().click("按钮_恢复");
        // The success message starts with 恢复成功！ and may carry more text after it.
        EXPECT_EQ(lastMessage().rfind("恢复成功！", 0), 0u) << lastMessage();
    });
    EXPECT_TRUE(logins.empty()) << "the program started over at the login";
    EXPECT_EQ(app.mainWindow.label("标签_用户").caption(), "管理员");
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 餐台"), "10");
    // The file replaced by the restore stays beside the database, named with the moment of the
    // restore.
    const fs::path kept = directory.file("cysj-before-restore-20221028-140509.db");
    ASSERT_TRUE(store::isWholeDatabase(kept));
    EXPECT_EQ(store::countRows(kept, "餐台"), 11);
}

TEST_F(BackupTest, AfterARestoreADamagedFileIsForgottenAndTheDataCanBeWrittenAgain) {
    logins.push_back({"管理员", "admin"});
    atBackupScreen([&] {
        // The reading in the block below hits the damaged table, and the open database reports
        // itself damaged.
        testing_support::damageTable(database(), "餐台");
        {
            app::Action reading(app, app.backupScreen);
            store::Cursor& tables = reading.table("餐台");
            tables.First();
            tables.ReadText("餐台");
        }
        ASSERT_TRUE(app.database.Damaged());
        clerk().clickRow("超级列表框_备份", 0);
        clerk().click("按钮_恢复");
    });
    EXPECT_FALSE(app.database.Damaged());
    EXPECT_TRUE(store::isWholeDatabase(database()));
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 餐台"), "10");
    // A write through a new Action after the restore shows the restored file is open for writing
    // again.
    app::Action writing(app, app.backupScreen);
    store::Cursor& tables = writing.table("餐台");
    ASSERT_TRUE(tables.BeginAdd());
    tables.Write("餐台", "露台01");
    EXPECT_TRUE(tables.Commit());
}

TEST_F(BackupTest, ADamagedBackupIsRefusedAndNothingChanges) {
    atBackupScreen([&] {
        {
            // Overwrites the start of the backup file so it is no longer a database.
            std::fstream damaged(folder() / kFirstBackup, std::ios::in | std::ios::out);
            damaged.seekp(0);
            damaged << "not a database any more";
        }
        const std::string before = fileBytes(database());
        clerk().clickRow("超级列表框_备份", 0);
        clerk().click("按钮_恢复");
        EXPECT_EQ(lastMessage(),
                  "该备份已损坏或不是本程序的数据库，不能恢复。当前数据未做任何改动！");
        EXPECT_TRUE(fileBytes(database()) == before);
        EXPECT_TRUE(screen().isOpen());
    });
    // A refused restore keeps no copy of the current file, so no before-restore file exists.
    for (const auto& entry : fs::directory_iterator(directory.path()))
        EXPECT_EQ(entry.path().filename().string().find("before-restore"), std::string::npos);
}

// Another program's change to a backup file.
void changeBackup(const fs::path& file, const char* sql) {
    // Opens the backup through sqlite3 directly, as a program other than this one would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs every statement in `sql` in order, so one call can drop a trigger and
    // update users.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

TEST_F(BackupTest, ABackupThatIsNotTheProgramsOwnOrLocksEverybodyOutIsRefusedSayingWhy) {
    atBackupScreen([&] {
        const fs::path made = folder() / kFirstBackup;
        // A trigger the program never makes: the refusal names it.
        changeBackup(made, "CREATE TRIGGER 清明细 AFTER INSERT ON 结账记录 BEGIN "
                           "DELETE FROM 明细; END;");
        const std::string before = fileBytes(database());
        clerk().clickRow("超级列表框_备份", 0);
        clerk().click("按钮_恢复");
        EXPECT_EQ(lastMessage(), "该备份不是本程序的数据库，不能恢复：其中有触发器“清明细”。"
                                 "当前数据未做任何改动！");

        // With the trigger gone, the next check fails: no user in the backup may set users, so a
        // restore would lock everyone out of user management.
        changeBackup(made, "DROP TRIGGER 清明细; UPDATE 用户 SET 设置用户 = 0;");
        clerk().click("按钮_恢复");
        EXPECT_EQ(lastMessage(),
                  "该备份中没有可以设置用户的用户，恢复后将无人能管理用户，不能恢复。"
                  "当前数据未做任何改动！");
        EXPECT_TRUE(fileBytes(database()) == before);
        EXPECT_TRUE(screen().isOpen());
    });
}

TEST_F(BackupTest, AFileOfANewerProgramIsRefusedAtStartAndLeftUntouched) {
    // A user_version above the program's own marks a file written by a newer program.
    executeSql("PRAGMA user_version = 99");
    const std::string before = fileBytes(database());
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].flags, ui::kErrorBox);
    EXPECT_NE(desktop.messages[0].text.find(database().string()), std::string::npos);
    // The start stops before the login and before any backup, and the file keeps its exact bytes.
    EXPECT_FALSE(wasShown("LoginScreen"));
    EXPECT_TRUE(fileBytes(database()) == before);
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(BackupTest, AnEarlierFileGetsTheSettingsTableAtStart) {
    // A file in the earliest layout, without 程序设置; the start upgrades it to kSchemaVersion with an
    // empty settings table and no message.
    executeSql(testing_support::earlierVersionScript(0));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(querySql("PRAGMA user_version"), std::to_string(store::kSchemaVersion));
    EXPECT_EQ(querySql("SELECT COUNT(*) FROM 程序设置"), "0");
    EXPECT_TRUE(desktop.messages.empty());
}

} // namespace
