/*
 * Gives each parameterized store test its own database on the engine it runs for: a file in a
 * private test directory, or a fresh database on the test server built from the same script
 * rewritten for PostgreSQL. The constructor picks the engine once, and from then on whether
 * server_ is set decides every method's branch, so open, setting and the Elsewhere helpers all
 * reach the same data. storedKind and the Elsewhere helpers work through a connection separate
 * from the Database under test.
 */
#include "store/both_engines.h"

#include "common/fresh_database.h"
#include "delivered_database.h"
#include "support/path_text.h"
#ifndef _WIN32
#include "store/pg_connection.h"
#endif

#include <regex>
#include <sqlite3.h>

namespace testing_support {

#ifndef _WIN32
namespace {

// The commit counter of a server, made as data/postgres.sql makes it: the file keeps its count in
// its header, which every file has.
constexpr char kCommitCounter[] =
    "CREATE TABLE 提交计数 (次数 BIGINT NOT NULL); INSERT INTO 提交计数 VALUES (0);";

// The file's script as the server takes it.
std::string serverScript(const std::string& fileScript) {
    // The rowid column goes last, so that an INSERT without a column list fills the file's
    // columns and leaves the row id to the server.
    static const std::string kCreate = "CREATE TABLE ";
    std::string script;
    std::size_t from = 0;
    for (std::size_t at = fileScript.find(kCreate); at != std::string::npos;
         at = fileScript.find(kCreate, at + 1)) {
        // close starts at the table's opening parenthesis and the scan moves it to the matching
        // closing one, counting depth so a type such as NUMERIC(10,2) does not end the list early,
        // and ignoring parentheses inside single quotes.
        std::size_t close = fileScript.find('(', at);
        bool quoted = false;
        for (int depth = 0; close < fileScript.size(); ++close) {
            const char c = fileScript[close];
            if (c == '\'') quoted = !quoted;
            if (quoted) continue;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
        }
        // With no matching parenthesis the loop stops, and the append after it copies the rest of
        // the script unchanged.
        if (close >= fileScript.size()) break;
        // For "CREATE TABLE t (a TEXT, n INTEGER);" close stops on the final ')', the text before
        // it gets the rowid column, and from keeps the ')' for the next piece; after the
        // replacement below this reads "CREATE TABLE t (a TEXT, n BIGINT, rowid BIGSERIAL
        // UNIQUE);".
        script += fileScript.substr(from, close - from) + ", rowid BIGSERIAL UNIQUE";
        from = close;
    }
    script += fileScript.substr(from);
    // The word boundaries leave INTEGERS or MY_INTEGER alone; only the whole word INTEGER becomes
    // BIGINT, so 64-bit whole numbers fit on the server as they do in the file.
    static const std::regex integer(R"(\bINTEGER\b)");
    return std::regex_replace(script, integer, "BIGINT");
}

} // namespace
#endif

std::string engineName(const ::testing::TestParamInfo<store::Engine>& engine) {
    return engine.param == store::Engine::Sqlite ? "Sqlite" : "Postgres";
}

EngineData::EngineData(store::Engine engine, const std::string& script) {
#ifdef _WIN32
    // On Windows a Postgres request fails this expectation and then falls through to the file code
    // below.
    EXPECT_EQ(engine, store::Engine::Sqlite) << "no server for the tests on Windows";
#else
    if (engine == store::Engine::Postgres) {
        if (script.empty()) {
            // A default ServerDatabase is used as it comes; no script and no commit counter are
            // run on it here.
            server_ = std::make_unique<ServerDatabase>();
            return;
        }
        // With a script the server database starts from ServerDatabase::Empty and the tables are
        // made through a connection of this constructor's own.
        server_ = std::make_unique<ServerDatabase>(ServerDatabase::Empty{});
        store::PgConnection server(testServer(server_->name()));
        // The commit counter is appended to the rewritten tables and sent in the same runScript; a
        // failure is reported with the server's message, and the constructor still returns.
        EXPECT_TRUE(server.runScript(serverScript(script) + kCommitCounter)) << server.failure();
        return;
    }
#endif
    if (script.empty()) {
        // Without a script file_ takes the path createDeliveredDatabase returns for the private
        // directory.
        file_ = createDeliveredDatabase(directory_.path());
        return;
    }
    // With a script the file is always named cysj.db in the test's own directory; a failed build
    // is reported with the error text data::createDatabase fills in.
    file_ = directory_.file("cysj.db");
    std::string error;
    EXPECT_TRUE(data::createDatabase(script, file_, &error)) << error;
}

EngineData::~EngineData() = default;

bool EngineData::open(store::Database& database) const {
#ifndef _WIN32
    // server_ takes priority; file_ stays empty for a server, so the file branch runs only on the
    // file engine.
    if (server_) return database.OpenServer(server_->setting().connectionString());
#endif
    return database.Open(support::pathText(file_));
}

std::string EngineData::storedKind(const std::string& table, const std::string& column,
                                   const std::string& where) const {
#ifndef _WIN32
    if (server_) {
        store::PgConnection server(testServer(server_->name()));
        // CASE gives 'null' before pg_typeof is reached, because pg_typeof of a null value still
        // names the column's type; ORDER BY rowid takes the row added first.
        const auto rows = server.run("SELECT CASE WHEN " + column + " IS NULL THEN 'null' ELSE " +
                                     "pg_typeof(" + column + ")::text END FROM " + table +
                                     " WHERE " + where + " ORDER BY rowid LIMIT 1");
        EXPECT_TRUE(rows) << server.failure();
        // A failed query, no matching row and a null cell all read as "no row".
        if (!rows || rows->empty() || !rows->front().front()) return "no row";
        const std::string& type = *rows->front().front();
        // Server type names are folded into the file engine's kinds, so a BIGINT column holding
        // 5000000000 reads "integer" on both; unlisted names such as text pass through as
        // pg_typeof gives them.
        if (type == "bigint" || type == "integer" || type == "smallint") return "integer";
        if (type == "double precision" || type == "real" || type == "numeric") return "real";
        if (type == "bytea") return "blob";
        return type;
    }
#endif
    // typeof names a kind for every row, so nothing read is no row.
    const std::string kind =
        valueElsewhere("SELECT typeof(" + column + ") FROM " + table + " WHERE " + where);
    // valueElsewhere gives "" when the WHERE matches no row.
    return kind.empty() ? "no row" : kind;
}

store::DatabaseSetting EngineData::setting() const {
#ifndef _WIN32
    if (server_) return server_->setting();
#endif
    // A file needs no connection setting, so a default-constructed one is returned.
    return {};
}

std::string EngineData::valueElsewhere(const std::string& sql) const {
#ifndef _WIN32
    if (server_) return server_->sql(sql);
#endif
    sqlite3* other = nullptr;
    // Opened read-only, so this helper neither creates a missing file nor writes to it.
    sqlite3_open_v2(support::pathText(file_).c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(other, sql.c_str(), -1, &statement, nullptr);
    std::string value;
    // Only the first column of the first row is read; a NULL there gives no text pointer, so it
    // reads "" just as no row does.
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(other);
    return value;
}

bool EngineData::runElsewhere(const std::string& sql) const {
#ifndef _WIN32
    if (server_) {
        store::PgConnection server(testServer(server_->name()));
        const bool done = server.runScript(sql);
        EXPECT_TRUE(done) << server.failure() << "\n" << sql;
        return done;
    }
#endif
    sqlite3* other = nullptr;
    // Opened read-write, unlike valueElsewhere; sqlite3_exec runs the statements of sql in turn,
    // stops at the first error and hands back its message, which is shown with the script and then
    // freed.
    const bool opened = sqlite3_open(support::pathText(file_).c_str(), &other) == SQLITE_OK;
    char* error = nullptr;
    const bool done =
        opened && sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    EXPECT_TRUE(done) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
    sqlite3_close(other);
    return done;
}

} // namespace testing_support
