#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store {

class Lookup;
enum class SchemaUpgrade;

using Bytes = std::vector<unsigned char>;
// A value collected for the next INSERT or UPDATE; nothing for a column left as it is.
using PendingValue =
    std::variant<std::monostate, std::int32_t, std::int64_t, double, std::string, Bytes>;

// The columns of a table as its cursor names them: a name GBK cannot hold is empty, and the
// affinity is the one a file gives a column of its declared type ("INTEGER", "TEXT", …).
struct TableColumns {
    std::vector<std::string> names;
    std::vector<std::string> affinities;
};

// A field of the current record to read: its column, as a text or as a whole number.
struct FieldRead {
    int column = -1;
    bool asText = true;
};

// What a FieldRead gave. The text is a view into the engine's own copy of the record, good until
// the cursor moves or reads again.
struct FieldValue {
    std::string_view text;
    std::int64_t number = 0;
};

// What a cursor asks of the engine that holds its table: where the records are, reading the
// current one, and writing. Columns are numbered from 0 in the order of TableColumns. Reads give
// texts as the program sees them (empty when GBK cannot hold them) and numbers in 64 bits.
class TableEngine {
public:
    virtual ~TableEngine() = default;

    // Whether the data under the cursor is still open.
    virtual bool alive() const = 0;

    // Record n of the cursor's records (0 before the first, count + 1 after the last).
    virtual void goTo(int recordNumber) = 0;
    virtual bool onRecord() const = 0;
    virtual int position() = 0;
    virtual int recordCount() = 0;
    virtual void placeAfterLast() = 0;

    // Fields of the current record, all from the same moment, into as many values; one that
    // cannot be read gives the empty text and 0. False when one could not: off a record, when the record is gone, when
    // the data is, or for a column the record does not have.
    virtual bool readFields(std::span<const FieldRead> reads, std::span<FieldValue> values) = 0;

    // Places the cursor on each record the lookup lets through, in table order, among those
    // present at the start; stops when `visit` gives false or the cursor's data closes.
    virtual void walk(const Lookup& lookup, const std::function<bool()>& visit) = 0;

    // One INSERT (adding) or UPDATE of the current record with the collected values. The
    // position keeps its number, on the records of now.
    virtual bool commit(bool adding, const std::vector<PendingValue>& pending) = 0;
    // Whatever the outcome, the position is 0 afterwards.
    virtual bool deleteCurrent() = 0;
    virtual bool deleteWhere(const Lookup& lookup) = 0;
};

// The engine's side of a Query: one SQL statement with "?" for its values, bound in order.
class StatementEngine {
public:
    virtual ~StatementEngine() = default;
    virtual void bind(std::string_view text) = 0;
    virtual void bind(std::int64_t number) = 0;
    virtual bool next() = 0;
    virtual bool change() = 0;
    virtual bool isNull(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    // The bytes stored, good until the next step.
    virtual std::string_view bytes(int column) const = 0;
};

// One engine holding the data: a file's or a server's. The database object picks it when the
// data is opened and talks to it through this alone. An engine keeps its connection between an
// open and the next (closing costs nothing on the next open of the same data).
class StorageEngine {
public:
    virtual ~StorageEngine() = default;

    virtual bool isOpen() const = 0;
    virtual bool close() = 0;
    // The data was replaced by a whole other one: nothing of it is kept.
    virtual void forget() = 0;

    virtual bool begin(std::string_view name) = 0;
    virtual bool beginWrite() = 0;
    virtual bool commit(std::string_view name) = 0;
    virtual bool rollback(std::string_view name) = 0;
    virtual bool inTransaction() const = 0;
    virtual std::optional<std::uint32_t> commitCount() const = 0;

    // Another counter's change since the last call, and waiting for one (see Database).
    virtual bool changedElsewhere() = 0;
    virtual bool waitForServer(int milliseconds) = 0;

    // The table's engine side and its columns; nothing when it cannot be read.
    virtual std::unique_ptr<TableEngine> openTable(const std::string& table,
                                                   TableColumns& columns) = 0;
    virtual std::unique_ptr<StatementEngine> prepare(const std::string& sql) = 0;
    virtual SchemaUpgrade bringUpToDate() = 0;
};

} // namespace store
