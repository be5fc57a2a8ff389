#pragma once

#include "store/fault_log.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace store {

class StorageEngine;

// The restaurant's data, in an SQLite file or on a PostgreSQL server. Cursors opened on it hold
// the connection weakly, so closing the database closes every one of them.
//
// Every step the engine refuses, on this object and its cursors, is counted in Faults(), so that
// a caller can tell a lookup that found nothing from one that could not read. Once a step finds
// the file damaged, nothing is written to it any more: writes and transactions are refused.
class Database {
public:
    Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Closes first. Without `create` a missing file is never created, and the empty name and
    // ":memory:" (an in-memory database) are refused.
    bool Open(std::string_view fileName, bool create = false);
    // Opens the PostgreSQL database several counters share instead of a file: the same tables,
    // cursors and transactions, on the server (libpq's connection string). A connection that
    // breaks makes the database read as closed, so that the next Open connects again.
    //
    // A server that was waited for in vain (see ServerSession) is not waited for again before
    // the next call of ChangedElsewhere, which comes between two actions: an action that meets
    // a server that does not answer waits for it once, and its further steps fail at once.
    bool OpenServer(const std::string& connectionString);
    // This object works off the window's thread: from the next OpenServer, what it asks the
    // server may take as long as the server works on it (a report over years).
    void WorkOffScreen() { offScreen_ = true; }
    // Whether another counter on the same server committed a change since the last call; never
    // on a file. Called between actions (by the window's clock). A connection the server ended
    // or that stopped answering is connected to again here, without waiting: each call moves it
    // on. Once it is back, this says true, as changes made meanwhile were not notified.
    bool ChangedElsewhere();
    // Waits at most `milliseconds` for the server to send something: another counter's change,
    // the connection's end, or the next step of a connection under way. True when something
    // came; false at once when there is nothing to wait for.
    bool WaitForServer(int milliseconds);

    // False only when the engine refuses to close. The handlers close and open the database at
    // every action, so the engine's connection is kept aside, idle and holding no lock, and
    // taken up again by the next Open of the same data (a file: as long as it is the one it
    // was, same file, size and time of change).
    bool Close();
    bool IsOpen() const;
    // Another whole file took the place of the open one (a restored backup): closes, the
    // connection kept aside too, and forgets the damage found in the file it replaced.
    void FileReplaced();

    bool BeginTransaction(std::string_view name = {});
    // Takes the write lock at once, waiting for another program's lock as long as the busy
    // timeout allows, so that the work inside never meets a lock it cannot wait for.
    bool BeginWriteTransaction();
    bool CommitTransaction(std::string_view name = {});
    bool RollbackTransaction(std::string_view name = {});
    bool InTransaction() const;

    // How many write transactions the file has committed, as its header counts them (on a
    // server, as its table 提交计数 does): any connection's commit, from this program or another,
    // adds one. Read under a lock, so it
    // belongs to what a read at the same moment sees; inside a write transaction it is the count
    // before that transaction. Nothing when the file keeps no count (write-ahead logging) or it
    // cannot be read.
    std::optional<std::uint32_t> CommitCount() const;

    const FaultLog& Faults() const { return *faults_; }
    bool Damaged() const { return faults_->damaged(); }
    // How long a step waits for another program's lock before it fails; used from the next Open.
    void SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }

    // The engine holding the data, for the store's cursors and queries.
    StorageEngine* engine() const { return engine_.get(); }

private:
    std::shared_ptr<FaultLog> faults_ = std::make_shared<FaultLog>();
    // Long enough for a backup or a database browser to finish its work, short enough that a
    // stuck lock is reported instead of freezing the counter.
    int busyTimeoutMs_ = 5000;
    bool offScreen_ = false;
    // Picked by Open or OpenServer, and kept with its connection until the other one is asked.
    std::unique_ptr<StorageEngine> engine_;
};

} // namespace store
