#pragma once

// What the store promises its callers holds on either engine: these cases run once on a file and
// once on the tests' own PostgreSQL server, each on a fresh database holding the same tables. On
// Windows, where they run under wine without a server, they run on the file.

#include "common/test_directory.h"
#ifndef _WIN32
#include "postgres/test_server.h"
#endif
#include "store/database.h"
#include "store/database_setting.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace testing_support {

// A database of its own on one engine: a file in a directory of its own, or a database on the
// tests' server. The script is written for the file; the server gets the same tables the way
// data/postgres.sql gives it the delivered ones (a rowid column that keeps the order rows were
// added in, whole numbers as BIGINT) and the table that counts its commits.
class EngineData {
public:
    // Without a script: the delivered cysj.db.
    explicit EngineData(store::Engine engine, const std::string& script = {});
    EngineData(const EngineData&) = delete;
    EngineData& operator=(const EngineData&) = delete;
    ~EngineData();

    // Opens `database` on this data as the program does: the file, or the server.
    bool open(store::Database& database) const;
    // The kind of the value the engine keeps in `column` of the first row of `table` where
    // `where` holds: "null", "integer", "real", "text", "blob", or "no row"; asked through a
    // connection of its own.
    std::string storedKind(const std::string& table, const std::string& column,
                           const std::string& where) const;
    // Runs statements through a connection of its own, as another program would.
    bool runElsewhere(const std::string& sql) const;
    // The first value of the first row a query gives, through a connection of its own ("" for
    // none).
    std::string valueElsewhere(const std::string& sql) const;

    // The folder the file is in, where a program finds it beside itself.
    const std::filesystem::path& folder() const { return directory_.path(); }
    // How a program reaches this data: the file beside it, or the server.
    store::DatabaseSetting setting() const;

private:
    TestDirectory directory_;
    std::filesystem::path file_;
#ifndef _WIN32
    std::unique_ptr<ServerDatabase> server_;
#endif
};

// Both engines, named in the cases' names.
inline auto bothEngines() {
#ifdef _WIN32
    return ::testing::Values(store::Engine::Sqlite);
#else
    return ::testing::Values(store::Engine::Sqlite, store::Engine::Postgres);
#endif
}
std::string engineName(const ::testing::TestParamInfo<store::Engine>& engine);

} // namespace testing_support

namespace store {

// For gtest, which names the engine of a failed case with it.
inline void PrintTo(Engine engine, std::ostream* out) {
    *out << (engine == Engine::Sqlite ? "Sqlite" : "Postgres");
}

} // namespace store
