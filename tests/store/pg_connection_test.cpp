/*
 * Exercises the PostgreSQL connection and the database's server session against a test server.
 * Values go in as parameters and come back as text, with null kept apart from text; refused
 * statements, missing servers and a stopped backend are each reported through failure() while the
 * connection state changes to match. Bounded connections are polled to completion, and a silent
 * server is waited for once per action. A slow statement is given up on screen but waited for by a
 * database working off screen.
 */
#include "postgres/silent_server.h"
#include "postgres/test_server.h"
#include "store/database.h"
#include "store/pg_connection.h"
#include "store/query.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>

namespace {

using store::PgConnection;

TEST(PgConnection, ChineseTextsAndNumbersGoThereAndBackAsTyped) {
    PgConnection server(testing_support::testServer());
    ASSERT_TRUE(server.connected()) << server.failure();
    ASSERT_TRUE(server.run("DROP TABLE IF EXISTS 流水试验"));
    ASSERT_TRUE(server.run("CREATE TABLE 流水试验 (单号 TEXT, 台号 TEXT, 金额 BIGINT, 备注 TEXT)"));
    // The remark mixes CR LF, full-width signs and an emoji outside the basic plane, so the round
    // trip must keep every byte.
    const std::string remark = "[实收：100元]\r\n[找零：6元]开发票 ￥ 😀";
    // The largest BIGINT goes in as text and must come back unchanged, and a missing value is sent
    // as null.
    ASSERT_TRUE(server.run("INSERT INTO 流水试验 VALUES ($1, $2, $3, $4)",
                           {"20261210120000", "大厅01", "9223372036854775807", remark}));
    ASSERT_TRUE(server.run("INSERT INTO 流水试验 VALUES ($1, $2, $3, $4)",
                           {"20261210120001", "包间'9", "-5", std::nullopt}));
    const auto rows = server.run("SELECT 台号, 金额, 备注 FROM 流水试验 ORDER BY 单号");
    ASSERT_TRUE(rows) << server.failure();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0], (PgConnection::Row{"大厅01", "9223372036854775807", remark}));
    // The quote in 包间'9 is passed as a parameter, so it is stored as data and the row reads back
    // with it.
    EXPECT_EQ((*rows)[1], (PgConnection::Row{"包间'9", "-5", std::nullopt}))
        << "a quote in a value is data, never SQL";
    ASSERT_TRUE(server.run("DROP TABLE 流水试验"));
}

TEST(PgConnection, ARefusedStatementIsToldAndTheConnectionGoesOn) {
    PgConnection server(testing_support::testServer());
    ASSERT_TRUE(server.connected()) << server.failure();
    EXPECT_FALSE(server.run("SELECT * FROM 没有这个表"));
    EXPECT_NE(server.failure().find("没有这个表"), std::string::npos) << server.failure();
    // Adding 1 to the largest BIGINT overflows; the server refuses it, and the connection still
    // answers the next statement with an empty failure text.
    EXPECT_FALSE(server.run("SELECT $1::BIGINT + 1", {"9223372036854775807"}))
        << "an overflow is refused, never wrapped";
    const auto one = server.run("SELECT 1");
    ASSERT_TRUE(one) << server.failure();
    EXPECT_EQ(server.failure(), "");
}

TEST(PgConnection, AServerThatIsNotThereIsToldWithoutThePassword) {
    // No server listens at this folder; the failure text must not repeat the password given in the
    // string.
    PgConnection nobody("host=/nonexistent/veltrano user=veltrano password=s3cret-word "
                        "dbname=veltrano connect_timeout=2");
    EXPECT_FALSE(nobody.connected());
    EXPECT_FALSE(nobody.failure().empty());
    EXPECT_EQ(nobody.failure().find("s3cret-word"), std::string::npos) << nobody.failure();
    EXPECT_FALSE(nobody.run("SELECT 1"));

    // A database that does not exist is named in the failure text.
    PgConnection missing(testing_support::testServer("no_such_database"));
    EXPECT_FALSE(missing.connected());
    EXPECT_NE(missing.failure().find("no_such_database"), std::string::npos) << missing.failure();
}

// What a loaded machine still meets where the bounds allow a few seconds.
constexpr auto kLoadedBound = std::chrono::seconds(15);
using Clock = std::chrono::steady_clock;

TEST(PgConnection, AServerThatStopsAnsweringIsGivenUpAfterTheBoundAndTheConnectionDropped) {
    // The failed run below is expected to wait at least the 500 ms given here and well under the
    // loaded bound.
    const PgConnection::Bounds bounds{std::chrono::seconds(3), std::chrono::milliseconds(500)};
    PgConnection server(testing_support::testServer(), bounds);
    ASSERT_EQ(server.connect(std::chrono::seconds(3)), PgConnection::Progress::Connected)
        << server.failure();
    const auto pid = server.run("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid && !pid->empty()) << server.failure();
    // The first cell of the first row holds the backend's process id; stopping that process keeps
    // the socket open while nothing answers.
    const int backend = std::stoi(*pid->front().front());
    ::kill(backend, SIGSTOP);
    const Clock::time_point start = Clock::now();
    // The run must give up, mark the connection as timed out and dropped, and stay failed even
    // after the backend is resumed.
    EXPECT_FALSE(server.run("SELECT 1"));
    const auto waited = Clock::now() - start;
    ::kill(backend, SIGCONT);
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, kLoadedBound);
    EXPECT_TRUE(server.timedOut());
    EXPECT_FALSE(server.connected());
    EXPECT_NE(server.failure().find("did not answer"), std::string::npos) << server.failure();
    EXPECT_FALSE(server.run("SELECT 1")) << "a connection given up stays given up";
}

TEST(PgConnection, ABoundedConnectionStartsWithoutWaitingAndAnswersAsAnyOther) {
    PgConnection server(testing_support::testServer(),
                        {std::chrono::seconds(3), std::chrono::seconds(3)});
    EXPECT_FALSE(server.connected());
    EXPECT_FALSE(server.run("SELECT 1")) << "nothing runs before it is connected";
    // Connecting with no wait returns Connecting until the handshake ends; each pass waits up to a
    // second for the server before polling again.
    PgConnection::Progress progress = server.connect(std::chrono::milliseconds(0));
    while (progress == PgConnection::Progress::Connecting) {
        server.waitForServer(std::chrono::seconds(1));
        progress = server.connect(std::chrono::milliseconds(0));
    }
    ASSERT_EQ(progress, PgConnection::Progress::Connected) << server.failure();
    // The script stops at its second statement, and the failure names the missing table.
    EXPECT_FALSE(server.runScript("SELECT 1; SELECT * FROM 没有这个表; SELECT 2"));
    EXPECT_NE(server.failure().find("没有这个表"), std::string::npos) << server.failure();
    const auto rows = server.run("SELECT $1::TEXT || '台'", {"大厅"});
    ASSERT_TRUE(rows) << server.failure();
    EXPECT_EQ(rows->front().front(), "大厅台");
    EXPECT_FALSE(server.timedOut());
}

// A server that takes connections and never answers: one action waits for it once.
TEST(ServerSession, AServerThatNeverAnswersIsWaitedForOnceAnActionAndToldAsOutOfReach) {
    testing_support::SilentServer silent;
    store::Database database;
    // The string asks for a 60-second connect timeout, which the session must not wait out.
    const std::string connection = "host=" + silent.folder() + " dbname=x connect_timeout=60";
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(database.OpenServer(connection));
    EXPECT_LT(Clock::now() - start, kLoadedBound) << "the string's own timeout is not waited";
    EXPECT_TRUE(database.Faults().unreachable());
    // A second open in the same action reuses the first outcome, so the silent server has taken
    // only one connection.
    EXPECT_FALSE(database.OpenServer(connection));
    EXPECT_EQ(silent.connectionsTaken(), 1) << "the same action does not wait again";

    // Between actions a connection is started without waiting, and the next action takes it on.
    EXPECT_FALSE(database.ChangedElsewhere());
    EXPECT_EQ(silent.connectionsTaken(), 2);
    EXPECT_FALSE(database.OpenServer(connection));
    EXPECT_EQ(silent.connectionsTaken(), 2);
    EXPECT_TRUE(database.Faults().unreachable());
}

// The server gives up a statement before the window would wait too long; work off the window's
// thread waits for it.
TEST(ServerSession, TheServerGivesUpASlowStatementOnScreenAndTheConnectionGoesOn) {
    store::Database screen;
    ASSERT_TRUE(screen.OpenServer(testing_support::testServer()));
    const Clock::time_point start = Clock::now();
    // On screen the server cancels the ten-second sleep well inside the bound; the server
    // answered, so it counts as a failed statement, not as out of reach.
    EXPECT_FALSE(store::Query(screen, "SELECT pg_sleep(10)").next());
    EXPECT_LT(Clock::now() - start, kLoadedBound);
    EXPECT_FALSE(screen.Faults().unreachable()) << "the server answered: the statement failed";
    store::Query one(screen, "SELECT 1");
    ASSERT_TRUE(one.next()) << "the same connection goes on";
    EXPECT_EQ(one.integer(0), 1);

    store::Database offScreen;
    offScreen.WorkOffScreen();
    ASSERT_TRUE(offScreen.OpenServer(testing_support::testServer()));
    // Off screen the 4.8-second sleep is allowed to finish and returns its row.
    EXPECT_TRUE(store::Query(offScreen, "SELECT pg_sleep(4.8)").next());
}

} // namespace
