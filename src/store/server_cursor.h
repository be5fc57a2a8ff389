#pragma once

#include "store/cursor_place.h"
#include "store/engine.h"
#include "store/pg_connection.h"
#include "store/row_id_snapshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class ServerSession;

// A text the server gave, read as a whole number the way a file's cursor converts a text: leading
// blanks, a sign and the digits up to the first other character; beyond the range, its nearest
// end.
std::int64_t serverInteger(std::string_view text);

// A cursor's table on the PostgreSQL server: the records in the order of the table's rowid
// column, which stands for SQLite's row id.
//
// Rows are read in batches. While a walk stands on a record, its fields are read in place from the
// batch as long as nothing was written through the connection since; otherwise every read reads
// the record afresh, as a file's cursor does, so that what another counter committed shows.
class ServerCursor final : public TableEngine {
public:
    ServerCursor() = default;
    ServerCursor(const ServerCursor&) = delete;
    ServerCursor& operator=(const ServerCursor&) = delete;
    ~ServerCursor() override;

    // The columns of the table, without its rowid, with their names and affinities as a file's
    // cursor names them ("INTEGER", "TEXT"); nothing when the table cannot be read.
    static std::unique_ptr<ServerCursor> open(std::shared_ptr<ServerSession> session,
                                              const std::string& table, TableColumns& columns);

    bool alive() const override { return live() != nullptr; }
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

    // From the session: a cursor on the connection inserted or deleted a row.
    void rowChanged(const std::string& table, bool inserted, std::int64_t rowId);

private:
    using Place = CursorPlace;

    // The session while the data is open and the connection usable, else nothing. The hold the
    // cursor watches keeps the session, so a hold that is there means a session that is.
    ServerSession* live() const;
    std::shared_ptr<ServerSession> session() const;
    const std::vector<std::int64_t>* ids();
    // Takes row `row` of the rows read, with the connection's changes then, as the current record.
    void hold(std::shared_ptr<const PgResult> rows, int row, std::uint64_t changes);
    // The current record among the rows held, read afresh when they may be stale; false when
    // there is none.
    bool holdCurrentRecord();
    // After a change of the cursor's own: the snapshot is of now, and the position keeps its
    // number on the records of now.
    void renewAfterCommit(bool adding, std::optional<std::int64_t> added);
    bool deleteRows(const std::vector<std::int64_t>& rowIds);

    std::weak_ptr<ServerSession> session_;
    ServerSession* sessionObject_ = nullptr;
    std::string table_;
    std::vector<std::string> columnNames_;
    // The names as the cursor gives them (empty where GBK cannot hold one), which writes use.
    std::vector<std::string> writtenNames_;
    std::vector<bool> integerColumns_;
    int rowidColumn_ = -1; // among the table's columns
    Place place_;
    RowIdSnapshot snapshot_;
    // Walks under way on this cursor: only they read fields from the rows they hold.
    int walks_ = 0;
    // The current record where it was last read, read in place, and the connection's changes
    // then.
    struct Current {
        std::shared_ptr<const PgResult> rows;
        int row = 0;
        std::int64_t rowId = 0;
        std::uint64_t changes = 0;
    };
    Current current_;
};

} // namespace store
