#include "store/server_session.h"

#include "store/server_cursor.h"

namespace store {
namespace {

// The key of the database's one write lock, the same on every counter ("VELT").
constexpr char kTakeWriteLock[] = "SELECT pg_advisory_xact_lock(1447382100)";
constexpr char kChannel[] = "veltrano";

} // namespace

ServerSession::ServerSession(const std::string& connectionString, std::shared_ptr<FaultLog> faults,
                             bool onScreen)
    : connectionString_(connectionString),
      connection_(connectionString, onScreen ? kBounds : kOffScreenBounds),
      faults_(std::move(faults)), onScreen_(onScreen) {}

PgConnection::Progress ServerSession::connect(std::chrono::milliseconds wait) {
    using Progress = PgConnection::Progress;
    if (ready_ || broken_) return usable() ? Progress::Connected : Progress::Failed;
    const Progress progress = connection_.connect(wait);
    if (progress != Progress::Connected) return progress;
    // A lock held by another counter, and a statement the server is slow with, are given up
    // by the server just before the connection's own bound, so that the step fails with the
    // server's word and the connection goes on.
    const bool limited = connection_.runScript(
        std::string(onScreen_ ? "SET lock_timeout = '3s'; SET statement_timeout = '4s'; "
                              : "SET lock_timeout = '5s'; ") +
        "LISTEN " + kChannel);
    const auto counted =
        limited ? connection_.run("SELECT to_regclass('提交计数') IS NOT NULL") : std::nullopt;
    if (!counted) {
        broken_ = true;
        return Progress::Failed;
    }
    countsCommits_ = !counted->empty() && counted->front().front() == "t";
    ready_ = true;
    faults_->noteReached();
    return Progress::Connected;
}

std::optional<PgResult> ServerSession::run(const std::string& sql, const Values& values) {
    if (!usable()) {
        faults_->noteFailure();
        return std::nullopt;
    }
    auto result = connection_.query(sql, values);
    if (!result) {
        if (connection_.connected())
            faults_->noteFailure();
        else if (connection_.timedOut())
            faults_->noteNoAnswer();
        else
            faults_->noteUnreachable();
        if (!connection_.connected()) {
            // The server went away: whatever the transaction did is undone there.
            broken_ = true;
            inTransaction_ = holdsWriteLock_ = wrote_ = false;
            ++changes_;
        }
    }
    return result;
}

bool ServerSession::takeWriteLock() {
    if (holdsWriteLock_) return true;
    holdsWriteLock_ = run(kTakeWriteLock).has_value();
    return holdsWriteLock_;
}

std::optional<PgResult> ServerSession::write(const std::string& sql, const Values& values) {
    if (inTransaction_) {
        if (!takeWriteLock()) return std::nullopt;
        auto result = run(sql, values);
        if (result) {
            wrote_ = true;
            ++changes_;
        }
        return result;
    }
    if (!begin(true)) return std::nullopt;
    auto result = write(sql, values);
    if (!result || !commit()) {
        if (inTransaction_) rollback();
        return std::nullopt;
    }
    return result;
}

bool ServerSession::begin(bool forWriting) {
    if (inTransaction_ || !run("BEGIN")) {
        if (inTransaction_) faults_->noteFailure(); // no transaction inside another
        return false;
    }
    inTransaction_ = true;
    holdsWriteLock_ = wrote_ = false;
    if (forWriting && !takeWriteLock()) {
        rollback();
        return false;
    }
    return true;
}

bool ServerSession::commit() {
    if (!inTransaction_) {
        faults_->noteFailure();
        return false;
    }
    // Delivered to the other counters when the commit is, and only then; counted with it.
    if (wrote_ && (!run(std::string("NOTIFY ") + kChannel) ||
                   (countsCommits_ && !run("UPDATE 提交计数 SET 次数 = 次数 + 1"))))
        return false;
    const auto result = run("COMMIT");
    const bool committed = result && result->commandStatus() == "COMMIT";
    // A COMMIT the server refused has ended the transaction all the same, undone.
    if (!committed && usable()) ++changes_;
    inTransaction_ = holdsWriteLock_ = wrote_ = false;
    return committed;
}

void ServerSession::listen(ServerCursor* cursor) {
    cursors_.push_back(cursor);
}

void ServerSession::forget(ServerCursor* cursor) {
    std::erase(cursors_, cursor);
}

void ServerSession::rowChanged(const std::string& table, bool inserted, std::int64_t rowId) {
    for (ServerCursor* cursor : cursors_)
        cursor->rowChanged(table, inserted, rowId);
}

bool ServerSession::rollback() {
    if (!inTransaction_) {
        faults_->noteFailure();
        return false;
    }
    inTransaction_ = holdsWriteLock_ = wrote_ = false;
    ++changes_;
    return run("ROLLBACK").has_value();
}

std::optional<std::uint32_t> ServerSession::commitCount() {
    if (!countsCommits_) return std::nullopt;
    const auto count = run("SELECT 次数 FROM 提交计数");
    if (!count || count->rows() != 1) return std::nullopt;
    return static_cast<std::uint32_t>(serverInteger(count->value(0, 0)));
}

bool ServerSession::changedElsewhere() {
    return usable() && !connection_.notifications().empty();
}

} // namespace store
