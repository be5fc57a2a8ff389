/*
 * Tests for reading the database setting at start. readDatabaseSetting parses one file into either
 * a DatabaseSetting or a failure text, and findDatabaseSetting walks a list of candidate files,
 * taking the first that exists and reporting which file it used. Each test gets its own temporary
 * folder from the fixture, writes setting files into it, and checks the engine, the fields, the
 * connection string and the exact failure messages, which carry the number of the offending line.
 * The POSIX-only tests fork a child that gives up root so file permissions apply, and they check
 * that a password every account can read is refused.
 */
#include "store/database_setting.h"
#include "store/pg_connection.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using store::Engine;

class DatabaseSettingTest : public ::testing::Test {
protected:
    // The folder name joins the run's random seed and the test's name, so each test of a run
    // writes into a folder of its own.
    DatabaseSettingTest() {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("veltrano-conf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // remove_all takes the folder and whatever a test left in it, including the locked subfolder,
    // which the owner may still enter.
    ~DatabaseSettingTest() override { std::filesystem::remove_all(folder_); }

    // Writes the text as the only setting file and reads it back. The mode is set because
    // readDatabaseSetting refuses a password every account can read, and a file created with a
    // looser umask could fail tests that are not about that.
    store::ReadSetting read(const std::string& text) {
        const auto file = folder_ / "veltrano.conf";
        std::ofstream(file) << text;
        using std::filesystem::perms;
        // 0640, as the package leaves it: some of these files hold a password.
        std::filesystem::permissions(file,
                                     perms::owner_read | perms::owner_write | perms::group_read);
        return store::readDatabaseSetting(file);
    }

    std::filesystem::path folder_;
};

// How the lookup at start ends: the failure, or the engine and the file it came from.
std::string outcome(const store::FoundSetting& found) {
    // No setting means the lookup failed, and the failure text is the whole outcome. Otherwise the
    // file used is appended; that path is empty when no candidate existed.
    if (!found.read.setting) return found.read.failure;
    return (found.read.setting->engine == Engine::Postgres ? "postgres from " : "sqlite from ") +
           found.file.string();
}

TEST_F(DatabaseSettingTest, NoFileOrNoServerIsTheEmbeddedDatabase) {
    // A missing file is not an error: it selects the embedded SQLite database.
    const auto none = store::readDatabaseSetting(folder_ / "missing.conf");
    ASSERT_TRUE(none.setting);
    EXPECT_EQ(none.setting->engine, Engine::Sqlite);
    // A file with only a comment line and another section also falls back to SQLite, since nothing
    // in it belongs to the database section.
    const auto other = read("; printers only\n[printers]\nhost = 10.0.0.9\n");
    ASSERT_TRUE(other.setting) << other.failure;
    EXPECT_EQ(other.setting->engine, Engine::Sqlite);
    // The first candidate for an install folder is veltrano.conf directly inside it.
    EXPECT_EQ(store::settingFiles("/opt/veltrano").front(), "/opt/veltrano/veltrano.conf");
}

TEST_F(DatabaseSettingTest, TheServerIsReadAndItsPasswordNeverShown) {
    // The section name and the engine value match regardless of case. Leading spaces and a
    // trailing carriage return are dropped, and spaces inside a value are kept.
    const auto read1 = read("# the counter in the back office\n"
                            "[Database]\n"
                            "  engine = PostgreSQL\n"
                            "host=192.168.1.10\r\n"
                            "port = 5433\n"
                            "database = 老陈 餐厅\n"
                            "user = cashier\n"
                            "password = it's\\secret\n");
    ASSERT_TRUE(read1.setting) << read1.failure;
    const store::DatabaseSetting& setting = *read1.setting;
    EXPECT_EQ(setting.engine, Engine::Postgres);
    EXPECT_EQ(setting.host, "192.168.1.10");
    EXPECT_EQ(setting.port, 5433);
    EXPECT_EQ(setting.database, "老陈 餐厅");
    // Each value is quoted, and a quote or backslash inside it gets a backslash, so it's\secret
    // becomes 'it\'s\\secret'. connect_timeout=5 is added although the file does not set it.
    EXPECT_EQ(setting.connectionString(),
              "host='192.168.1.10' port=5433 dbname='老陈 餐厅' user='cashier' "
              "password='it\\'s\\\\secret' connect_timeout=5");
    // describe() shows only the engine, database, host and port, so the user and password stay out
    // of anything it is written to.
    EXPECT_EQ(setting.describe(), "PostgreSQL 老陈 餐厅@192.168.1.10:5433");
}

TEST_F(DatabaseSettingTest, AFaultyFileIsRefusedWithItsLine) {
    // Each refusal names its line, counted from 1. The last two checks show that a missing host is
    // only found at the end, with no line given, and that it leaves no setting.
    EXPECT_EQ(read("[database]\nengine = oracle\n").failure,
              "第2行：engine 只能是 sqlite 或 postgresql");
    // 99999 is outside 1 to 65535, so the port line, the fourth, is refused.
    EXPECT_EQ(read("[database]\nengine = postgresql\nhost = a\nport = 99999\n").failure,
              "第4行：port 应为 1 到 65535 的数字");
    EXPECT_EQ(read("[database]\nhots = a\n").failure, "第2行：不认识的设置“hots”");
    EXPECT_EQ(read("[database\n").failure, "第1行：节名缺少“]”");
    EXPECT_EQ(read("[database]\nengine = postgresql\n").failure, "使用 PostgreSQL 时必须设置 host");
    EXPECT_FALSE(read("[database]\nengine = postgresql\n").setting);
}

// The VELTRANO_TEST_POSTGRES_FOLDER macro serves as host, so the connection string is tried
// against the test server itself.
TEST_F(DatabaseSettingTest, TheSettingReachesTheTestsOwnServer) {
    const auto read1 =
        read(std::string("[database]\nengine = postgresql\nhost = ") +
             VELTRANO_TEST_POSTGRES_FOLDER + "\ndatabase = postgres\nuser = veltrano\n");
    ASSERT_TRUE(read1.setting) << read1.failure;
    store::PgConnection server(read1.setting->connectionString());
    ASSERT_TRUE(server.connected()) << server.failure();
    // current_user returns the role the server accepted, which proves the user field reached the
    // server.
    const auto rows = server.run("SELECT current_user");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at(0).at(0), "veltrano");
}

TEST_F(DatabaseSettingTest, CommentsAreWholeLinesABomIsSkippedAndAKeyCountsOnce) {
    // The three bytes before the section are a byte order mark and are skipped. A semicolon or
    // hash starts a comment only as the first non-space character of a line, so the ones after a
    // value stay part of it.
    const auto read1 = read("\xEF\xBB\xBF[database]\n"
                            "engine = postgresql\n"
                            "   ; the office server\n"
                            "host = 192.168.1.10   # not a comment\n"
                            "password = it;s#1 ; still the password\n");
    ASSERT_TRUE(read1.setting) << read1.failure;
    EXPECT_EQ(read1.setting->host, "192.168.1.10   # not a comment");
    EXPECT_EQ(read1.setting->password, "it;s#1 ; still the password");

    // Which of two lines counts is not for the program to guess: the server, or the password.
    EXPECT_EQ(read("[database]\nengine = postgresql\nhost = a\nHost = b\n").failure,
              "第4行：host 已在第3行设置过，请只保留一行");
    EXPECT_EQ(read("[database]\nuser = a\n[printers]\nuser = x\n[DATABASE]\nuser = b\n").failure,
              "第6行：user 已在第2行设置过，请只保留一行");
    // Duplicate keys in a section other than database are not checked at all.
    EXPECT_TRUE(read("[printers]\nhost = a\nhost = b\n").setting) << "other sections are not ours";
    // A BOM only counts at the very start.
    EXPECT_EQ(read("[database]\n\xEF\xBB\xBFuser = a\n").failure,
              "第2行：不认识的设置“\xEF\xBB\xBFuser”");
}

TEST_F(DatabaseSettingTest, AFileThatIsThereButCannotBeReadIsNeverTheEmbeddedDatabase) {
    // A folder at the setting's path exists but is not a file, so it must be refused rather than
    // taken as absent.
    const auto folder = folder_ / "veltrano.conf";
    std::filesystem::create_directory(folder);
    const auto read1 = store::readDatabaseSetting(folder);
    EXPECT_FALSE(read1.setting);
    EXPECT_NE(read1.failure.find("不是文件"), std::string::npos) << read1.failure;

    const auto fallback = folder_ / "fallback.conf";
    std::ofstream(fallback) << "[database]\nengine = postgresql\nhost = h\n";
    // findDatabaseSetting stops at the first candidate that exists, even when reading it fails:
    // the folder's failure comes back and the readable fallback is not tried.
    EXPECT_EQ(outcome(store::findDatabaseSetting({folder, fallback})), read1.failure);
    // A missing candidate is passed over and the next one is used.
    EXPECT_EQ(outcome(store::findDatabaseSetting({folder_ / "none.conf", fallback})),
              "postgres from " + fallback.string());
    // With no candidate present, the result is SQLite and the file path is empty, so the outcome
    // ends after "from ".
    EXPECT_EQ(outcome(store::findDatabaseSetting({folder_ / "none.conf"})), "sqlite from ");

    // The link points at a file that does not exist. The lookup reports a failure about the link
    // instead of treating the path as missing and moving on to the fallback.
    std::filesystem::create_symlink(folder_ / "moved.conf", folder_ / "link.conf");
    EXPECT_NE(outcome(store::findDatabaseSetting({folder_ / "link.conf", fallback})).find("链接"),
              std::string::npos);
}

#ifndef _WIN32
// The lookup as a member of staff makes it, without root's right to read everything: in a child
// process that gives that right up.
std::string outcomeAsStaff(const std::vector<std::filesystem::path>& files) {
    // The pipe carries the outcome from the child to the parent.
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // Only root has anything to give up. The group is changed before the user because after
        // setuid the process could no longer change its group. Exit code 2 marks a failed switch.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const std::string text = outcome(store::findDatabaseSetting(files));
        // A short write counts as a failure, exit code 3, so the parent never takes a cut text for
        // the outcome.
        const bool written =
            ::write(pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    // The reads end at end of file, which comes when _exit closes the child's write end; that only
    // works because the parent closed its own copy first.
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Any exit other than a normal 0 is reported together with whatever text arrived, so the
    // test's expectation on the text fails visibly.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + text;
    return text;
}

TEST_F(DatabaseSettingTest, AFileStaffMayNotReadStopsTheStartNamingTheFileAndTheFix) {
    // The temporary folder is opened for passing through only, so the staff process can reach
    // files in it but cannot list it. The fallback is made readable by every account.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec);
    const auto fallback = folder_ / "fallback.conf";
    std::ofstream(fallback) << "[database]\nengine = postgresql\nhost = h\n";
    std::filesystem::permissions(fallback, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);

    const auto closed = folder_ / "closed.conf";
    std::ofstream(closed) << "[database]\nengine = postgresql\nhost = h\n";
    // Only the owner may read this file, so the staff process is refused. The failure must say so
    // and must name the veltrano group.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_read);
    const std::string unreadable = outcomeAsStaff({closed, fallback});
    EXPECT_NE(unreadable.find("没有读取权限"), std::string::npos) << unreadable;
    EXPECT_NE(unreadable.find("veltrano 组"), std::string::npos) << unreadable;

    // A folder on the way that staff may not enter hides whether the file is there at all.
    std::filesystem::create_directory(folder_ / "locked");
    // Staff cannot enter the locked folder, so even the check for the file is refused. That is
    // reported as no read permission, not as a missing file that would let the fallback win.
    std::filesystem::permissions(folder_ / "locked", std::filesystem::perms::owner_all);
    const std::string hidden = outcomeAsStaff({folder_ / "locked" / "veltrano.conf", fallback});
    EXPECT_NE(hidden.find("没有读取权限"), std::string::npos) << hidden;

    // A file that is truly missing still falls through to the fallback in the staff process.
    EXPECT_EQ(outcomeAsStaff({folder_ / "none.conf", fallback}),
              "postgres from " + fallback.string());
}

TEST_F(DatabaseSettingTest, APasswordEveryAccountCanReadIsRefusedWithTheModeToGive) {
    using std::filesystem::perms;
    const auto file = folder_ / "veltrano.conf";
    // Writes the text with the given mode and reads it back, reusing one path so each case
    // replaces the last.
    const auto withMode = [&](const std::string& text, perms mode) {
        std::ofstream(file) << text;
        std::filesystem::permissions(file, mode);
        return store::readDatabaseSetting(file);
    };
    const std::string server = "[database]\nengine = postgresql\nhost = h\n";
    const perms shared = perms::owner_read | perms::owner_write | perms::group_read;

    // A file readable by others that holds a password is refused. The failure names the file, the
    // mode 0640, the owner root:veltrano and ~/.pgpass as ways out.
    const auto open = withMode(server + "password = secret\n", shared | perms::others_read);
    EXPECT_FALSE(open.setting);
    for (const std::string& told : {file.string(), std::string("0640"),
                                    std::string("root:veltrano"), std::string("~/.pgpass")})
        EXPECT_NE(open.failure.find(told), std::string::npos) << told << " in " << open.failure;

    // The same password without the others bit is accepted. With others able to read, a file with
    // no password line, or with an empty password, is accepted too.
    EXPECT_TRUE(withMode(server + "password = secret\n", shared).setting);
    EXPECT_TRUE(withMode(server, shared | perms::others_read).setting) << "no password, no secret";
    EXPECT_TRUE(withMode(server + "password =\n", shared | perms::others_read).setting);
}
#endif

} // namespace
