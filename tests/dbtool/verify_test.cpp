// `veltrano-db verify` on data the program settled bills on, after edits made behind its back with
// the engine's own command line (sqlite3 on the file, psql on the server), as anyone with the file
// or the server's password could make them.

#include "postgres/counter.h"
#include "store/both_engines.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

// What a command printed, standard error with standard output, and its exit code.
struct Ran {
    std::string output;
    int exitCode = -1;
};

Ran runCommand(const std::string& command) {
    Ran ran;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[512];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        ran.output.append(buffer, read);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) ran.exitCode = WEXITSTATUS(status);
    return ran;
}

// Quoted for the shell: the test folders' names hold no quote of their own.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

class VerifyTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Two bills settled in cash with change, each paid one way: entry 1 covers the first bill's
    // settlement and payment, entry 2 the second's.
    static void work(const testing_support::EngineData& data) {
        Counter bar(data.setting(), data.folder());
        bar.run([&] {
            int second = 0;
            for (const char* table : {"大厅01", "大厅02"}) {
                bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, ++second});
                bar.openOrderScreen();
                bar.openTable(table);
                bar.addDish("凉菜", "拍黄瓜/12元");
                bar.openCheckoutScreen();
                ScreenDriver checkout(bar.app.checkoutScreen);
                checkout.clickRow("超级列表框_流水", 0);
                checkout.retype("编辑框_金额", "20");
                checkout.click("按钮_结账");
                ASSERT_EQ(bar.lastMessage(), "结账成功！");
            }
        });
        ASSERT_EQ(data.valueElsewhere("SELECT COUNT(*) FROM 变更轨迹"), "2");
    }

    static bool onServer() { return GetParam() == store::Engine::Postgres; }
    static std::filesystem::path file(const testing_support::EngineData& data) {
        return data.folder() / "cysj.db";
    }

    // The statement run by the engine's own command line, in a process of its own.
    static void editBehindTheProgramsBack(const testing_support::EngineData& data,
                                          const std::string& sql) {
        const Ran edited =
            onServer() ? runCommand("psql -X -q -v ON_ERROR_STOP=1 -c " + quoted(sql) + " " +
                                    quoted(data.setting().connectionString()))
                       : runCommand("sqlite3 " + quoted(file(data).string()) + " " + quoted(sql));
        ASSERT_EQ(edited.exitCode, 0) << edited.output;
    }

    // The tool on the file named, or on the server its configuration file names.
    static Ran verify(const testing_support::EngineData& data) {
        if (!onServer())
            return runCommand(quoted(VELTRANO_DB_TOOL) + " verify " + quoted(file(data).string()));
        const std::filesystem::path config = data.folder() / "veltrano.conf";
        const store::DatabaseSetting setting = data.setting();
        std::ofstream(config) << "[database]\nengine = postgresql\nhost = " << setting.host
                              << "\ndatabase = " << setting.database << "\nuser = " << setting.user
                              << "\n";
        return runCommand(quoted(VELTRANO_DB_TOOL) + " verify --config " + quoted(config.string()));
    }
};

TEST_P(VerifyTest, AnUntouchedTrailIsWholeAndExitsZero) {
    testing_support::EngineData data(GetParam());
    work(data);
    const Ran checked = verify(data);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(checked.output.find("变更轨迹完整，共核对 2 条。"), std::string::npos)
        << checked.output;
}

// Each edit on data of its own, and the entry the tool names as the first one broken.
TEST_P(VerifyTest, AnUpdateOrADeleteOnTheTrailOrTheMoneyIsFoundWithTheEntryNamed) {
    const struct {
        const char* edit;
        int entry;
    } edits[] = {
        {"UPDATE 变更轨迹 SET 金额 = 1 WHERE 序号 = 2", 2},
        {"DELETE FROM 变更轨迹 WHERE 序号 = 1", 1},
        {"UPDATE 结账记录 SET 实收 = 12, 找零 = 0 WHERE 轨迹序号 = 2", 2},
        {"DELETE FROM 结账记录 WHERE 轨迹序号 = 1", 1},
        {"UPDATE 付款记录 SET 金额 = 10 WHERE 轨迹序号 = 2", 2},
        {"DELETE FROM 付款记录 WHERE 轨迹序号 = 1", 1},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.edit);
        testing_support::EngineData data(GetParam());
        work(data);
        editBehindTheProgramsBack(data, edit.edit);
        const Ran checked = verify(data);
        EXPECT_EQ(checked.exitCode, 1) << checked.output;
        EXPECT_NE(checked.output.find("变更轨迹已被改动："), std::string::npos) << checked.output;
        EXPECT_NE(checked.output.find("第一处改动：第 " + std::to_string(edit.entry) + " 条"),
                  std::string::npos)
            << checked.output;
    }
}

TEST_P(VerifyTest, DataThatCannotBeReadExitsTwo) {
    testing_support::EngineData data(GetParam());
    if (onServer()) {
        // The server's data before the trail's table was made.
        editBehindTheProgramsBack(data, "DROP TABLE 变更轨迹");
        const Ran unread = verify(data);
        EXPECT_EQ(unread.exitCode, 2) << unread.output;
        EXPECT_NE(unread.output.find("变更轨迹无法读取"), std::string::npos) << unread.output;
        return;
    }
    const std::filesystem::path missing = data.folder() / "无.db";
    const Ran unread = runCommand(quoted(VELTRANO_DB_TOOL) + " verify " + quoted(missing.string()));
    EXPECT_EQ(unread.exitCode, 2) << unread.output;
    EXPECT_FALSE(std::filesystem::exists(missing)) << "verify never makes a file";
}

INSTANTIATE_TEST_SUITE_P(BothEngines, VerifyTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
