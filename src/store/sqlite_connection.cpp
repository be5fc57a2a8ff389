/*
 * Wraps an SQLite handle so that every row written and every rollback on it bumps a change count,
 * and inserts and deletes in the main database reach the listening cursors, through the engine's
 * hooks. handBack detaches cursors and hooks before the handle leaves, either to the destructor,
 * which closes it, or to a caller that keeps it open.
 */
#include "store/sqlite_connection.h"

#include "store/sqlite_table.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace store {

Connection::Connection(sqlite3* handle, std::shared_ptr<FaultLog> faults, StatementCache statements)
    : handle_(handle), faults_(std::move(faults)), statements_(std::move(statements)) {
    if (!handle_) return;
    // The hooks carry this object as their context, so handBack must unhook them before the object
    // goes.
    sqlite3_update_hook(handle_, &Connection::rowChanged, this);
    sqlite3_rollback_hook(handle_, &Connection::rolledBack, this);
}

Connection::~Connection() {
    auto [handle, statements] = handBack();
    statements.finalizeAll();
    if (handle) sqlite3_close_v2(handle);
}

std::pair<sqlite3*, StatementCache> Connection::handBack() {
    // The cursors give back their statements first, so that the file can be closed right after.
    const std::vector<SqliteTable*> cursors = cursors_;
    for (SqliteTable* cursor : cursors)
        cursor->connectionClosing();
    cursors_.clear();
    if (!handle_) return {nullptr, std::move(statements_)};
    sqlite3_update_hook(handle_, nullptr, nullptr);
    sqlite3_rollback_hook(handle_, nullptr, nullptr);
    return {std::exchange(handle_, nullptr), std::move(statements_)};
}

void Connection::listen(SqliteTable* cursor) {
    // A cursor listed twice would hear each change twice, so repeats are ignored.
    if (std::find(cursors_.begin(), cursors_.end(), cursor) == cursors_.end())
        cursors_.push_back(cursor);
}

void Connection::forget(SqliteTable* cursor) {
    std::erase(cursors_, cursor);
}

void Connection::rowChanged(void* self, int operation, const char* database, const char* table,
                            long long rowId) {
    auto* connection = static_cast<Connection*>(self);
    ++connection->changes_;
    // Updates and attached databases still count as changes but reach no cursor; inserting row 7
    // into a main table calls each cursor with (table, true, 7).
    if (operation == SQLITE_UPDATE || std::strcmp(database, "main") != 0) return;
    for (SqliteTable* cursor : connection->cursors_)
        cursor->rowChanged(table, operation == SQLITE_INSERT, rowId);
}

void Connection::rolledBack(void* self) {
    ++static_cast<Connection*>(self)->changes_;
}

} // namespace store
