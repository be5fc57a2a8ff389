/*
 * Implements Cursor by keeping its own state (closed, browsing, adding or editing), the table's
 * columns and one pending value per column, and handing moves, reads, commits and lookups to a
 * TableEngine held in a shared pointer. Open must succeed first: it fixes the column list that
 * every Field is resolved against and sizes the pending values to match. Write only fills pending
 * slots between BeginAdd or BeginEdit and Commit, and Commit passes them all to the engine at
 * once. Engine-touching calls go through alive(), so a cursor whose data died is closed for good.
 */
#include "store/cursor.h"

#include "store/database.h"
#include "support/gbk.h"
#include "support/text_rules.h"
#include "support/utf8.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace store {
namespace {

// Table names are kept to 1023 bytes, cut at a character boundary.
constexpr std::size_t kMaxTableNameBytes = 1023;

// Walks whole characters, an undecodable byte counting as one, and stops before a character would
// pass the limit: 1022 bytes followed by a 3-byte character gives 1022, since 1022 + 3 > 1023.
std::string truncatedName(std::string_view name) {
    std::size_t end = 0;
    while (end < name.size()) {
        const auto decoded = support::decodeUtf8(name, end);
        const std::size_t length = decoded ? decoded->length : 1;
        if (end + length > kMaxTableNameBytes) break;
        end += length;
    }
    return std::string(name.substr(0, end));
}

} // namespace

Cursor::~Cursor() {
    Close();
}

bool Cursor::Open(std::string_view tableName, const Database& database) {
    // An empty name or a closed database returns false before Close, so the cursor stays on
    // whatever table it had.
    if (tableName.empty() || !database.IsOpen()) return false;
    Close();
    tableName_ = truncatedName(tableName);
    // A name that is not GBK text is never passed to the engine; table_, just reset by Close,
    // stays empty and the open fails.
    if (support::isGbkText(tableName_)) table_ = database.engine()->openTable(tableName_, columns_);
    if (!table_) {
        Close();
        return false;
    }
    state_ = State::Browsing;
    // One slot per column, so writeSlot can index by columnIndex without a bounds check.
    pending_.assign(columns_.names.size(), PendingValue{});
    return true;
}

bool Cursor::Close() {
    table_.reset();
    tableName_.clear();
    columns_ = {};
    state_ = State::Closed;
    pending_.clear();
    return true;
}

bool Cursor::IsOpen() const {
    return state_ != State::Closed && table_ && table_->alive();
}

Cursor::State Cursor::CurrentState() const {
    return IsOpen() ? state_ : State::Closed;
}

bool Cursor::First() {
    return GoTo(1);
}

// A zero count neither moves nor succeeds. The sum is taken in 64 bits and clamped, so a position
// near INT_MAX plus a large count cannot overflow.
bool Cursor::Skip(int count) {
    if (count == 0) return false;
    const long long target = static_cast<long long>(Position()) + count;
    if (target > std::numeric_limits<int>::max()) return GoTo(std::numeric_limits<int>::max());
    if (target < std::numeric_limits<int>::min()) return GoTo(std::numeric_limits<int>::min());
    return GoTo(static_cast<int>(target));
}

bool Cursor::GoTo(int recordNumber) {
    if (!alive()) return false;
    table_->goTo(recordNumber);
    // False when the engine ends up off every record, as after moving before the first or past the
    // last.
    return table_->onRecord();
}

int Cursor::Position() const {
    return IsOpen() ? table_->position() : 0;
}

int Cursor::RecordCount() const {
    return IsOpen() ? table_->recordCount() : 0;
}

bool Cursor::BeginAdd() {
    if (!alive()) return false;
    // Values collected under an earlier BeginAdd or BeginEdit are dropped.
    pending_.assign(columns_.names.size(), PendingValue{});
    state_ = State::Adding;
    return true;
}

bool Cursor::BeginEdit() {
    if (!alive() || !table_->onRecord()) return false;
    pending_.assign(columns_.names.size(), PendingValue{});
    state_ = State::Editing;
    return true;
}

bool Cursor::Write(const Field& field, std::string_view text) {
    // The slot is still cleared, so an earlier write of the same field in this round is undone.
    if (text.empty()) {
        writeSlot(field, PendingValue{});
        return false;
    }
    return writeSlot(field, std::string(text));
}

bool writeTextOrNothing(Cursor& table, const Field& field, const std::string& text) {
    return text.empty() || table.Write(field, text);
}

bool Cursor::Write(const Field& field, const Bytes& bytes) {
    if (bytes.empty()) {
        writeSlot(field, PendingValue{});
        return false;
    }
    return writeSlot(field, bytes);
}

bool Cursor::Commit() {
    if (!alive() || (state_ != State::Adding && state_ != State::Editing) ||
        !table_->commit(state_ == State::Adding, pending_))
        return false;
    // Only a successful commit returns to browsing; on failure state_ and pending_ are untouched.
    state_ = State::Browsing;
    return true;
}

bool Cursor::Delete() {
    return alive() && table_->deleteCurrent();
}

std::string Cursor::ReadText(const Field& field, bool* success) {
    std::string text;
    const bool read = ReadText(field, text);
    if (success) *success = read;
    return text;
}

bool Cursor::ReadText(const Field& field, std::string& text) {
    const FieldRead read{columnIndex(field), true};
    FieldValue value;
    const bool done = ReadFields({&read, 1}, {&value, 1});
    text.assign(value.text);
    return done;
}

std::int64_t Cursor::ReadInt(const Field& field, bool* success) {
    const FieldRead read{columnIndex(field), false};
    FieldValue value;
    const bool done = ReadFields({&read, 1}, {&value, 1});
    if (success) *success = done;
    return value.number;
}

bool Cursor::ReadFields(std::span<const FieldRead> reads, std::span<FieldValue> values) {
    // Output values are reset so a closed cursor yields empty texts and zeros.
    if (state_ == State::Closed || !table_) {
        std::ranges::fill(values, FieldValue{});
        return false;
    }
    if (table_->readFields(reads, values)) return true;
    // Called only for its side effect of closing the cursor.
    alive(); // a cursor whose data was closed under it reads as closed from now on
    return false;
}

bool Cursor::FindFirst(Where where) {
    if (!alive()) return false;
    bool found = false;
    // The local copy keeps the engine alive while the callback runs.
    const std::shared_ptr<TableEngine> table = table_;
    table->walk(lookupFor(where), [&] {
        found = true;
        // Returning false ends the walk at the first match.
        return false;
    });
    if (!found && IsOpen()) table_->placeAfterLast();
    return found;
}

void Cursor::ForEachWhere(Where where, const std::function<void()>& visit) {
    if (!alive()) return;
    const std::shared_ptr<TableEngine> table = table_;
    table->walk(lookupFor(where), [&] {
        visit();
        // A visit that closed the cursor stops the walk.
        return IsOpen();
    });
}

bool Cursor::DeleteWhere(Where where) {
    if (!alive()) return false;
    const std::shared_ptr<TableEngine> table = table_;
    return table->deleteWhere(lookupFor(where));
}

bool Cursor::alive() {
    if (IsOpen()) return true;
    Close();
    return false;
}

int Cursor::columnIndex(const Field& field) const {
    const int count = static_cast<int>(columns_.names.size());
    if (field.byNumber_)
        return field.number_ >= 1 && field.number_ <= count ? field.number_ - 1 : -1;
    if (field.name_.empty()) return -1;
    for (int column = 0; column < count; ++column)
        if (support::equalsIgnoringAsciiCase(columns_.names[column], field.name_)) return column;
    return -1;
}

bool Cursor::writeSlot(const Field& field, PendingValue value) {
    if (!alive()) return false;
    const int column = columnIndex(field);
    // An unknown field stores nothing and reports false.
    if (column < 0) return false;
    pending_[static_cast<std::size_t>(column)] = std::move(value);
    return true;
}

Lookup Cursor::lookupFor(Where where) const {
    std::vector<ColumnCondition> conditions;
    for (const FieldEquals& condition : where)
        conditions.push_back({columnIndex(condition.field), condition.value});
    return Lookup(std::move(conditions), columns_.names, columns_.affinities);
}

} // namespace store
