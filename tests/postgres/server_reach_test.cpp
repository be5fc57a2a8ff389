// A counter whose server stops answering, or drops its connection and comes back: the window
// waits seconds, not minutes, says why the action failed, and follows the other counters again.

#include "app/app_fixture.h"
#include "common/test_directory.h"
#include "postgres/counter.h"
#include "postgres/silent_server.h"
#include "postgres/test_server.h"
#include "program/program.h"
#include "store/query.h"
#include "store/schema_upgrade.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Counter;
using testing_support::ScreenDriver;

constexpr char kUnreachable[] = "无法连接数据库服务器，请检查网络后重试！";
// What a loaded machine still meets where the window may wait five seconds at most.
constexpr auto kBound = std::chrono::seconds(15);

// A server process stopped as a machine that hangs would be; let go again whatever happens, so
// that a counter that waits for it for ever waits 20 s and fails instead.
class StoppedProcess {
public:
    explicit StoppedProcess(int pid) : pid_(pid), watchdog_([this] { letGoAfter(20); }) {
        ::kill(pid_, SIGSTOP);
    }
    ~StoppedProcess() {
        letGoAfter(0);
        watchdog_.join();
    }

private:
    void letGoAfter(int seconds) {
        std::unique_lock lock(mutex_);
        if (!released_) wake_.wait_for(lock, std::chrono::seconds(seconds));
        if (!released_) ::kill(pid_, SIGCONT);
        released_ = true;
        wake_.notify_all();
    }
    int pid_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::thread watchdog_;
};

class ServerReach : public ::testing::Test {
protected:
    testing_support::ServerDatabase server;
};

TEST_F(ServerReach, AnActionOnAServerThatStopsAnsweringFailsWithinSecondsAndSaysWhy) {
    Counter bar(server.setting());
    bar.run([&] {
        bar.openOrderScreen();
        bar.openTable("大厅02");
        bar.addDish("热菜", "红烧肉/48元");
        const int backend = bar.backend();
        ASSERT_GT(backend, 0);
        {
            const StoppedProcess stopped(backend);
            const Clock::time_point start = Clock::now();
            bar.addDish("主食", "米饭/2元");
            EXPECT_LT(Clock::now() - start, kBound) << "the window waited";
            EXPECT_EQ(bar.lastMessage(), kUnreachable);
            EXPECT_EQ(bar.shownLines(), std::vector<std::string>{"红烧肉×1"});

            // Between two actions the window's clock ticks; the next action reaches the server
            // through a connection of its own.
            bar.desktop.tickTimers();
            const std::size_t said = bar.desktop.messageTexts().size();
            bar.addDish("主食", "米饭/2元");
            EXPECT_EQ(bar.desktop.messageTexts().size(), said) << bar.lastMessage();
            EXPECT_EQ(bar.shownLines(), (std::vector<std::string>{"红烧肉×1", "米饭×1"}));
        }
        EXPECT_EQ(server.sql("SELECT 金额 FROM 流水"), "50");
    });
}

TEST_F(ServerReach, AtStartAServerThatNeverAnswersIsWaitedForOnceAndNamed) {
    testing_support::SilentServer silent;
    store::DatabaseSetting setting = server.setting();
    setting.host = silent.folder();
    Counter bar(setting);
    bar.logins.clear();
    const Clock::time_point start = Clock::now();
    bar.run({});
    EXPECT_LT(Clock::now() - start, kBound);
    EXPECT_EQ(silent.connectionsTaken(), 1) << "the login waits for the server no more";
    ASSERT_FALSE(bar.desktop.messageTexts().empty());
    EXPECT_EQ(bar.desktop.messageTexts().front().rfind("无法连接数据库服务器", 0), 0u)
        << bar.desktop.messageTexts().front();
}

TEST_F(ServerReach, AnIdleCounterFollowsAgainOnceTheServerDroppedItAndLetsGoOfAnOrderSettled) {
    Counter bar(server.setting());
    Counter hall(server.setting());
    bar.run([&] {
        hall.run([&] {
            bar.openOrderScreen();
            bar.openTable("大厅01");
            bar.addDish("凉菜", "拍黄瓜/12元");
            hall.openOrderScreen();
            hall.switchTo("大厅01");
            ASSERT_EQ(hall.shownLines(), std::vector<std::string>{"拍黄瓜×1"});

            // Every counter's connection ends, as at a restart of the server.
            EXPECT_EQ(server.sql("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid, 10000)) "
                                 "FROM pg_stat_activity WHERE datname = current_database() AND "
                                 "pid <> pg_backend_pid()"),
                      "2");
            const std::size_t said = hall.desktop.messageTexts().size();

            bar.addDish("热菜", "红烧肉/48元");
            ASSERT_EQ(bar.shownLines(), (std::vector<std::string>{"拍黄瓜×1", "红烧肉×1"}));
            EXPECT_TRUE(hall.follows([&] { return hall.shownLines().size() == 2; }));
            EXPECT_EQ(hall.shownLines(), (std::vector<std::string>{"拍黄瓜×1", "红烧肉×1"}));
            EXPECT_EQ(hall.caption("标签_总金额"), "60");

            // Following again, the hall sees the order settled at the bar.
            bar.openCheckoutScreen();
            ScreenDriver cashier(bar.app.checkoutScreen);
            cashier.clickRow("超级列表框_流水", 0);
            cashier.type("编辑框_金额", "100");
            cashier.click("按钮_结账");
            ASSERT_EQ(bar.lastMessage(), "结账成功！");
            EXPECT_TRUE(hall.follows([&] { return hall.caption("标签_当前操作").empty(); }));
            EXPECT_EQ(hall.caption("标签_单号"), "");
            EXPECT_TRUE(hall.shownLines().empty());
            EXPECT_EQ(hall.caption("标签_总金额"), "0");
            EXPECT_TRUE(hall.openTables().empty());
            EXPECT_EQ(hall.desktop.messageTexts().size(), said) << "the hall was told nothing";

            hall.addDish("主食", "米饭/2元");
            EXPECT_EQ(hall.lastMessage(), "请选择要操作的台号！");
        });
    });
}

// A counter that brings a server of an earlier version up to date at start waits for it as long as
// it takes: on a decade of settlements that is longer than a step at the counter may wait.
TEST(ServerStart, TheStartsUpgradeOfTheServerIsNotCutShortByTheWindowsBound) {
    testing_support::ServerDatabase server;
    server.makeThirdVersion();
    // Longer than the window's bound of a step, whatever the machine's load.
    server.sql("CREATE FUNCTION slowly() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN PERFORM pg_sleep(6); RETURN NULL; END $$");
    server.sql("CREATE TRIGGER slowly BEFORE UPDATE ON 结账记录 FOR EACH STATEMENT "
               "EXECUTE FUNCTION slowly()");
    Counter counter(server.setting());
    bool loggedIn = false;
    counter.run([&] { loggedIn = true; });
    EXPECT_TRUE(loggedIn) << counter.lastMessage();
    EXPECT_EQ(server.sql("SELECT 版本 FROM 数据库版本"), std::to_string(store::kSchemaVersion));
}

} // namespace
