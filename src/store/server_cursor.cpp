/*
 * Implements a table cursor over a PostgreSQL table, addressing records by its rowid column. open
 * describes the table with a query that returns no rows, sets the rowid column apart and notes
 * which columns are integers, then registers with the session and takes a RowIdSnapshot that maps
 * record numbers to rowids. walk reads rows in rowid-ordered batches and keeps the current row in
 * place for readFields while the connection's change count stays the same. Writes are
 * parameterised INSERT, UPDATE and DELETE statements; each reports inserted or deleted rows to the
 * session, which relays them to the cursors listening, and then renews this cursor's snapshot.
 */
#include "store/server_cursor.h"

#include "store/lookup.h"
#include "store/server_session.h"
#include "support/gbk.h"
#include "support/text_rules.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace store {
namespace {

// Object ids of the server's types.
constexpr unsigned kSmallInt = 21;
constexpr unsigned kInteger = 23;
constexpr unsigned kBigInt = 20;

} // namespace

std::int64_t serverInteger(std::string_view text) {
    std::size_t at = 0;
    // Skips a space or any of tab, line feed, vertical tab, form feed and carriage return, the
    // characters from '\t' to '\r'.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::uint64_t magnitude = 0;
    // 2^63 is one past the largest int64 and exactly the magnitude of the smallest.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Accumulation stops once past 2^63, so "-9223372036854775808" keeps 2^63 and gives the
        // minimum, while "99999999999999999999" stops early and gives the maximum.
        if (magnitude > kLimit) {
            magnitude = kLimit;
            break;
        }
    }
    if (negative)
        return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                   : -static_cast<std::int64_t>(magnitude);
    return magnitude >= kLimit ? std::numeric_limits<std::int64_t>::max()
                               : static_cast<std::int64_t>(magnitude);
}

namespace {

// A pending value as the text the server takes; nothing stores NULL, as a text the code page
// of the data cannot hold does.
PgConnection::Value serverText(const PendingValue& slot) {
    return std::visit(
        [](const auto& value) -> PgConnection::Value {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, double>) {
                // Seventeen significant digits are enough to read the same double back, so 0.1
                // goes as "0.10000000000000001".
                char text[32];
                std::snprintf(text, sizeof text, "%.17g", value);
                return std::string(text);
            } else if constexpr (std::is_integral_v<T>) {
                return std::to_string(value);
            } else {
                std::string text(value.begin(), value.end());
                if (!support::isGbkText(text)) return std::nullopt;
                return text;
            }
        },
        slot);
}

std::string parameter(std::size_t number) {
    return "$" + std::to_string(number);
}

} // namespace

std::unique_ptr<ServerCursor> ServerCursor::open(std::shared_ptr<ServerSession> session,
                                                 const std::string& table, TableColumns& columns) {
    // LIMIT 0 returns no rows, but the result still carries every column's name and type.
    const auto described = session->run("SELECT * FROM " + table + " LIMIT 0");
    if (!described) return nullptr;
    auto cursor = std::make_unique<ServerCursor>();
    cursor->table_ = table;
    for (int column = 0; column < described->columns(); ++column) {
        const std::string name = described->columnName(column);
        // The rowid is left out of the columns the caller sees; its position is kept because
        // readFields must skip it.
        if (name == "rowid") {
            cursor->rowidColumn_ = column;
            continue;
        }
        const unsigned type = described->typeOf(column);
        const bool integer = type == kBigInt || type == kInteger || type == kSmallInt;
        // A name GBK cannot hold is reported and written as empty, while columnNames_ keeps the
        // server's own name for the filters in walk.
        columns.names.push_back(support::isGbkText(name) ? name : "");
        cursor->writtenNames_.push_back(columns.names.back());
        columns.affinities.push_back(integer ? "INTEGER" : "TEXT");
        cursor->integerColumns_.push_back(integer);
        cursor->columnNames_.push_back(name);
    }
    // The raw pointer is taken before the shared pointer is moved into the weak one; live()
    // dereferences it only while the weak one has not expired.
    cursor->sessionObject_ = session.get();
    session->listen(cursor.get());
    cursor->session_ = std::move(session);
    cursor->snapshot_.take();
    return cursor;
}

ServerCursor::~ServerCursor() {
    // A session whose hold went has forgotten its cursors already.
    if (const auto session = session_.lock()) session->forget(this);
}

ServerSession* ServerCursor::live() const {
    return !session_.expired() && sessionObject_->usable() ? sessionObject_ : nullptr;
}

std::shared_ptr<ServerSession> ServerCursor::session() const {
    auto session = session_.lock();
    return session && session->usable() ? session : nullptr;
}

const std::vector<std::int64_t>* ServerCursor::ids() {
    ServerSession* session = live();
    if (!session) return nullptr;
    // The loader fills the list with every rowid in ascending order and reports false when the
    // query fails.
    return snapshot_.ids([&](std::vector<std::int64_t>& ids) {
        const auto rows = session->run("SELECT rowid FROM " + table_ + " ORDER BY rowid");
        if (!rows) return false;
        ids.reserve(static_cast<std::size_t>(rows->rows()));
        for (int row = 0; row < rows->rows(); ++row)
            ids.push_back(serverInteger(rows->value(row, 0)));
        return true;
    });
}

void ServerCursor::rowChanged(const std::string& table, bool inserted, std::int64_t rowId) {
    // Names are compared ignoring ASCII case, so a change reported for "Stock" reaches a cursor
    // opened on "stock".
    if (support::equalsIgnoringAsciiCase(table, table_)) snapshot_.noteChange(inserted, rowId);
}

void ServerCursor::renewAfterCommit(bool adding, std::optional<std::int64_t> added) {
    // With the rowids loaded, the record number survives the renewal: a cursor on record 5 stands
    // on whatever is fifth afterwards, and one after the last keeps 5 as its number.
    if (snapshot_.loaded()) {
        const int number = position();
        snapshot_.renew();
        goTo(number);
        if (place_.kind == Place::Kind::After) place_.number = number;
        return;
    }
    snapshot_.renew();
    // Without loaded ids the old number cannot be recounted, so it is dropped.
    place_.number.reset();
    // After the last record, the number now names the record just added: the last one.
    if (adding && place_.kind == Place::Kind::After && added)
        place_ = {Place::Kind::On, *added, {}};
}

void ServerCursor::goTo(int recordNumber) {
    place_ = Place::at(recordNumber, [this] { return ids(); });
}

int ServerCursor::position() {
    return place_.position([this] { return ids(); });
}

int ServerCursor::recordCount() {
    const auto* rows = ids();
    return rows ? static_cast<int>(rows->size()) : 0;
}

bool ServerCursor::commit(bool adding, const std::vector<PendingValue>& pending) {
    const auto session = this->session();
    // An update needs a current record, whose rowid the WHERE clause uses; an insert does not.
    if (!session || (!adding && !onRecord())) return false;
    std::string names;
    std::string placeholders;
    ServerSession::Values values;
    for (std::size_t column = 0; column < pending.size(); ++column) {
        // Slots left empty are columns the caller did not set and are not written at all.
        if (std::holds_alternative<std::monostate>(pending[column])) continue;
        values.push_back(serverText(pending[column]));
        if (!names.empty()) {
            names += ',';
            placeholders += ',';
        }
        // Placeholders are numbered by the values taken so far, not by column: setting only the
        // second and third columns gives "b,c" with "$1,$2" for an insert and "b=$1,c=$2" for an
        // update.
        names +=
            adding ? writtenNames_[column] : writtenNames_[column] + "=" + parameter(values.size());
        placeholders += parameter(values.size());
    }
    // A record with nothing set writes nothing and reports failure.
    if (values.empty()) return false;
    const auto done = adding ? session->write("INSERT INTO " + table_ + " (" + names +
                                                  ") VALUES (" + placeholders + ") RETURNING rowid",
                                              values)
                             : session->write("UPDATE " + table_ + " SET " + names +
                                                  " WHERE rowid=" + std::to_string(place_.rowId),
                                              values);
    if (!done) return false;
    std::optional<std::int64_t> added;
    // Only an insert is reported to the session; an update leaves the set of rowids unchanged.
    if (adding && done->rows() == 1) {
        added = serverInteger(done->value(0, 0));
        session->rowChanged(table_, true, *added);
    }
    renewAfterCommit(adding, added);
    return true;
}

bool ServerCursor::deleteCurrent() {
    const auto session = this->session();
    if (!session || !onRecord()) return false;
    const bool deleted =
        session->write("DELETE FROM " + table_ + " WHERE rowid = " + std::to_string(place_.rowId))
            .has_value();
    if (deleted) session->rowChanged(table_, false, place_.rowId);
    // The snapshot is renewed and the place reset even when the delete failed.
    snapshot_.renew();
    place_ = {Place::Kind::Before, 0, 0};
    return deleted;
}

bool ServerCursor::deleteWhere(const Lookup& lookup) {
    if (!alive()) return false;
    std::vector<std::int64_t> doomed;
    // Rowids are collected first and deleted afterwards, so the walk never reads rows changed
    // under it; returning true keeps the walk going.
    walk(lookup, [&] {
        doomed.push_back(place_.rowId);
        return true;
    });
    // The walk may have lost the connection, so it is checked again before deleting.
    return alive() && deleteRows(doomed);
}

bool ServerCursor::deleteRows(const std::vector<std::int64_t>& rowIds) {
    const auto session = this->session();
    if (!session) return false;
    place_ = {Place::Kind::Before, 0, 0};
    if (rowIds.empty()) return true;
    // The rowids go as one PostgreSQL array literal, for instance "{3,7,9}", in a single parameter
    // cast to BIGINT[].
    std::string list = "{";
    for (const std::int64_t rowId : rowIds)
        list += (list.size() > 1 ? "," : "") + std::to_string(rowId);
    list += "}";
    const bool deleted =
        session->write("DELETE FROM " + table_ + " WHERE rowid = ANY($1::BIGINT[])", {list})
            .has_value();
    if (deleted)
        for (const std::int64_t rowId : rowIds)
            session->rowChanged(table_, false, rowId);
    snapshot_.renew();
    return deleted;
}

void ServerCursor::hold(std::shared_ptr<const PgResult> rows, int row, std::uint64_t changes) {
    current_ = {std::move(rows), row, 0, changes};
    // Every query that feeds hold selects "rowid, *", so column 0 is the rowid.
    current_.rowId = serverInteger(current_.rows->value(row, 0));
}

bool ServerCursor::holdCurrentRecord() {
    ServerSession* session = live();
    if (!session || !onRecord()) return false;
    // A held row is reused only during a walk, for the same rowid and with no write through the
    // connection since; otherwise the record is read again.
    if (walks_ == 0 || !current_.rows || current_.rowId != place_.rowId ||
        current_.changes != session->changes()) {
        current_ = {};
        auto row = session->run("SELECT rowid, * FROM " + table_ +
                                " WHERE rowid = " + std::to_string(place_.rowId));
        // A record deleted meanwhile gives no row and the read fails.
        if (!row || row->rows() != 1) return false;
        hold(std::make_shared<const PgResult>(std::move(*row)), 0, session->changes());
    }
    return true;
}

bool ServerCursor::readFields(std::span<const FieldRead> reads, std::span<FieldValue> values) {
    // Every value is reset first, so reads that fail or are skipped leave defaults.
    std::ranges::fill(values, FieldValue{});
    if (!holdCurrentRecord()) return false;
    const PgResult& rows = *current_.rows;
    bool all = true;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const int column = reads[i].column;
        // The row id first, then the table's columns, its own rowid among them.
        int at = column + 1;
        // Caller columns exclude the table's rowid; with rowidColumn_ at 0, caller column 0 reads
        // result column 2, after the leading rowid and the table's own.
        if (rowidColumn_ >= 0 && column >= rowidColumn_) ++at;
        if (column < 0 || at >= rows.columns()) {
            all = false;
            continue;
        }
        const std::string_view value = rows.value(current_.row, at);
        // A number is taken from the text; a text GBK cannot hold stays empty.
        if (!reads[i].asText)
            values[i].number = serverInteger(value);
        else if (support::isGbkText(value))
            values[i].text = value;
    }
    return all;
}

void ServerCursor::walk(const Lookup& lookup, const std::function<bool()>& visit) {
    auto session = this->session();
    if (!session || lookup.never()) return;
    // The largest rowid at the start bounds every batch, so rows given a higher rowid during the
    // walk are not visited; an empty table gives NULL and the walk ends.
    const auto newest = session->run("SELECT max(rowid) FROM " + table_);
    if (!newest || newest->isNull(0, 0)) return;

    // The conditions the server can answer, through the indexes; the exact test follows on each
    // record read, as on a file. Numbers are compared as stored: a read gives them whole.
    std::string filter;
    // $1 is the lower bound, rewritten before each batch, and $2 the fixed upper bound; filter
    // values follow from $3.
    ServerSession::Values values{std::nullopt, std::string(newest->value(0, 0))};
    for (const ColumnCondition& condition : lookup.conditions()) {
        if (condition.column < 0) continue;
        const auto column = static_cast<std::size_t>(condition.column);
        const std::string& name = columnNames_[column];
        if (const auto* text = std::get_if<std::string>(&condition.value)) {
            // Empty texts and texts compared with integer columns are left to the exact test in
            // holdsOn.
            if (text->empty() || integerColumns_[column]) continue;
            values.emplace_back(*text);
            filter += " AND " + name + " = " + parameter(values.size());
        } else if (integerColumns_[column]) {
            const int number = std::get<int>(condition.value);
            values.emplace_back(std::to_string(number));
            // A stored NULL counts as 0, so a condition of 0 on "qty" becomes "(qty = $3 OR qty IS
            // NULL)".
            filter += " AND (" + name + " = " + parameter(values.size()) +
                      (number == 0 ? " OR " + name + " IS NULL)" : ")");
        }
    }
    // Filtered rows are found through the filter's index and sorted: the first few first, for a
    // lookup that wants one, then the rest. A whole table goes in batches along its rowid.
    const bool filtered = !filter.empty();
    // A limit of 0 means no LIMIT clause: after the first 64 filtered rows, the next query reads
    // all the rest.
    constexpr int kFirstFiltered = 64;
    constexpr int kBatch = 4096;
    int limit = filtered ? kFirstFiltered : kBatch;

    // Counts nested walks too and drops back on every return, so holdCurrentRecord reuses batch
    // rows only inside a walk.
    struct Walking {
        int& walks;
        explicit Walking(int& count) : walks(count) { ++walks; }
        ~Walking() { --walks; }
    } walking(walks_);
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        values[0] = std::to_string(after);
        auto read =
            session->run("SELECT rowid, * FROM " + table_ + " WHERE rowid > $1 AND rowid <= $2" +
                             filter + (filtered ? " ORDER BY rowid + 0" : " ORDER BY rowid") +
                             (limit > 0 ? " LIMIT " + std::to_string(limit) : ""),
                         values);
        if (!read) return;
        const auto batch = std::make_shared<const PgResult>(std::move(*read));
        const std::uint64_t changes = session->changes();
        bool changed = false;
        for (int row = 0; row < batch->rows() && !changed; ++row) {
            hold(batch, row, changes);
            after = current_.rowId;
            // Rows absent from the snapshot are skipped, so a walk visits only the records the
            // cursor counts.
            if (!snapshot_.held(after)) continue;
            place_ = {Place::Kind::On, after, {}};
            if (!lookup.holdsOn(*this)) continue;
            session.reset(); // the visit may close the database
            if (!visit()) return;
            session = this->session();
            if (!session) return;
            // What the visit wrote may have changed the rest of the batch: it is read again.
            changed = session->changes() != changes;
        }
        // A batch shorter than its limit, or an unlimited one, reached the upper bound; after a
        // change the loop reads again from the last rowid visited.
        if (!changed && (limit == 0 || batch->rows() < limit)) return;
        if (filtered) limit = 0;
    }
}

} // namespace store
