/*
 * Keeps one PostgreSQL session across opens and exposes it to cursors, queries, transactions and
 * schema upgrades. open reuses the kept connection unless it broke, is mid-transaction or targets
 * another server, in which case it adopts a reconnection changedElsewhere began or connects
 * afresh. Each open wraps the connection in its own ownership, which cursors watch weakly, so
 * close ends them without dropping the connection. changedElsewhere, called between actions,
 * drives a broken connection back without blocking and resets the wait budget that open checks.
 */
#include "store/server_engine.h"

#include "store/schema_upgrade.h"
#include "store/server_cursor.h"
#include "store/server_query.h"
#include "store/server_session.h"

#include <chrono>
#include <utility>

namespace store {
namespace {

std::optional<std::int64_t> serverVersion(ServerSession& server) {
    const auto version = server.run("SELECT max(版本) FROM 数据库版本");
    // A failed query, an empty table or a NULL maximum all read as no version.
    if (!version || version->rows() != 1 || version->isNull(0, 0)) return std::nullopt;
    return serverInteger(version->value(0, 0));
}

} // namespace

ServerEngine::ServerEngine(std::shared_ptr<FaultLog> faults)
    : faults_(std::move(faults)), waitsAllowedBefore_(faults_->waitsInVain()) {}

ServerEngine::~ServerEngine() {
    close();
}

bool ServerEngine::open(const std::string& connectionString, bool offScreen) {
    close();
    offScreen_ = offScreen;
    // A server that restarted since the last action is connected to afresh, not found broken
    // by the action's first statement.
    if (!connection_ || connection_->inTransaction() || !connection_->stillUsable() ||
        connection_->connectionString() != connectionString) {
        // A server already waited for in vain during this action fails at once instead of being
        // waited for again.
        if (faults_->waitsInVain() != waitsAllowedBefore_) {
            faults_->noteUnreachable();
            return false;
        }
        // A connection started between actions is taken on, not started again.
        std::shared_ptr<ServerSession> fresh = std::move(reconnecting_);
        if (!fresh || fresh->connectionString() != connectionString)
            fresh = std::make_shared<ServerSession>(connectionString, faults_, !offScreen_);
        const bool connected =
            fresh->connect(ServerSession::kBounds.connect) == PgConnection::Progress::Connected;
        // What other counters did while this one had no connection was not notified.
        if (connection_) missedChanges_ = true;
        connection_ = std::move(fresh);
        if (!connected) {
            // A connection that timed out is logged as unanswered, any other failure as
            // unreachable.
            if (connection_->timedOut())
                faults_->noteNoAnswer();
            else
                faults_->noteUnreachable();
            return false;
        }
    }
    const auto hold = std::make_shared<std::shared_ptr<ServerSession>>(connection_);
    // The aliasing constructor gives each open its own control block while pointing at the shared
    // session; once close resets open_ and no query still holds it, the cursors' weak pointers
    // expire though connection_ keeps the session.
    open_ = std::shared_ptr<ServerSession>(hold, hold->get());
    return true;
}

bool ServerEngine::isOpen() const {
    return open_ && open_->usable();
}

bool ServerEngine::close() {
    if (!open_) return true;
    // An open transaction is rolled back before the cursors are dropped; close reports true in
    // every case.
    if (open_->inTransaction()) open_->rollback();
    open_->forgetCursors();
    open_.reset();
    return true;
}

bool ServerEngine::changedElsewhere() {
    waitsAllowedBefore_ = faults_->waitsInVain();
    if (!connection_ || connection_->inTransaction()) return false;
    if (!connection_->stillUsable()) {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
        if (!reconnecting_) {
            if (now < nextReconnectMs_) return false;
            reconnecting_ = std::make_shared<ServerSession>(connection_->connectionString(),
                                                            faults_, !offScreen_);
        }
        // A zero timeout only advances the connection attempt without waiting for it.
        switch (reconnecting_->connect(std::chrono::milliseconds(0))) {
        case PgConnection::Progress::Connecting:
            return false;
        case PgConnection::Progress::Failed:
            // Tried again a second later: a server that refuses at once is not asked four
            // times a second.
            reconnecting_.reset();
            nextReconnectMs_ = now + 1000;
            return false;
        case PgConnection::Progress::Connected:
            connection_ = std::move(reconnecting_);
            missedChanges_ = true;
            break;
        }
    }
    // The connection is asked before the flag is read, so its notifications are consumed even when
    // missed changes alone would answer true.
    const bool notified = connection_->changedElsewhere();
    return std::exchange(missedChanges_, false) || notified;
}

bool ServerEngine::waitForServer(int milliseconds) {
    const auto wait = std::chrono::milliseconds(milliseconds);
    if (reconnecting_) return reconnecting_->waitForServer(wait);
    return connection_ && connection_->waitForServer(wait);
}

bool ServerEngine::begin(std::string_view) {
    return open_ && open_->begin(false);
}

bool ServerEngine::beginWrite() {
    return open_ && open_->begin(true);
}

bool ServerEngine::commit(std::string_view) {
    return open_ && open_->commit();
}

bool ServerEngine::rollback(std::string_view) {
    return open_ && open_->rollback();
}

bool ServerEngine::inTransaction() const {
    return open_ && open_->usable() && open_->inTransaction();
}

std::optional<std::uint32_t> ServerEngine::commitCount() const {
    return open_ ? open_->commitCount() : std::nullopt;
}

std::unique_ptr<TableEngine> ServerEngine::openTable(const std::string& table,
                                                     TableColumns& columns) {
    if (!isOpen()) return nullptr;
    return ServerCursor::open(open_, table, columns);
}

std::unique_ptr<StatementEngine> ServerEngine::prepare(const std::string& sql) {
    // Without an open session the fault is logged, and the query returned has no session, so next
    // and change fail.
    if (!open_) faults_->noteFailure();
    return std::make_unique<ServerQuery>(open_, sql);
}

SchemaUpgrade ServerEngine::bringUpToDate() {
    if (!isOpen()) return SchemaUpgrade::Failed;
    ServerSession& server = *open_;
    const auto before = serverVersion(server);
    if (!before || *before < kFirstServerVersion) return SchemaUpgrade::Failed;
    if (*before > kSchemaVersion) return SchemaUpgrade::Newer;
    if (*before == kSchemaVersion) return SchemaUpgrade::UpToDate;
    if (!server.begin(true)) return SchemaUpgrade::Failed;
    // Another counter may have brought it up to date while this one waited for the lock.
    const auto current = serverVersion(server);
    bool done = current && *current >= kFirstServerVersion && *current <= kSchemaVersion;
    // Steps run from the version found to kSchemaVersion: at 6, steps 6 and 7 run; when the
    // version is out of range, the loop starts at the end and runs nothing.
    for (std::int64_t step = done ? *current : kSchemaVersion; step < kSchemaVersion; ++step)
        for (const char* statement : serverSchemaStep(static_cast<int>(step)))
            done = done && server.write(statement).has_value();
    done = done && server.write("UPDATE 数据库版本 SET 版本 = $1", {std::to_string(kSchemaVersion)})
                       .has_value();
    if (!done || !server.commit()) {
        if (server.inTransaction()) server.rollback();
        return SchemaUpgrade::Failed;
    }
    // Reaching this line means done held, so current has a value; a version another counter
    // already raised reports UpToDate.
    return *current == kSchemaVersion ? SchemaUpgrade::UpToDate : SchemaUpgrade::Upgraded;
}

} // namespace store
