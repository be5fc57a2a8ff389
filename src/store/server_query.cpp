/*
 * Turns "?" placeholders outside quotes into numbered $n parameters, so "a = ? AND b = '?'"
 * becomes "a = $1 AND b = '?'". next runs the statement once, on its first call, and steps through
 * the rows kept; change runs it as a write. The accessors read the current row's text.
 */
#include "store/server_query.h"

#include "store/server_cursor.h"
#include "store/server_session.h"

namespace store {
namespace {

// "?" becomes $1, $2, … outside quoted texts and names.
std::string numberedParameters(const std::string& sql) {
    std::string numbered;
    int next = 1;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            // A doubled quote inside a text closes it and opens it again, so the state stays
            // right.
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            numbered += "$" + std::to_string(next++);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

} // namespace

ServerQuery::ServerQuery(std::shared_ptr<ServerSession> session, const std::string& sql)
    : session_(std::move(session)), sql_(numberedParameters(sql)) {}

bool ServerQuery::next() {
    if (!rows_) {
        if (!session_) return false;
        rows_ = session_->run(sql_, values_);
        if (!rows_) return false;
    }
    return ++row_ < rows_->rows();
}

bool ServerQuery::change() {
    return session_ && session_->write(sql_, values_).has_value();
}

bool ServerQuery::isNull(int column) const {
    return rows_->isNull(row_, column);
}

std::int64_t ServerQuery::integer(int column) const {
    return serverInteger(rows_->value(row_, column));
}

std::string_view ServerQuery::bytes(int column) const {
    return rows_->value(row_, column);
}

} // namespace store
