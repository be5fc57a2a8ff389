#pragma once

#include "store/engine.h"
#include "store/pg_connection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class ServerSession;

// A query's statement on the server: "?" becomes $1, $2, … and the statement runs at its first
// step, its rows read in place.
class ServerQuery final : public StatementEngine {
public:
    // Without a session (the data is closed) every step fails.
    ServerQuery(std::shared_ptr<ServerSession> session, const std::string& sql);

    void bind(std::string_view text) override { values_.emplace_back(std::string(text)); }
    void bind(std::int64_t number) override { values_.emplace_back(std::to_string(number)); }
    bool next() override;
    bool change() override;
    bool isNull(int column) const override;
    std::int64_t integer(int column) const override;
    std::string_view bytes(int column) const override;

private:
    std::shared_ptr<ServerSession> session_;
    std::string sql_;
    std::vector<PgConnection::Value> values_;
    std::optional<PgResult> rows_;
    int row_ = -1;
};

} // namespace store
