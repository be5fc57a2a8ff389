/*
 * Builds the text a trail entry is hashed over, takes its SHA-256, checks a stored hash against it
 * and appends entries. hashOf and hashMatches share hashedText, so an entry hashed when written
 * and checked later are hashed over the same bytes. append reads the last row's sequence and hash
 * before hashing, so each new entry links to the one before it.
 */
#include "trail/trail.h"

#include "store/query.h"
#include "store/schema.h"
#include "support/length_fields.h"
#include "support/sha256.h"

#include <charconv>
#include <iterator>

namespace trail {
namespace {

namespace entries = store::schema::trail;

// Marks the form of the hashed text, so that a later form can never be mistaken for this one.
constexpr char kForm[] = "veltrano-trail-1";

void addField(std::string& text, std::string_view field) {
    support::appendLengthField(text, field);
    text += '\n';
}

void addNumber(std::string& text, std::int64_t number) {
    // 24 bytes hold any int64 in decimal, which takes at most 20 characters with its sign, so
    // to_chars cannot run out of room here.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    addField(text, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// The text an entry's hash is taken of: every field with its length, after the form's mark and
// the previous entry's hash.
void hashedText(std::string& text, const EntryView& entry) {
    // The text is cleared first because hashMatches passes a scratch string that still holds the
    // previous entry's text. The fields go in a fixed order that differs from the struct's;
    // changing that order changes every hash, and stored chains would no longer match.
    text.clear();
    addField(text, kForm);
    addField(text, entry.previous);
    addNumber(text, entry.sequence);
    addField(text, entry.moment);
    addField(text, entry.who);
    addField(text, entry.number);
    addField(text, entry.kind);
    addNumber(text, entry.amount);
    addField(text, entry.reason);
    addField(text, entry.detail);
}

} // namespace

std::string hashOf(const Entry& entry) {
    std::string text;
    // The view points into entry's own strings, which outlive the hashing below.
    hashedText(text, {entry.sequence, entry.moment, entry.who, entry.number, entry.kind,
                      entry.amount, entry.reason, entry.detail, entry.previous});
    return support::sha256Hex(text);
}

bool hashMatches(std::string& scratch, const EntryView& entry, std::string_view hash) {
    hashedText(scratch, entry);
    const auto digest = support::sha256Digest(scratch);
    // A failed digest, or a hash of the wrong length (64 hex digits for SHA-256's 32 bytes), never
    // matches.
    if (!digest || hash.size() != 2 * digest->size()) return false;
    constexpr char kDigits[] = "0123456789abcdef";
    // Each byte is compared as two lowercase hex digits, high nibble first, so a hash written in
    // capitals does not match.
    for (std::size_t i = 0; i < digest->size(); ++i)
        if (hash[2 * i] != kDigits[(*digest)[i] >> 4] ||
            hash[2 * i + 1] != kDigits[(*digest)[i] & 15])
            return false;
    return true;
}

std::optional<std::int64_t> lastSequence(store::Database& database) {
    store::Query last(database, "SELECT MAX(序号) FROM 变更轨迹");
    if (!last.next()) return std::nullopt;
    // MAX over an empty table yields NULL, which is reported as 0.
    return last.isNull(0) ? 0 : last.integer(0);
}

std::optional<std::int64_t> append(store::Database& database, Entry& entry) {
    // Defaults for an empty trail: the first entry is number 1 and links to an empty previous
    // hash.
    entry.sequence = 1;
    entry.previous.clear();
    {
        store::Query last(database, "SELECT 序号, 哈希 FROM 变更轨迹 ORDER BY 序号 DESC LIMIT 1");
        if (last.next()) {
            entry.sequence = last.integer(0) + 1;
            entry.previous = last.text(1);
        }
    }
    // The hash is taken only after sequence and previous are filled in, since both are part of the
    // hashed text.
    entry.hash = hashOf(entry);
    if (entry.hash.empty()) return std::nullopt;
    store::Query insert(database, std::string("INSERT INTO ") + entries::kTable +
                                      " (序号, 时间, 操作员, 单号, 类别, 金额, 原因, 内容, 前哈希, "
                                      "哈希) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(entry.sequence)
        .bind(entry.moment)
        .bind(entry.who)
        .bind(entry.number)
        .bind(entry.kind)
        .bind(entry.amount)
        .bind(entry.reason)
        .bind(entry.detail)
        .bind(entry.previous)
        .bind(entry.hash);
    // On failure entry still holds the sequence, previous hash and hash that were worked out.
    if (!insert.change()) return std::nullopt;
    return entry.sequence;
}

} // namespace trail
