/*
 * Wraps a statement that the database's engine prepares: binds go straight through, and next and
 * change share a done flag, so that after the end, a failure or one change, no further step
 * reaches the engine.
 */
#include "store/query.h"

#include "store/database.h"
#include "support/gbk.h"

namespace store {

Query::Query(const Database& database, const std::string& sql)
    : statement_(database.engine()->prepare(sql)) {}

Query::~Query() = default;

Query& Query::bind(std::string_view text) {
    statement_->bind(text);
    return *this;
}

Query& Query::bind(std::int64_t number) {
    statement_->bind(number);
    return *this;
}

bool Query::next() {
    if (done_) return false;
    done_ = !statement_->next();
    return !done_;
}

bool Query::change() {
    if (done_) return false;
    done_ = true;
    return statement_->change();
}

bool Query::isNull(int column) const {
    return statement_->isNull(column);
}

std::int64_t Query::integer(int column) const {
    return statement_->integer(column);
}

std::string Query::text(int column) const {
    return std::string(view(column));
}

// Bytes that GBK cannot hold read as the empty text, as the cursors read them; bytes() gives them
// unchecked.
std::string_view Query::view(int column) const {
    const std::string_view value = statement_->bytes(column);
    return support::isGbkText(value) ? value : std::string_view();
}

std::string_view Query::bytes(int column) const {
    return statement_->bytes(column);
}

} // namespace store
