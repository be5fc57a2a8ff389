/*
 * Gives each ServerDatabase a database of its own on a local test server reached through a socket
 * folder, filled from a freshly created delivered database unless a file is given. The destructor
 * drops it with FORCE, so connections counters left open do not stop the drop. sql opens a fresh
 * connection per statement, and setting hands the program the same folder, user and database name.
 */
#include "postgres/test_server.h"

#include "common/earlier_versions.h"
#include "common/fresh_database.h"
#include "common/test_directory.h"
#include "dbtool/postgres_schema.h"
#include "dbtool/server_copy.h"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

std::string testServer(const std::string& database, const std::string& folder) {
    // connect_timeout=5 bounds each connection attempt to five seconds.
    return "host=" + folder + " user=veltrano dbname=" + database + " connect_timeout=5";
}

ServerDatabase::ServerDatabase(Empty) : folder_(VELTRANO_TEST_POSTGRES_FOLDER) {
    create();
}

void ServerDatabase::create() {
    static std::atomic<int> made{0};
    // Process id plus a per-process counter keeps names apart across concurrent test processes and
    // several objects in one test.
    name_ = "counter_" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    store::PgConnection admin(testServer("postgres", folder_));
    EXPECT_TRUE(admin.run("DROP DATABASE IF EXISTS " + name_)) << admin.failure();
    EXPECT_TRUE(admin.run("CREATE DATABASE " + name_)) << admin.failure();
}

ServerDatabase::ServerDatabase(const std::filesystem::path& file, std::string folder)
    : folder_(std::move(folder)) {
    create();
    store::PgConnection server(testServer(name_, folder_));
    TestDirectory directory;
    const std::filesystem::path source =
        file.empty() ? createDeliveredDatabase(directory.path()) : file;
    const dbtool::ServerOutcome copied =
        dbtool::copyToServer(source, server, dbtool::postgresSchema());
    EXPECT_TRUE(copied.done) << copied.failure;
}

ServerDatabase::~ServerDatabase() {
    store::PgConnection admin(testServer("postgres", folder_));
    admin.run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}

store::DatabaseSetting ServerDatabase::setting() const {
    store::DatabaseSetting setting;
    setting.engine = store::Engine::Postgres;
    setting.host = folder_;
    setting.user = "veltrano";
    setting.database = name_;
    return setting;
}

std::string ServerDatabase::sql(const std::string& statement) {
    store::PgConnection server(testServer(name_, folder_));
    const auto rows = server.run(statement);
    EXPECT_TRUE(rows) << server.failure() << "\n" << statement;
    // Failure, no rows, an empty row and NULL all return "".
    if (!rows || rows->empty() || rows->front().empty() || !rows->front().front()) return "";
    return *rows->front().front();
}

void ServerDatabase::makeThirdVersion() {
    for (const char* statement : kEighthVersionAdditions)
        sql(statement);
    for (const char* statement : kSeventhVersionAdditions)
        sql(statement);
    for (const char* statement : kSixthVersionAdditions)
        sql(statement);
    for (const char* statement : kFifthVersionAdditions)
        sql(statement);
    for (const char* statement : kFourthVersionAdditions)
        sql(statement);
    // The stored version is set to 3 after the statements above.
    sql("UPDATE 数据库版本 SET 版本 = 3");
}

} // namespace testing_support
