#include "store/database.h"

#include "store/server_engine.h"
#include "store/sqlite_engine.h"

namespace store {

// Closed until opened: a file's engine without a file, which refuses every step.
Database::Database() : engine_(std::make_unique<SqliteEngine>(faults_)) {}

Database::~Database() = default;

// The one place that picks the engine: a file's name opens an SQLite file, a connection string a
// server. The engine stays for the next Open of the same kind, with the connection it keeps.
bool Database::Open(std::string_view fileName, bool create) {
    Close();
    auto* file = dynamic_cast<SqliteEngine*>(engine_.get());
    if (!file) {
        auto fresh = std::make_unique<SqliteEngine>(faults_);
        file = fresh.get();
        engine_ = std::move(fresh);
    }
    return file->open(fileName, create, busyTimeoutMs_);
}

bool Database::OpenServer(const std::string& connectionString) {
    Close();
    auto* server = dynamic_cast<ServerEngine*>(engine_.get());
    if (!server) {
        auto fresh = std::make_unique<ServerEngine>(faults_);
        server = fresh.get();
        engine_ = std::move(fresh);
    }
    return server->open(connectionString, offScreen_);
}

bool Database::ChangedElsewhere() {
    return engine_->changedElsewhere();
}

bool Database::WaitForServer(int milliseconds) {
    return engine_->waitForServer(milliseconds);
}

bool Database::Close() {
    return engine_->close();
}

bool Database::IsOpen() const {
    return engine_->isOpen();
}

void Database::FileReplaced() {
    engine_->forget();
    faults_->forgetDamage();
}

bool Database::BeginTransaction(std::string_view name) {
    return engine_->begin(name);
}

bool Database::BeginWriteTransaction() {
    return engine_->beginWrite();
}

bool Database::CommitTransaction(std::string_view name) {
    return engine_->commit(name);
}

bool Database::RollbackTransaction(std::string_view name) {
    return engine_->rollback(name);
}

bool Database::InTransaction() const {
    return engine_->inTransaction();
}

std::optional<std::uint32_t> Database::CommitCount() const {
    return engine_->commitCount();
}

} // namespace store
