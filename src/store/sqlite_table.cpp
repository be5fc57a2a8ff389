#include "store/sqlite_table.h"

#include "store/lookup.h"
#include "store/sqlite_connection.h"
#include "support/gbk.h"
#include "support/text_rules.h"

#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <type_traits>
#include <utility>

namespace store {
namespace {

// A stored text as it reads: empty when GBK cannot hold it.
// A stored text as a read gives it: empty when GBK cannot hold it.
std::string_view checkedText(const char* text, int bytes) {
    const std::string_view value(text, static_cast<std::size_t>(bytes));
    return support::isGbkText(value) ? value : std::string_view();
}

// The affinity the engine gives a column declared with this type.
std::string affinityOf(const char* declared) {
    std::string type = declared ? declared : "";
    for (char& c : type)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT")) return "INTEGER";
    if (has("CHAR") || has("CLOB") || has("TEXT")) return "TEXT";
    if (type.empty() || has("BLOB")) return "BLOB";
    if (has("REAL") || has("FLOA") || has("DOUB")) return "REAL";
    return "NUMERIC";
}

void bindValue(sqlite3_stmt* statement, int parameter, const PendingValue& pending) {
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                sqlite3_bind_int(statement, parameter, value);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                sqlite3_bind_int64(statement, parameter, value);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_bind_double(statement, parameter, value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // A text the code page cannot hold is left unbound: the column receives NULL.
                if (support::isGbkText(value))
                    sqlite3_bind_text(statement, parameter, value.data(),
                                      static_cast<int>(value.size()), SQLITE_TRANSIENT);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                sqlite3_bind_blob(statement, parameter, value.data(),
                                  static_cast<int>(value.size()), SQLITE_TRANSIENT);
            }
        },
        pending);
}

// Binds the lookup's filter values from the first parameter on.
void bindFilter(sqlite3_stmt* statement, const Lookup& lookup) {
    int parameter = 1;
    for (const auto& value : lookup.parameters()) {
        if (const auto* text = std::get_if<std::string>(&value))
            sqlite3_bind_text(statement, parameter, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(statement, parameter, std::get<long long>(value));
        ++parameter;
    }
}

void dropLastComma(std::string& statement) {
    if (!statement.empty() && statement.back() == ',') statement.pop_back();
}

} // namespace

SqliteTable::SqliteTable(std::string table, std::vector<std::string> columnNames)
    : table_(std::move(table)), columnNames_(std::move(columnNames)) {}

SqliteTable::~SqliteTable() {
    if (const auto connection = connection_.lock()) connection->forget(this);
}

std::unique_ptr<SqliteTable> SqliteTable::open(const std::shared_ptr<Connection>& connection,
                                               const std::string& table, TableColumns& columns) {
    Statement discovery;
    if (!discovery.prepare(*connection, "SELECT * FROM " + table + " LIMIT 0")) return nullptr;
    const int count = sqlite3_column_count(discovery.get());
    for (int column = 0; column < count; ++column) {
        const char* name = sqlite3_column_name(discovery.get(), column);
        columns.names.push_back(name && support::isGbkText(name) ? name : "");
        columns.affinities.push_back(affinityOf(sqlite3_column_decltype(discovery.get(), column)));
    }
    std::unique_ptr<SqliteTable> opened(new SqliteTable(table, columns.names));
    if (!opened->readRecord_.prepare(*connection,
                                     "SELECT _ROWID_, * FROM " + table + " WHERE _ROWID_ = ?"))
        return nullptr;
    opened->connection_ = connection;
    connection->listen(opened.get());
    opened->snapshot_.take();
    return opened;
}

void SqliteTable::goTo(int recordNumber) {
    placeAt(recordNumber);
}

int SqliteTable::position() {
    return place_.position([this] { return snapshot(); });
}

int SqliteTable::recordCount() {
    const auto* ids = snapshot();
    return ids ? static_cast<int>(ids->size()) : 0;
}

bool SqliteTable::commit(bool adding, const std::vector<PendingValue>& pending) {
    const auto connection = liveConnection();
    if (!connection || columnNames_.empty() || connection->faults().refusesWrites()) return false;

    std::vector<std::size_t> collected;
    for (std::size_t column = 0; column < pending.size(); ++column)
        if (!std::holds_alternative<std::monostate>(pending[column])) collected.push_back(column);
    if (collected.empty()) return false;

    std::string statement;
    if (!adding) {
        // The record current now; the edit may have begun on another.
        if (!onRecord()) return false;
        statement = "UPDATE " + table_ + " SET ";
        for (const std::size_t column : collected)
            statement += columnNames_[column] + "=?,";
        dropLastComma(statement);
        statement += " WHERE _ROWID_=" + std::to_string(place_.rowId);
    } else {
        statement = "INSERT INTO " + table_ + " (";
        for (const std::size_t column : collected)
            statement += columnNames_[column] + ",";
        dropLastComma(statement);
        statement += ") VALUES (";
        for (std::size_t i = 0; i < collected.size(); ++i)
            statement += "?,";
        dropLastComma(statement);
        statement += ")";
    }

    Statement prepared(*connection, statement);
    if (!prepared.prepared()) return false;
    int parameter = 1;
    for (const std::size_t column : collected)
        bindValue(prepared.get(), parameter++, pending[column]);
    if (prepared.step() != SQLITE_DONE) return false;

    // The snapshot is taken anew; the position keeps its number, on the records of now.
    if (snapshot_.loaded()) {
        const int number = position();
        snapshot_.renew();
        placeAt(number);
        if (place_.kind == Place::Kind::After) place_.number = number;
        return true;
    }
    snapshot_.renew();
    place_.number.reset();
    if (adding && place_.kind == Place::Kind::After) {
        // After the last record, the number now names the record just added: the last one.
        Statement last(*connection, "SELECT max(_ROWID_) FROM " + table_);
        if (last.step() == SQLITE_ROW)
            place_ = {Place::Kind::On, sqlite3_column_int64(last.get(), 0), {}};
    }
    return true;
}

bool SqliteTable::deleteCurrent() {
    const auto connection = liveConnection();
    if (!connection || !onRecord() || connection->faults().refusesWrites()) return false;
    const std::string statement =
        "DELETE FROM " + table_ + " WHERE _ROWID_ = " + std::to_string(place_.rowId);
    const int result =
        sqlite3_exec(connection->handle(), statement.c_str(), nullptr, nullptr, nullptr);
    connection->faults().note(result);
    snapshot_.renew();
    place_ = {Place::Kind::Before, 0, 0};
    return result == SQLITE_OK;
}

bool SqliteTable::deleteWhere(const Lookup& lookup) {
    if (const auto connection = liveConnection();
        !connection || connection->faults().refusesWrites())
        return false;
    std::vector<std::int64_t> doomed;
    walk(lookup, [&] {
        doomed.push_back(place_.rowId);
        return true;
    });
    const auto connection = liveConnection();
    if (!connection) return false;
    bool allDeleted = true;
    Statement remove(*connection, "DELETE FROM " + table_ + " WHERE _ROWID_ = ?");
    for (const std::int64_t rowId : doomed) {
        remove.reset();
        sqlite3_bind_int64(remove.get(), 1, rowId);
        // A record that refuses to go is left, and the others still go.
        if (remove.step() != SQLITE_DONE) allDeleted = false;
    }
    remove.reset();
    snapshot_.renew();
    place_ = {Place::Kind::Before, 0, 0};
    return allDeleted;
}

bool SqliteTable::readFields(std::span<const FieldRead> reads, std::span<FieldValue> values) {
    if (place_.kind != Place::Kind::On || connection_.expired()) {
        std::ranges::fill(values, FieldValue{});
        return false;
    }
    bool all = true;
    if (walkRow_.statement && walkRow_.rowId == place_.rowId &&
        walkRow_.connection->changes() == walkRow_.changes) {
        sqlite3_stmt* const statement = walkRow_.statement;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const int index = reads[i].column + 1; // the row id first
            FieldValue& value = values[i];
            if (index <= 0 || index >= walkRow_.columns) {
                value = {};
                all = false;
            } else if (reads[i].asText) {
                const auto* text = sqlite3_column_text(statement, index);
                value = {text ? checkedText(reinterpret_cast<const char*>(text),
                                            sqlite3_column_bytes(statement, index))
                              : std::string_view(),
                         0};
            } else {
                value = {{}, sqlite3_column_int64(statement, index)};
            }
        }
        return all;
    }
    std::ranges::fill(values, FieldValue{});
    heldRecord_ = freshRecord();
    if (!heldRecord_) return false;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const auto column = static_cast<std::size_t>(reads[i].column);
        if (reads[i].column < 0 || column >= heldRecord_->values.size()) {
            all = false;
            continue;
        }
        const StoredValue& value = heldRecord_->values[column];
        if (!reads[i].asText)
            values[i].number = value.number;
        else if (!value.isNull)
            values[i].text = checkedText(value.bytes.data(), static_cast<int>(value.bytes.size()));
    }
    return all;
}

void SqliteTable::placeAt(int recordNumber) {
    place_ = Place::at(recordNumber, [this] { return snapshot(); });
}

const std::vector<std::int64_t>* SqliteTable::snapshot() {
    const auto connection = connection_.lock();
    if (!connection) return nullptr;
    return snapshot_.ids([&](std::vector<std::int64_t>& ids) {
        Statement rows(*connection, "SELECT _ROWID_ FROM " + table_ + " ORDER BY _ROWID_");
        if (!rows.prepared()) return false;
        int result = SQLITE_ROW;
        while ((result = rows.step()) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(rows.get(), 0));
        return result == SQLITE_DONE;
    });
}

void SqliteTable::walk(const Lookup& lookup, const std::function<bool()>& visit) {
    std::shared_ptr<Connection> connection = liveConnection();
    if (!connection || lookup.never()) return;
    // While the walk goes on, its read lock keeps every other connection from changing the file.
    Statement pin(*connection, "SELECT 1 FROM " + table_);
    if (pin.step() != SQLITE_ROW) return; // no records, or a failure noted on the faults

    // The records present when the walk starts: none beyond the last row id of now.
    std::int64_t last = 0;
    {
        Statement newest(*connection, "SELECT max(_ROWID_) FROM " + table_);
        if (newest.step() != SQLITE_ROW) return;
        last = sqlite3_column_int64(newest.get(), 0);
    }
    // A filter reaches its rows through an index and sorts them (ordered by the plain row id, the
    // engine would rather walk the whole table than use the index).
    const bool filtered = lookup.filters();
    Statement query(*connection, "SELECT _ROWID_, * FROM " + table_ + " WHERE " +
                                     (filtered ? lookup.filter() + " ORDER BY +_ROWID_"
                                               : "_ROWID_ > ? ORDER BY _ROWID_"));
    if (!query.prepared()) return;
    const int columns = sqlite3_column_count(query.get());
    // The visits may close the database: the walk holds the connection only through the cursor's
    // weak hold, and looks at it again after each visit.
    const Connection* const open = connection.get();
    connection.reset();

    struct Restore {
        WalkRow& row;
        WalkRow saved;
        ~Restore() { row = saved; }
    } restore{walkRow_, walkRow_};

    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    bool start = true;
    for (;;) {
        if (start) {
            // From the beginning, or again after a visit changed the table under the statement.
            query.reset();
            if (filtered) {
                bindFilter(query.get(), lookup);
            } else {
                sqlite3_bind_int64(query.get(), 1, after);
            }
            start = false;
        }
        if (query.step() != SQLITE_ROW) return;
        const std::int64_t rowId = sqlite3_column_int64(query.get(), 0);
        if (rowId <= after) continue; // visited before the start again
        if (rowId > last) return;
        after = rowId;
        if (!snapshot_.held(rowId)) continue;

        place_ = {Place::Kind::On, rowId, {}};
        walkRow_ = {query.get(), columns, rowId, open, open->changes()};
        if (!lookup.holdsOn(*this)) continue;
        if (!visit()) return;
        // A connection closed by the visit is gone, and `open` with it.
        if (connection_.expired()) return;
        start = open->changes() != walkRow_.changes;
    }
}

std::optional<Record> SqliteTable::freshRecord() {
    if (!readRecord_.prepared()) return std::nullopt;
    readRecord_.reset();
    sqlite3_bind_int64(readRecord_.get(), 1, place_.rowId);
    std::optional<Record> record;
    if (readRecord_.step() == SQLITE_ROW) record = Record::read(readRecord_.get());
    readRecord_.reset();
    return record;
}

void SqliteTable::rowChanged(const char* table, bool inserted, std::int64_t rowId) {
    if (support::equalsIgnoringAsciiCase(table, table_)) snapshot_.noteChange(inserted, rowId);
}

void SqliteTable::connectionClosing() {
    // The connection goes: its statements first. The cursor reads as closed from now on.
    readRecord_.finalize();
}

} // namespace store
