/*
 * Tests dbtool::copyToServer and dbtool::initServer against a real PostgreSQL test server. The
 * fixture gives each test a new database on that server and a delivered cysj.db in a temporary
 * folder. It seeds the file through sqlite3 with two orders, three detail lines and one deleted
 * table row. Tests then copy or initialise, and read results back through onServer, which reduces
 * a query to the text of its first cell. User rows are compared with the file as userRowsInFile
 * reads it. The destructor drops the server connection before it drops the database.
 */
#include "common/fresh_database.h"
#include "common/test_directory.h"
#include "dbtool/postgres_schema.h"
#include "dbtool/server_copy.h"
#include "postgres/test_server.h"
#include "store/schema_upgrade.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

using store::PgConnection;

// A database of the tests' server of its own, dropped at the end; and a copy of the delivered
// cysj.db with a few orders, to copy into it.
class ServerCopyTest : public ::testing::Test {
protected:
    ServerCopyTest()
        : name_("copy_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        // PostgreSQL folds unquoted identifiers to lower case, so the name is lowered to keep
        // CREATE DATABASE and the later connection on the same database, e.g.
        // copy_4242_EveryRow... becomes copy_4242_everyrow....
        for (char& c : name_)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        PgConnection admin(testing_support::testServer("postgres"));
        EXPECT_TRUE(admin.run("DROP DATABASE IF EXISTS " + name_)) << admin.failure();
        EXPECT_TRUE(admin.run("CREATE DATABASE " + name_)) << admin.failure();
        pg_ = std::make_unique<PgConnection>(testing_support::testServer(name_));
        file_ = testing_support::createDeliveredDatabase(directory_.path());
        // The first order's note holds CR LF, a backslash and a tab, so the copy must carry
        // control characters and backslashes unchanged. The test expects them back as "\r\n", "\\"
        // and "\t".
        sql("INSERT INTO 流水 VALUES ('20261210120000', '2026年12月10日12时', '大厅01', 4, 126, 1,"
            " '管理员', '[实收：200元]' || char(13, 10) || '[找零：74元]a\\b' || char(9) || 'c')");
        // The second order has NULL time and note and state 0, so the test can check that NULLs
        // arrive as NULL and not as empty text.
        sql("INSERT INTO 流水 VALUES ('20261210130000', NULL, '包间9', 2, 48, 0, '管理员', NULL)");
        // The line amounts 76 + 50 + 48 add up to 174, the sum the first test expects on the
        // server.
        sql("INSERT INTO 明细 VALUES ('20261210120000', '红烧肉', 38, 2, 76, '热菜'),"
            " ('20261210120000', '米饭', 2, 25, 50, '主食'), ('20261210130000', '啤酒', 8, 6, 48, "
            "'酒水')");
        // Deleting 大厅02 leaves row id 2 unused, so a copy that renumbered rows would give 1 to 9
        // instead of 1,3,…,10.
        sql("DELETE FROM 餐台 WHERE 餐台 = '大厅02'"); // a gap in the row ids
    }
    ~ServerCopyTest() override {
        // PostgreSQL refuses DROP DATABASE while a session is connected, so the test's own
        // connection is closed first.
        pg_.reset();
        PgConnection admin(testing_support::testServer("postgres"));
        admin.run("DROP DATABASE IF EXISTS " + name_);
    }

    // Each statement opens and closes its own sqlite3 connection, so the fixture holds no open
    // handle on the file between calls.
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.string().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // Gives the first column of the first row as text. It gives "(none)" when the query failed or
    // returned nothing, and "NULL" for a SQL NULL, so tests can tell these apart from real values.
    std::string onServer(const std::string& query) {
        const auto rows = pg_->run(query);
        EXPECT_TRUE(rows) << pg_->failure();
        if (!rows || rows->empty() || rows->front().empty()) return "(none)";
        return rows->front().front().value_or("NULL");
    }

    // Every user's row as one text, on either engine.
    static inline const std::string kUserRow =
        "用户 || ',' || 密码 || ',' || 皮肤 || ',' || 开台 || ',' || 结账 || ',' || 查询 || ',' || "
        "删除 || ',' || 流水导出 || ',' || 单台导出 || ',' || 设置用户 || ',' || 设置餐台 || ',' "
        "|| "
        "设置菜品 || ',' || 设置公告 || ',' || 公告内容";
    // Opens the file read-only and joins the kUserRow text of every user with '|', for comparison
    // with the same expression run through string_agg on the server. It gives an empty string when
    // group_concat yields NULL, as it does with no rows.
    std::string userRowsInFile() {
        std::string rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file_.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db, ("SELECT group_concat(" + kUserRow + ", '|') FROM 用户").c_str(),
                               -1, &statement, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            rows = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    std::string name_;
    testing_support::TestDirectory directory_;
    std::filesystem::path file_;
    std::unique_ptr<PgConnection> pg_;
};

TEST_F(ServerCopyTest, EveryRowArrivesInItsOrderAndNewRowsFollowTheCopiedOnes) {
    ASSERT_TRUE(pg_->connected()) << pg_->failure();
    const dbtool::ServerOutcome outcome =
        dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema());
    ASSERT_TRUE(outcome.done) << outcome.failure;
    // Ordering by rowid shows the orders arrived in the file's insertion order with their amounts.
    EXPECT_EQ(onServer("SELECT string_agg(单号 || ':' || 金额, ',' ORDER BY rowid) FROM 流水"),
              "20261210120000:126,20261210130000:48");
    EXPECT_EQ(onServer("SELECT 备注 FROM 流水 WHERE 单号 = '20261210120000'"),
              "[实收：200元]\r\n[找零：74元]a\\b\tc");
    EXPECT_EQ(onServer("SELECT 时间 IS NULL AND 备注 IS NULL FROM 流水 WHERE 状态 = 0"), "t");
    EXPECT_EQ(onServer("SELECT SUM(金额) FROM 明细"), "174");
    // The row ids as they were, the gap of the deleted table kept, and the next one after them.
    EXPECT_EQ(onServer("SELECT string_agg(rowid::text, ',' ORDER BY rowid) FROM 餐台"),
              "1,3,4,5,6,7,8,9,10");
    // The insert gives no rowid, and the expected 11 is one past the largest copied id, so the
    // server's id sequence must have been moved past the copied rows.
    ASSERT_TRUE(pg_->run("INSERT INTO 餐台 (餐台) VALUES ('露台')")) << pg_->failure();
    EXPECT_EQ(onServer("SELECT rowid FROM 餐台 WHERE 餐台 = '露台'"), "11");
    bool countedOrders = false;
    // The last 流水 entry in outcome.copied decides the flag, which is true only if it reports 2
    // rows.
    for (const dbtool::TableCount& table : outcome.copied)
        if (table.table == "流水") countedOrders = table.rows == 2;
    EXPECT_TRUE(countedOrders);
}

TEST_F(ServerCopyTest, ACopyOverDataOrFromAnotherVersionIsRefusedAndChangesNothing) {
    // The second copy is refused because 用户 already has rows, and the orders from the first copy
    // stay at 2. An init on the built tables is refused as well.
    ASSERT_TRUE(dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema()).done);
    const dbtool::ServerOutcome again = dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema());
    EXPECT_FALSE(again.done);
    EXPECT_EQ(again.failure, "服务器上的数据库已有数据（表“用户”），不能覆盖");
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水"), "2");
    EXPECT_EQ(dbtool::initServer(*pg_, dbtool::postgresSchema()).failure,
              "服务器上的数据库已经建好表，无需再建");

    // The file is set to user_version 2, and the public schema is dropped and remade so the server
    // is empty. The refusal then has to come from the version and not from existing data.
    sql("PRAGMA user_version = 2");
    ASSERT_TRUE(pg_->run("DROP SCHEMA public CASCADE")) << pg_->failure();
    ASSERT_TRUE(pg_->run("CREATE SCHEMA public")) << pg_->failure();
    const dbtool::ServerOutcome older = dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema());
    EXPECT_FALSE(older.done);
    EXPECT_NE(older.failure.find("版本"), std::string::npos) << older.failure;
    // to_regclass gives NULL when no relation has that name, and the inner double quotes keep the
    // name exactly as written.
    EXPECT_EQ(onServer("SELECT to_regclass('\"流水\"') IS NULL"), "t")
        << "the tables made for the copy are undone with it";
}

TEST_F(ServerCopyTest, InitMakesTheTablesOnceWithTheDeliveredAdministrator) {
    const dbtool::ServerOutcome made = dbtool::initServer(*pg_, dbtool::postgresSchema());
    ASSERT_TRUE(made.done) << made.failure;
    // init records store::kSchemaVersion in 数据库版本 and leaves 流水 empty.
    EXPECT_EQ(onServer("SELECT 版本 FROM 数据库版本"), std::to_string(store::kSchemaVersion));
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水"), "0");
    // Without a user nobody could log in to set one up.
    EXPECT_EQ(onServer("SELECT string_agg(" + kUserRow + ", '|') FROM 用户"), userRowsInFile());
    // The expected text is the administrator, password admin, skin 0, every permission flag 1, and
    // then the announcement fields.
    EXPECT_NE(userRowsInFile().find("管理员,admin,0,1,1,1,1,1,1,1,1,1,1,"), std::string::npos);
    // A second init on the same server is refused.
    EXPECT_FALSE(dbtool::initServer(*pg_, dbtool::postgresSchema()).done);

    // An empty server with the tables, and no user but the one init made, takes a copy.
    sql("UPDATE 用户 SET 密码 = 'file'");
    // The file's password is changed to 'file' before the copy. The rows then matching
    // userRowsInFile shows that the file's user replaced the one init made, which the copy allows
    // because the server's only user is still as init left it.
    ASSERT_TRUE(dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema()).done);
    EXPECT_EQ(onServer("SELECT string_agg(" + kUserRow + ", '|') FROM 用户"), userRowsInFile());
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水"), "2");
}

// Once the administrator on the server has changed, the server counts as holding data, so the copy
// is refused and the password stays 'changed'.
TEST_F(ServerCopyTest, AnAdministratorInUseOnTheServerIsNotCopiedOver) {
    ASSERT_TRUE(dbtool::initServer(*pg_, dbtool::postgresSchema()).done);
    ASSERT_TRUE(pg_->run("UPDATE 用户 SET 密码 = 'changed'")) << pg_->failure();
    const dbtool::ServerOutcome copied =
        dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema());
    EXPECT_FALSE(copied.done);
    EXPECT_EQ(copied.failure, "服务器上的数据库已有数据（表“用户”），不能覆盖");
    EXPECT_EQ(onServer("SELECT 密码 FROM 用户"), "changed");
}

} // namespace

namespace {

// A year of a busy restaurant, made in the file: 140 orders a day of five lines each, every total
// the sum of its lines, every tenth order still open.
TEST_F(ServerCopyTest, AGeneratedYearArrivesWithEveryCountAndTotal) {
    // The fixture's orders and lines are cleared, so every count below comes only from the
    // generated rows.
    sql("DELETE FROM 流水; DELETE FROM 明细;");
    // i runs from 0 to 51099, which is 51100 orders, 365 days × 140. The day is i / 140, the hour
    // 10 + (i % 140) / 12 and the minute (i % 12) × 5. For example i = 51095 gives day 364, hour
    // 21 and minute 55, which is 20251231215500, the expected maximum. Every i % 10 = 0 order has
    // state 0, which gives 5110 open orders.
    sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 51099) "
        "INSERT INTO 流水 SELECT strftime('%Y%m%d', '2025-01-01', '+' || (i / 140) || ' days') || "
        "printf('%02d%02d00', 10 + (i % 140) / 12, (i % 12) * 5), '时间', '大厅0' || (1 + i % 8), "
        "1 + i % 6, 0, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, '管理员', "
        "CASE WHEN i % 3 = 0 THEN '[实收：100元]' || char(13, 10) || '[找零：' || (i % 90) || "
        "'元]' END FROM n");
    // k gives j from 0 to 4, so there are five lines per order and 51100 × 5 = 255500 rows. The
    // price is 10 + 7j, the quantity 1 + (rowid + j) % 3, and the amount is their product.
    sql("WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 4) "
        "INSERT INTO 明细 SELECT o.单号, '菜' || j, 10 + j * 7, 1 + (o.rowid + j) % 3, "
        "(10 + j * 7) * (1 + (o.rowid + j) % 3), '热菜' FROM 流水 o, k ORDER BY o.rowid, j");
    // Each order's amount is set to the sum of its lines, so the mismatch count on the server
    // should be 0.
    sql("UPDATE 流水 SET 金额 = (SELECT SUM(金额) FROM 明细 l WHERE l.单号 = 流水.单号)");

    const dbtool::ServerOutcome outcome =
        dbtool::copyToServer(file_, *pg_, dbtool::postgresSchema());
    ASSERT_TRUE(outcome.done) << outcome.failure;
    std::map<std::string, std::int64_t> counted;
    for (const dbtool::TableCount& table : outcome.copied)
        counted[table.table] = table.rows;
    EXPECT_EQ(counted["流水"], 51100);
    EXPECT_EQ(counted["明细"], 255500);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水"), "51100");
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水 o WHERE o.金额 <> (SELECT SUM(金额) FROM 明细 l "
                       "WHERE l.单号 = o.单号)"),
              "0");
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM 流水 WHERE 状态 = 0"), "5110");
    EXPECT_EQ(onServer("SELECT MIN(单号) || '-' || MAX(单号) FROM 流水"),
              "20250101100000-20251231215500");
}

} // namespace
