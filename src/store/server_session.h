#pragma once

#include "store/fault_log.h"
#include "store/pg_connection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class ServerCursor;

// One connection to the PostgreSQL server that several counters share, as the database object
// and its cursors use it.
//
// Writers take turns as they do on a file: every write runs in a transaction that holds the one
// write lock of the database (an advisory lock), taken at the first write or at the start of a
// write transaction. So a counter that checks and then writes inside a write transaction sees
// every other counter's finished work and none half-done. Each committed write notifies the
// other counters.
//
// What the server refuses is counted on the faults; a connection that broke stays broken, and
// the database object opens a new one at the next action.
//
// The window waits for the server on every step, so no step waits long: connecting, and every
// answer, are bounded (kBounds), and the server gives up a statement or a lock a little before
// that. A server that does not answer in time is taken for gone, as one that closed the
// connection is: the step fails, counted as a server out of reach.
class ServerSession {
public:
    using Values = std::vector<PgConnection::Value>;
    static constexpr PgConnection::Bounds kBounds{std::chrono::milliseconds(3000),
                                                  std::chrono::milliseconds(4500)};
    // Work off the window's thread (a report over years) waits as long as the server works.
    static constexpr PgConnection::Bounds kOffScreenBounds{std::chrono::milliseconds(3000),
                                                           std::chrono::milliseconds(0)};

    // Starts connecting, without waiting: connect() goes on.
    ServerSession(const std::string& connectionString, std::shared_ptr<FaultLog> faults,
                  bool onScreen = true);
    // Waits at most `wait` (never past the bound) for the connection and readies it: the
    // session's limits, and listening to the other counters.
    PgConnection::Progress connect(std::chrono::milliseconds wait);
    // Whether the server was waited for in vain: connecting or an answer took too long.
    bool timedOut() const { return connection_.timedOut(); }
    // Waits at most `wait` for the server to send something (see PgConnection::waitForServer).
    bool waitForServer(std::chrono::milliseconds wait) { return connection_.waitForServer(wait); }

    bool usable() const { return ready_ && connection_.connected() && !broken_; }
    // Whether the connection kept between actions still reaches the server.
    bool stillUsable() { return ready_ && !broken_ && connection_.stillConnected(); }
    const std::string& connectionString() const { return connectionString_; }
    FaultLog& faults() const { return *faults_; }
    // Grows with every write through this connection and every transaction rolled back.
    std::uint64_t changes() const { return changes_; }

    // A statement that changes no rows: a read, or one that steers the connection.
    std::optional<PgResult> run(const std::string& sql, const Values& values = {});
    // A statement that changes rows: in the transaction under way (its write lock taken first),
    // or in one of its own.
    std::optional<PgResult> write(const std::string& sql, const Values& values = {});

    bool begin(bool forWriting);
    bool commit();
    bool rollback();
    bool inTransaction() const { return inTransaction_; }

    // The cursors on this connection hear of every row one of them inserts or deletes, so that
    // each keeps the records of its own moment (see RowIdSnapshot).
    void listen(ServerCursor* cursor);
    void forget(ServerCursor* cursor);
    // The data was closed: every cursor on it is closed.
    void forgetCursors() { cursors_.clear(); }
    void rowChanged(const std::string& table, bool inserted, std::int64_t rowId);

    // Whether another counter committed a change since the last call.
    bool changedElsewhere();
    // How many write transactions every counter together has committed; nothing where the
    // server's tables keep no count. Inside a write transaction, the count before it.
    std::optional<std::uint32_t> commitCount();

private:
    bool takeWriteLock();

    std::string connectionString_;
    PgConnection connection_;
    std::shared_ptr<FaultLog> faults_;
    std::uint64_t changes_ = 0;
    std::vector<ServerCursor*> cursors_;
    bool inTransaction_ = false;
    bool holdsWriteLock_ = false;
    bool wrote_ = false;
    bool broken_ = false;
    bool ready_ = false;
    bool onScreen_;
    bool countsCommits_ = false;
};

} // namespace store
