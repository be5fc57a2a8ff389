#include "store/sqlite_engine.h"

#include "store/schema_upgrade.h"
#include "store/sqlite_connection.h"
#include "store/sqlite_query.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_table.h"
#include "support/text_rules.h"

#include <sqlite3.h>
#include <string>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace store {
namespace {

// What tells one state of a file from another without reading it: which file the name leads to,
// its size and when it last changed. Nothing where that cannot be told.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long changedSeconds = 0;
    long long changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& fileName) {
#ifdef _WIN32
    // The file's identity is not at hand here: every Open opens the file again.
    (void)fileName;
    return std::nullopt;
#else
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                     status.st_mtim.tv_nsec};
#endif
}

bool anyStatementUnderWay(sqlite3* handle) {
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        if (sqlite3_stmt_busy(statement)) return true;
    return false;
}

int userVersion(sqlite3* handle) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
}

// SQLite counts the memory it holds under one lock for the whole process, which the readers of a
// long check on several threads would take turns at; nothing here reads the count. Set before
// SQLite starts, that is before the first connection: later it is refused, and nothing changes.
void countNoMemory() {
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    static_cast<void>(once);
}

} // namespace

struct SqliteEngine::IdleConnection {
    sqlite3* handle = nullptr;
    StatementCache statements;
    std::string fileName;
    FileStamp stamp;
};

SqliteEngine::SqliteEngine(std::shared_ptr<FaultLog> faults) : faults_(std::move(faults)) {
    countNoMemory();
}

SqliteEngine::~SqliteEngine() {
    close();
    closeIdle();
}

bool SqliteEngine::open(std::string_view fileName, bool create, int busyTimeoutMs) {
    close();
    const bool inMemory =
        fileName.empty() || support::equalsIgnoringAsciiCase(fileName, ":memory:");
    if (inMemory && !create) return false;

    const std::string name = inMemory ? std::string(":memory:") : std::string(fileName);
    if (idle_ && !inMemory && idle_->fileName == name && stampOf(name) == idle_->stamp) {
        connection_ = std::make_shared<Connection>(std::exchange(idle_->handle, nullptr), faults_,
                                                   std::move(idle_->statements));
        idle_.reset();
        sqlite3_busy_timeout(connection_->handle(), busyTimeoutMs);
        fileName_ = name;
        return true;
    }
    closeIdle();
    // A connection and its cursors live on one thread: the engine need not lock it at every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    auto connection = std::make_shared<Connection>(handle, faults_);
    if (result != SQLITE_OK) {
        faults_->noteFailure();
        return false;
    }
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    connection_ = std::move(connection);
    fileName_ = inMemory ? std::string() : name;
    return true;
}

bool SqliteEngine::close() {
    if (!connection_) return true; // an idle connection stays for the next open
    closeIdle();
    // Kept only when nothing runs on it: no transaction (closing rolls it back), no statement
    // under way, and nobody else holding the connection.
    const auto stamp = fileName_.empty() ? std::nullopt : stampOf(fileName_);
    if (stamp && connection_.use_count() == 1 && !inTransaction()) {
        auto [handle, statements] = connection_->handBack();
        if (!anyStatementUnderWay(handle))
            idle_ = std::make_unique<IdleConnection>(
                IdleConnection{handle, std::move(statements), fileName_, *stamp});
        else {
            statements.finalizeAll();
            sqlite3_close_v2(handle);
        }
    }
    connection_.reset();
    return true;
}

void SqliteEngine::closeIdle() {
    if (!idle_) return;
    idle_->statements.finalizeAll();
    if (idle_->handle) sqlite3_close_v2(idle_->handle);
    idle_.reset();
}

void SqliteEngine::forget() {
    close();
    closeIdle();
}

// A damaged file is only ever rolled back: what a transaction wrote before the damage showed is
// undone, and nothing new begins or is committed.
bool SqliteEngine::begin(std::string_view name) {
    return !faults_->refusesWrites() && execute("BEGIN TRANSACTION ", name);
}

bool SqliteEngine::beginWrite() {
    return !faults_->refusesWrites() && execute("BEGIN IMMEDIATE TRANSACTION", {});
}

bool SqliteEngine::commit(std::string_view name) {
    return !faults_->refusesWrites() && execute("COMMIT TRANSACTION ", name);
}

bool SqliteEngine::rollback(std::string_view name) {
    return execute("ROLLBACK TRANSACTION ", name);
}

bool SqliteEngine::inTransaction() const {
    return connection_ && sqlite3_get_autocommit(connection_->handle()) == 0;
}

std::optional<std::uint32_t> SqliteEngine::commitCount() const {
    if (!connection_) return std::nullopt;
    // Reading the schema's version takes a read lock, held until the statement goes: no other
    // connection can commit while the header is read.
    Statement lock(*connection_, "PRAGMA schema_version");
    if (lock.step() != SQLITE_ROW) return std::nullopt;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection_->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
            SQLITE_OK ||
        !file || !file->pMethods)
        return std::nullopt;
    unsigned char header[28];
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) return std::nullopt;
    // Versions 1 and 1 mark the rollback journal, which counts every commit in bytes 24 to 27.
    if (header[18] != 1 || header[19] != 1) return std::nullopt;
    return static_cast<std::uint32_t>(header[24]) << 24 |
           static_cast<std::uint32_t>(header[25]) << 16 |
           static_cast<std::uint32_t>(header[26]) << 8 | static_cast<std::uint32_t>(header[27]);
}

std::unique_ptr<TableEngine> SqliteEngine::openTable(const std::string& table,
                                                     TableColumns& columns) {
    if (!connection_) return nullptr;
    return SqliteTable::open(connection_, table, columns);
}

std::unique_ptr<StatementEngine> SqliteEngine::prepare(const std::string& sql) {
    return std::make_unique<SqliteQuery>(connection_, *faults_, sql);
}

SchemaUpgrade SqliteEngine::bringUpToDate() {
    if (!connection_ || faults_->damaged() || inTransaction()) return SchemaUpgrade::Failed;
    sqlite3* handle = connection_->handle();
    const int before = userVersion(handle);
    if (before < 0) return SchemaUpgrade::Failed;
    if (before > kSchemaVersion) return SchemaUpgrade::Newer;
    if (before == kSchemaVersion) return SchemaUpgrade::UpToDate;

    if (!beginWrite()) return SchemaUpgrade::Failed;
    // Another program may have brought it up to date while this one waited for the lock.
    const int current = userVersion(handle);
    bool done = current >= 0 && current <= kSchemaVersion;
    for (int step = current; done && step < kSchemaVersion; ++step)
        done = execute(schemaStep(step), {});
    done = done && execute("PRAGMA user_version = " + std::to_string(kSchemaVersion), {});
    if (!done || !commit({})) {
        if (inTransaction()) rollback({});
        return current > kSchemaVersion ? SchemaUpgrade::Newer : SchemaUpgrade::Failed;
    }
    return current == kSchemaVersion ? SchemaUpgrade::UpToDate : SchemaUpgrade::Upgraded;
}

bool SqliteEngine::execute(std::string_view templateHead, std::string_view name) {
    if (!connection_) return false;
    std::string statement(templateHead);
    statement.append(name);
    const int result =
        sqlite3_exec(connection_->handle(), statement.c_str(), nullptr, nullptr, nullptr);
    faults_->note(result);
    return result == SQLITE_OK;
}

} // namespace store
