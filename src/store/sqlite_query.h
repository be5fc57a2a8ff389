#pragma once

#include "store/engine.h"
#include "store/fault_log.h"
#include "store/sqlite_statement.h"

#include <memory>
#include <string>

namespace store {

class Connection;

// A query's statement on an SQLite file, prepared at once; a statement that cannot be prepared,
// or whose value cannot be bound, fails at its first step.
class SqliteQuery final : public StatementEngine {
public:
    // Without a connection (the data is closed) every step fails, noted on `faults`.
    SqliteQuery(std::shared_ptr<Connection> connection, FaultLog& faults, const std::string& sql);
    ~SqliteQuery() override;

    void bind(std::string_view text) override;
    void bind(std::int64_t number) override;
    bool next() override;
    bool change() override;
    bool isNull(int column) const override;
    std::int64_t integer(int column) const override;
    std::string_view bytes(int column) const override;

private:
    std::shared_ptr<Connection> connection_;
    FaultLog& faults_;
    Statement statement_;
    int nextParameter_ = 1;
    bool failed_ = false;
};

} // namespace store
