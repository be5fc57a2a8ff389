#pragma once

#include "store/engine.h"
#include "store/fault_log.h"

#include <memory>
#include <string>
#include <string_view>

namespace store {

class Connection;

// The data in an SQLite file. Closing keeps the engine's connection aside, idle and holding no
// lock, and the next open of the same file takes it up again as long as the file is the one it
// was (same file, size and time of change); otherwise it is closed then.
class SqliteEngine final : public StorageEngine {
public:
    explicit SqliteEngine(std::shared_ptr<FaultLog> faults);
    ~SqliteEngine() override;

    // Without `create` a missing file is never created; the empty name and ":memory:" open an
    // in-memory database, which only `create` allows.
    bool open(std::string_view fileName, bool create, int busyTimeoutMs);

    bool isOpen() const override { return connection_ != nullptr; }
    bool close() override;
    void forget() override;

    bool begin(std::string_view name) override;
    bool beginWrite() override;
    bool commit(std::string_view name) override;
    bool rollback(std::string_view name) override;
    bool inTransaction() const override;
    // The count the file's header keeps (bytes 24 to 27), read under a lock; nothing under
    // write-ahead logging, which keeps none.
    std::optional<std::uint32_t> commitCount() const override;

    bool changedElsewhere() override { return false; }
    bool waitForServer(int) override { return false; }

    std::unique_ptr<TableEngine> openTable(const std::string& table,
                                           TableColumns& columns) override;
    std::unique_ptr<StatementEngine> prepare(const std::string& sql) override;
    SchemaUpgrade bringUpToDate() override;

private:
    bool execute(std::string_view templateHead, std::string_view name);
    void closeIdle();

    struct IdleConnection;

    std::shared_ptr<FaultLog> faults_;
    std::shared_ptr<Connection> connection_;
    std::string fileName_;
    std::unique_ptr<IdleConnection> idle_;
};

} // namespace store
