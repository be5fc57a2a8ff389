/*
 * Runs one SQL statement on a shared SQLite connection: the constructor prepares it, the bind
 * calls fill parameters 1, 2, … in order, and next or change steps it. The first failure to
 * prepare or bind sticks in failed_, so the statement never runs and every later step returns
 * false.
 */
#include "store/sqlite_query.h"

#include "store/sqlite_connection.h"

#include <sqlite3.h>

namespace store {

SqliteQuery::SqliteQuery(std::shared_ptr<Connection> connection, FaultLog& faults,
                         const std::string& sql)
    : connection_(std::move(connection)), faults_(faults) {
    // A missing connection is noted once here; later steps skip noting it again.
    if (connection_)
        statement_.prepare(*connection_, sql);
    else
        faults_.noteFailure();
    failed_ = !statement_.prepared();
}

SqliteQuery::~SqliteQuery() {
    statement_.reset();
    statement_.finalize();
}

void SqliteQuery::bind(std::string_view text) {
    if (!failed_)
        failed_ = sqlite3_bind_text(statement_.get(), nextParameter_, text.data(),
                                    static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK;
    ++nextParameter_;
}

void SqliteQuery::bind(std::int64_t number) {
    if (!failed_)
        failed_ = sqlite3_bind_int64(statement_.get(), nextParameter_, number) != SQLITE_OK;
    ++nextParameter_;
}

bool SqliteQuery::next() {
    if (failed_) {
        if (connection_) faults_.noteFailure();
        return false;
    }
    return statement_.step() == SQLITE_ROW; // the step notes what the engine refused
}

bool SqliteQuery::change() {
    if (failed_ || !connection_) {
        if (connection_) faults_.noteFailure();
        return false;
    }
    // Only SQLITE_DONE counts, so a statement that yields a row fails here.
    return !faults_.refusesWrites() && statement_.step() == SQLITE_DONE;
}

bool SqliteQuery::isNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::int64_t SqliteQuery::integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

std::string_view SqliteQuery::bytes(int column) const {
    const auto* bytes =
        reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    // NULL gives the same empty view as empty text; isNull tells them apart.
    if (!bytes) return {};
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column))};
}

} // namespace store
