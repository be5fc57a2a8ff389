#pragma once

#include "store/engine.h"
#include "store/fault_log.h"

#include <cstdint>
#include <memory>
#include <string>

namespace store {

class ServerSession;

// The data on the PostgreSQL server several counters share: the same tables, cursors and
// transactions as a file's. The connection is kept between an open and the next; one that broke
// makes the data read as closed, so that the next open connects again.
//
// A server that was waited for in vain (see ServerSession) is not waited for again before the
// next call of changedElsewhere, which comes between two actions: an action that meets a server
// that does not answer waits for it once, and its further steps fail at once.
class ServerEngine final : public StorageEngine {
public:
    explicit ServerEngine(std::shared_ptr<FaultLog> faults);
    ~ServerEngine() override;

    // `offScreen`: work off the window's thread, whose steps may take as long as the server
    // works on them (a report over years).
    bool open(const std::string& connectionString, bool offScreen);

    bool isOpen() const override;
    bool close() override;
    void forget() override { close(); }

    bool begin(std::string_view name) override;
    bool beginWrite() override;
    bool commit(std::string_view name) override;
    bool rollback(std::string_view name) override;
    bool inTransaction() const override;
    // As the server's table 提交计数 counts them.
    std::optional<std::uint32_t> commitCount() const override;

    // A connection the server ended or that stopped answering is connected to again here,
    // without waiting: each call moves it on. Once it is back, this says true, as changes made
    // meanwhile were not notified.
    bool changedElsewhere() override;
    bool waitForServer(int milliseconds) override;

    std::unique_ptr<TableEngine> openTable(const std::string& table,
                                           TableColumns& columns) override;
    std::unique_ptr<StatementEngine> prepare(const std::string& sql) override;
    // The server's tables are made by veltrano-db; a later program adds what its version brings,
    // under the write lock so that two counters started together upgrade once.
    SchemaUpgrade bringUpToDate() override;

private:
    std::shared_ptr<FaultLog> faults_;
    bool offScreen_ = false;
    // The connection, kept between actions as a file's is, and a hold on it for one open that the
    // cursors share, so that closing closes them.
    std::shared_ptr<ServerSession> connection_;
    std::shared_ptr<ServerSession> open_;
    // A connection made again between actions, under way.
    std::shared_ptr<ServerSession> reconnecting_;
    std::int64_t nextReconnectMs_ = 0; // on the steady clock: after one failed, not before
    std::uint64_t waitsAllowedBefore_ = 0;
    bool missedChanges_ = false;
};

} // namespace store
