#pragma once

#include "store/cursor_place.h"
#include "store/engine.h"
#include "store/row_id_snapshot.h"
#include "store/sqlite_record.h"
#include "store/sqlite_statement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace store {

class Connection;

// A cursor's table in an SQLite file. Record n is the n-th entry of a snapshot of the row ids,
// taken at the open and again after each commit and deletion of this cursor; the snapshot is
// loaded only when a position or the count is asked for. A record's fields are read straight from
// the walk's statement while the walk stands on it and nothing has changed since, otherwise in
// one statement read afresh.
class SqliteTable final : public TableEngine {
public:
    // Reads the columns of `table`; nothing when it cannot be read.
    static std::unique_ptr<SqliteTable> open(const std::shared_ptr<Connection>& connection,
                                             const std::string& table, TableColumns& columns);
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;
    ~SqliteTable() override;

    bool alive() const override { return !connection_.expired(); }
    void goTo(int recordNumber) override;
    bool onRecord() const override { return place_.kind == Place::Kind::On; }
    int position() override;
    int recordCount() override;
    void placeAfterLast() override { place_ = {Place::Kind::After, 0, {}}; }
    bool readFields(std::span<const FieldRead> reads, std::span<FieldValue> values) override;
    void walk(const Lookup& lookup, const std::function<bool()>& visit) override;
    bool commit(bool adding, const std::vector<PendingValue>& pending) override;
    bool deleteCurrent() override;
    bool deleteWhere(const Lookup& lookup) override;

    // From the connection: a row of a table was inserted or deleted through it, and its end.
    void rowChanged(const char* table, bool inserted, std::int64_t rowId);
    void connectionClosing();

private:
    using Place = CursorPlace;

    SqliteTable(std::string table, std::vector<std::string> columnNames);

    std::shared_ptr<Connection> liveConnection() const { return connection_.lock(); }
    void placeAt(int recordNumber);
    const std::vector<std::int64_t>* snapshot();
    // The current record as the file holds it now; nothing when it is gone.
    std::optional<Record> freshRecord();

    std::string table_;
    std::vector<std::string> columnNames_;
    std::weak_ptr<Connection> connection_;
    Place place_;
    RowIdSnapshot snapshot_;
    // The row a walk stands on. While the walk goes on, its read lock keeps every other
    // connection from changing the file, so the row is current until this connection changes
    // something.
    struct WalkRow {
        sqlite3_stmt* statement = nullptr;
        int columns = 0; // the statement's, the row id first
        std::int64_t rowId = 0;
        const Connection* connection = nullptr;
        std::uint64_t changes = 0;
    };
    WalkRow walkRow_;
    Statement readRecord_;
    // The record last read afresh, which the texts of that read point into.
    std::optional<Record> heldRecord_;
};

} // namespace store
