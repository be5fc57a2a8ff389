/*
 * Prepares a statement for a connection by first taking a compiled statement of the same SQL text
 * from the connection's cache, and only otherwise compiling it with sqlite3_prepare_v2. finalize
 * hands the statement back to that cache while the connection still lives, and finalizes it
 * outright once the connection is gone. A failed prepare and every step result are noted on the
 * connection's faults.
 */
#include "store/sqlite_statement.h"

#include "store/sqlite_connection.h"

#include <sqlite3.h>

namespace store {

bool Statement::prepare(Connection& connection, const std::string& sql) {
    // A statement held from an earlier prepare goes back to the cache first, so it is not lost.
    finalize();
    connection_ = &connection;
    owner_ = connection.weak_from_this();
    sql_ = sql;
    statement_ = connection.statements().take(sql);
    if (statement_) return true;
    const int result = sqlite3_prepare_v2(connection.handle(), sql.c_str(),
                                          static_cast<int>(sql.size()), &statement_, nullptr);
    if (result != SQLITE_OK) {
        connection.faults().note(result);
        finalize();
    }
    return prepared();
}

void Statement::finalize() {
    if (!statement_) return;
    if (const auto owner = owner_.lock())
        owner->statements().keep(std::move(sql_), statement_);
    else
        sqlite3_finalize(statement_);
    statement_ = nullptr;
}

void Statement::reset() {
    if (statement_) sqlite3_reset(statement_);
}

int Statement::step() {
    if (!statement_) return SQLITE_MISUSE;
    const int result = sqlite3_step(statement_);
    connection_->faults().note(result);
    return result;
}

} // namespace store
