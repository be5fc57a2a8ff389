#pragma once

#include "store/engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class Database;

// A read by an SQL statement, for what the cursors' lookups do not ask: ranges of moments, joins.
// Standard SQL with "?" for the values bound in order. Texts read as the cursors read them: one
// GBK cannot hold reads as the empty text. A step the engine refuses is noted on the database's
// faults, so a FaultWatch tells an empty answer from a failed one.
class Query {
public:
    Query(const Database& database, const std::string& sql);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    Query& bind(std::string_view text);
    Query& bind(std::int64_t number);
    // Steps to the next row: false at the end, and on a failure.
    bool next();
    // Runs a statement that changes rows, in the write transaction under way: false when the
    // engine refused it.
    bool change();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    // The same text where the engine holds it, good until the next step: a read of many rows
    // copies only what it keeps.
    std::string_view view(int column) const;
    // The bytes stored, whether GBK holds them or not, good until the next step: for a check
    // that compares them with what the program wrote, where a text read as empty would only
    // cost time.
    std::string_view bytes(int column) const;

private:
    std::unique_ptr<StatementEngine> statement_;
    bool done_ = false;
};

} // namespace store
