/*
 * Answers the benchmark's questions about orders, payments and day closes with one SQL statement
 * each, run either on a SQLite file or on a PostgreSQL server through libpq, whichever constructor
 * was used. Every public question goes through integer or text, which both go through firstRow.
 * firstRow binds the values in order, reads the first row as texts and then drops the statement,
 * so no reader stays open between two questions. On the server the same SQL text is sent after its
 * "?" marks become numbered parameters, with long long values sent as decimal text.
 */
#include "stored_orders.h"

#include "store/database_setting.h"
#include "store/pg_connection.h"

#include <cstdio>
#include <stdexcept>

namespace bench {
namespace {

// "?" to libpq's $1, $2, …: the statements here hold no "?" of their own.
std::string numberedParameters(const std::string& sql) {
    // Each "?" becomes the next number, so "单号 >= ? AND 单号 < ?" turns into "单号 >= $1 AND 单号 < $2";
    // every other character is copied as it is.
    std::string text;
    int parameter = 0;
    for (const char c : sql)
        text += c == '?' ? "$" + std::to_string(++parameter) : std::string(1, c);
    return text;
}

} // namespace

// Only file_ is set, so firstRow takes its SQLite branch.
StoredOrders::StoredOrders(const std::filesystem::path& database)
    : file_(std::make_unique<SqliteFile>(database)) {}

// Only server_ is set; a server that cannot be reached throws here rather than at the first
// question.
StoredOrders::StoredOrders(const store::DatabaseSetting& server)
    : server_(std::make_unique<store::PgConnection>(server.connectionString())) {
    if (!server_->connected())
        throw std::runtime_error("cannot reach " + server.describe() + ": " + server_->failure());
}

StoredOrders::~StoredOrders() = default;

long long StoredOrders::count() {
    return integer("SELECT COUNT(*) FROM 流水");
}

long long StoredOrders::openCount() {
    return integer("SELECT COUNT(*) FROM 流水 WHERE 状态 = 0");
}

long long StoredOrders::countInMonth(int year, int month) {
    char prefix[16];
    // For December 2025 this gives "202512%", a LIKE pattern for order numbers that begin with the
    // year and month; "%%" writes the single "%".
    std::snprintf(prefix, sizeof prefix, "%04d%02d%%", year, month);
    return countWhere("单号 LIKE ?", prefix);
}

long long StoredOrders::lineCount(const std::string& number) {
    return integer("SELECT COUNT(*) FROM 明细 WHERE 单号 = ?", {number});
}

bool StoredOrders::exists(const std::string& number) {
    return countWhere("单号 = ?", number) > 0;
}

bool StoredOrders::settled(const std::string& number) {
    const auto row = firstRow(1, "SELECT 状态 FROM 流水 WHERE 单号 = ?", {number});
    // A missing row or a NULL 状态 counts as not settled, and any nonzero status counts as settled.
    return !row.empty() && !row[0].empty() && std::stoll(row[0]) != 0;
}

std::string StoredOrders::tableOf(const std::string& number) {
    return text("SELECT 台号 FROM 流水 WHERE 单号 = ?", {number});
}

long long StoredOrders::paymentCount(const std::string& number) {
    return integer("SELECT COUNT(*) FROM 付款记录 WHERE 单号 = ?", {number});
}

long long StoredOrders::amount(const std::string& number) {
    return integer("SELECT 金额 FROM 流水 WHERE 单号 = ?", {number});
}

std::string StoredOrders::latestNumber() {
    return text("SELECT MAX(单号) FROM 流水");
}

// The server's tables keep SQLite's row id as a column of that name (data/postgres.sql), so
// "table order" reads the same on both.
std::string StoredOrders::numberAt(long long place) {
    // The offset is bound as a long long, which goes to the server as decimal text.
    return text("SELECT 单号 FROM 流水 ORDER BY rowid LIMIT 1 OFFSET ?", {place});
}

StoredOrders::Settled StoredOrders::settledBetween(const std::string& from,
                                                   const std::string& until) {
    // The join on 流水 leaves out a settlement whose order is open again (状态 0). The period excludes
    // `from` and includes `until`, and COALESCE makes an empty period give 0 rather than NULL.
    const auto row = firstRow(2,
                              "SELECT COUNT(*), COALESCE(SUM(s.应收), 0) FROM 结账记录 s "
                              "JOIN 流水 o ON o.单号 = s.单号 "
                              "WHERE s.结账时间 > ? AND s.结账时间 <= ? AND o.状态 <> 0",
                              {from, until});
    // No row gives both figures as 0.
    return row.size() == 2 ? Settled{std::stoll(row[0]), std::stoll(row[1])} : Settled{};
}

StoredOrders::Settled StoredOrders::settledInNumbers(const std::string& from,
                                                     const std::string& past) {
    // The range is half-open on 单号 compared as text, and the total is the order's 金额 rather than a
    // settlement's 应收.
    const auto row = firstRow(2,
                              "SELECT COUNT(*), COALESCE(SUM(金额), 0) FROM 流水 "
                              "WHERE 单号 >= ? AND 单号 < ? AND 状态 <> 0",
                              {from, past});
    return row.size() == 2 ? Settled{std::stoll(row[0]), std::stoll(row[1])} : Settled{};
}

long long StoredOrders::closeCount() {
    return integer("SELECT COUNT(*) FROM 日结");
}

long long StoredOrders::lastCloseNumber() {
    // COALESCE gives 0 before any close.
    return integer("SELECT COALESCE(MAX(序号), 0) FROM 日结");
}

std::string StoredOrders::lastCloseEnd() {
    // The close with the highest 序号; with no close there is no row, and text returns "".
    return text("SELECT 结束 FROM 日结 ORDER BY 序号 DESC LIMIT 1");
}

long long StoredOrders::billsOnCloses() {
    return integer("SELECT COALESCE(SUM(单数), 0) FROM 日结");
}

// The condition is pasted into the statement's text; only the value is bound.
long long StoredOrders::countWhere(const std::string& condition, const std::string& value) {
    return integer("SELECT COUNT(*) FROM 流水 WHERE " + condition, {value});
}

std::vector<std::string> StoredOrders::firstRow(int columns, const std::string& sql,
                                                std::initializer_list<Value> values) {
    std::vector<std::string> row;
    // SQLite branch: values are bound by position from 1, a long long as an integer and a string
    // as text.
    if (file_) {
        Statement query = file_->prepare(sql);
        int parameter = 0;
        for (const Value& value : values) {
            ++parameter;
            if (const auto* number = std::get_if<long long>(&value))
                query.bind(parameter, *number);
            else
                query.bind(parameter, std::get<std::string>(value));
        }
        // A statement that yields no row gives an empty vector.
        if (!query.step()) return row;
        for (int column = 0; column < columns; ++column)
            row.push_back(query.text(column));
        return row;
    }
    // Server branch: every value is sent as text.
    std::vector<store::PgConnection::Value> texts;
    for (const Value& value : values) {
        if (const auto* number = std::get_if<long long>(&value))
            texts.emplace_back(std::to_string(*number));
        else
            texts.emplace_back(std::get<std::string>(value));
    }
    const auto rows = server_->run(numberedParameters(sql), texts);
    // The message quotes the statement with its "?" marks, as the caller wrote it, and the
    // server's reason.
    if (!rows)
        throw std::runtime_error("the server refused \"" + sql + "\": " + server_->failure());
    if (rows->empty()) return row;
    for (int column = 0; column < columns; ++column) {
        // at() throws when the row has fewer columns than asked for.
        const auto& value = rows->front().at(static_cast<std::size_t>(column));
        // A NULL comes back as "", as on the SQLite side.
        row.push_back(value.value_or(std::string()));
    }
    return row;
}

long long StoredOrders::integer(const std::string& sql, std::initializer_list<Value> values) {
    const auto row = firstRow(1, sql, values);
    // No row or a NULL gives 0; any other text goes through std::stoll, which throws on text that
    // is not a number.
    return row.empty() || row[0].empty() ? 0 : std::stoll(row[0]);
}

std::string StoredOrders::text(const std::string& sql, std::initializer_list<Value> values) {
    const auto row = firstRow(1, sql, values);
    return row.empty() ? std::string() : row[0];
}

} // namespace bench
