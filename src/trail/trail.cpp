#include "trail/trail.h"

#include "store/query.h"
#include "store/schema.h"
#include "support/sha256.h"

namespace trail {
namespace {

namespace entries = store::schema::trail;

// Marks the form of the hashed text, so that a later form can never be mistaken for this one.
constexpr char kForm[] = "veltrano-trail-1";

void addField(std::string& text, std::string_view field) {
    text += std::to_string(field.size());
    text += ':';
    text += field;
    text += '\n';
}

} // namespace

std::string hashOf(const Entry& entry) {
    std::string text;
    addField(text, kForm);
    addField(text, entry.previous);
    addField(text, std::to_string(entry.sequence));
    addField(text, entry.moment);
    addField(text, entry.who);
    addField(text, entry.number);
    addField(text, entry.kind);
    addField(text, std::to_string(entry.amount));
    addField(text, entry.reason);
    addField(text, entry.detail);
    return support::sha256Hex(text);
}

std::optional<std::int64_t> lastSequence(store::Database& database) {
    store::Query last(database, "SELECT MAX(序号) FROM 变更轨迹");
    if (!last.next()) return std::nullopt;
    return last.isNull(0) ? 0 : last.integer(0);
}

std::optional<std::int64_t> append(store::Database& database, Entry& entry) {
    entry.sequence = 1;
    entry.previous.clear();
    {
        store::Query last(database, "SELECT 序号, 哈希 FROM 变更轨迹 ORDER BY 序号 DESC LIMIT 1");
        if (last.next()) {
            entry.sequence = last.integer(0) + 1;
            entry.previous = last.text(1);
        }
    }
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
    if (!insert.change()) return std::nullopt;
    return entry.sequence;
}

} // namespace trail
