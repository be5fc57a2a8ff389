/*
 * Judges a database file before this program uses it. The file is opened read-only with the
 * engine's defensive settings, and its user_version picks the script this program would have run
 * to reach that version. The script builds a reference schema in an in-memory database, and the
 * two schemas are compared entry by entry, reporting only the first difference. The checks run in
 * a fixed order: triggers and views, then virtual tables, then tables the file adds or lacks, then
 * each table's columns and definition, then indexes. The same guarded opening serves a count of
 * the users allowed to set users.
 */
#include "store/schema_check.h"

#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "support/path_text.h"

#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace store {
namespace {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;
using Kind = SchemaMismatch::Kind;

// An empty handle with the same deleter type, so every failure path returns one type and nothing
// gets closed.
Handle none() {
    return Handle(nullptr, &sqlite3_close_v2);
}

// A file to be judged may carry triggers, views and functions meant to run in whatever opens it:
// read-only, none of them runs, and nothing declared in its schema is trusted.
Handle openGuarded(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code overload does not throw, so a missing path or a directory simply yields an
    // empty handle.
    if (!std::filesystem::is_regular_file(file, error)) return none();
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(support::pathText(file).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle takes ownership before the result is checked because the engine may allocate a
    // connection even when opening fails, and that connection still has to be closed.
    Handle handle(raw, &sqlite3_close_v2);
    if (opened != SQLITE_OK) return none();
    constexpr std::pair<int, int> kSettings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    };
    for (const auto& [setting, wanted] : kSettings) {
        // Each setting is written and read back through the last argument. Starting at -1 makes a
        // setting that was never reported fail the comparison.
        int now = -1;
        // An engine that cannot promise the setting does not get to read the file.
        if (sqlite3_db_config(raw, setting, wanted, &now) != SQLITE_OK || now != wanted)
            return none();
    }
    // query_only refuses writes in this connection on top of the read-only open.
    if (sqlite3_exec(raw, "PRAGMA trusted_schema = OFF; PRAGMA query_only = ON", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return none();
    return handle;
}

// The rows of a query as texts, a NULL as nothing; nothing when the engine refuses it.
using Row = std::vector<std::optional<std::string>>;
// Each cell comes back as a copied text, and a NULL cell comes back as nothing. Only the first
// statement in sql is compiled. Any step that ends in something other than SQLITE_DONE throws away
// the rows read so far.
std::optional<std::vector<Row>> rowsOf(sqlite3* handle, const char* sql,
                                       const std::string& parameter = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(statement,
                                                                           &sqlite3_finalize);
    // Only placeholder 1 is ever bound. SQLITE_TRANSIENT makes the engine take its own copy of the
    // text.
    if (sqlite3_bind_parameter_count(statement) > 0)
        sqlite3_bind_text(statement, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<Row> rows;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.push_back(text ? std::optional<std::string>(text) : std::nullopt);
        }
    }
    if (stepped != SQLITE_DONE) return std::nullopt;
    return rows;
}

// Names differ from the engine's point of view only beyond ASCII letter case.
std::string folded(std::string_view text) {
    // Only ASCII letters are lowered, and bytes of multibyte characters pass unchanged. For
    // example, "结账记录_Index" becomes "结账记录_index".
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool isWordByte(char c) {
    // Every byte of 0x80 or above counts as a word byte. A UTF-8 name such as 结账记录_单号 therefore
    // stays one token together with its ASCII letters and digits.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || c == '_' || c == '$' || (c >= '0' && c <= '9') ||
           (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A definition as the engine reads it: words and quoted names folded to one form, literals as
// written, spacing and comments gone.
std::vector<std::string> tokensOf(std::string_view sql) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    // Starts at the opening quote and collects up to the closing one. A doubled close character
    // adds one copy of it, except for ']', which has no such escape. An unterminated quote runs to
    // the end of the text.
    const auto quoted = [&](char close) {
        std::string text;
        for (++at; at < sql.size(); ++at) {
            if (sql[at] != close) {
                text += sql[at];
            } else if (at + 1 < sql.size() && sql[at + 1] == close && close != ']') {
                text += sql[++at];
            } else {
                ++at;
                break;
            }
        }
        return text;
    };
    while (at < sql.size()) {
        const char c = sql[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++at;
        } else if (sql.substr(at, 2) == "--") {
            // With no newline, find gives npos and the comment runs to the end. Otherwise at stops
            // on the newline, which the next pass skips as spacing.
            at = std::min(sql.find('\n', at), sql.size());
        } else if (sql.substr(at, 2) == "/*") {
            const std::size_t end = sql.find("*/", at + 2);
            at = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '\'') {
            // A literal keeps a leading quote and its case, so the literal 'ABC' becomes "'ABC"
            // and never equals the quoted name "abc".
            tokens.push_back("'" + quoted('\''));
        } else if (c == '"' || c == '`') {
            // Double quotes, backticks and brackets all fold to the bare word, so "Name", `name`,
            // [NAME] and name give the same token.
            tokens.push_back(folded(quoted(c)));
        } else if (c == '[') {
            tokens.push_back(folded(quoted(']')));
        } else if (isWordByte(c)) {
            const std::size_t start = at;
            while (at < sql.size() && isWordByte(sql[at]))
                ++at;
            tokens.push_back(folded(sql.substr(start, at - start)));
        } else {
            // Any other byte, such as '(' or ',', becomes a token of its own.
            tokens.emplace_back(1, c);
            ++at;
        }
    }
    return tokens;
}

struct Entry {
    std::string type;
    std::string name;
    std::string table;
    // Left empty when sqlite_master has NULL sql, as it does for the engine's own key indexes.
    std::optional<std::string> sql;
};

std::optional<std::vector<Entry>> entriesOf(sqlite3* handle) {
    const auto rows = rowsOf(handle, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    if (!rows) return std::nullopt;
    std::vector<Entry> entries;
    for (const Row& row : *rows) {
        // A NULL type, name or table name fails the whole read instead of skipping that row.
        if (!row[0] || !row[1] || !row[2]) return std::nullopt;
        entries.push_back({*row[0], *row[1], *row[2], row[3]});
    }
    return entries;
}

const Entry* find(const std::vector<Entry>& entries, std::string_view type, std::string_view name) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        // The type has to match exactly, while the name is compared after folding. The first match
        // wins.
        return entry.type == type && folded(entry.name) == folded(name);
    });
    return found == entries.end() ? nullptr : &*found;
}

bool isVirtual(const Entry& entry) {
    const std::vector<std::string> head = tokensOf(entry.sql.value_or(""));
    // For example, "create VIRTUAL Table t" gives the tokens create, virtual, table, t.
    return head.size() > 1 && head[0] == "create" && head[1] == "virtual";
}

// The engine keeps its statistics for the query planner in tables of its own; they hold no code.
bool isStatistics(const Entry& entry) {
    const std::string name = folded(entry.name);
    return name == "sqlite_stat1" || name == "sqlite_stat4";
}

// name, type, not null, default, primary key, hidden
using Column = Row;

std::optional<std::vector<Column>> columnsOf(sqlite3* handle, const std::string& table) {
    // The xinfo form also lists hidden columns. The type is upper-cased so that "integer" and
    // "INTEGER" agree.
    auto columns = rowsOf(handle,
                          "SELECT name, upper(type), \"notnull\", dflt_value, pk, hidden "
                          "FROM pragma_table_xinfo(?)",
                          table);
    if (columns)
        for (Column& column : *columns)
            column[0] = folded(column[0].value_or(""));
    return columns;
}

bool hasColumn(const std::vector<Column>& columns, const std::optional<std::string>& name) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const Column& column) { return column[0] == name; });
}

// The first column that differs, named as the file has it where the file has it.
std::optional<SchemaMismatch> columnMismatch(const std::string& table,
                                             const std::vector<Column>& mine,
                                             const std::vector<Column>& own) {
    // Columns are compared by position. For example, a file with (a, c, b) against a reference
    // with (a, b, c) reaches i = 1 and finds c and b present on both sides, so it reports
    // ChangedColumn c.
    for (std::size_t i = 0; i < std::max(mine.size(), own.size()); ++i) {
        if (i < mine.size() && i < own.size() && mine[i] == own[i]) continue;
        // A file column missing from the reference is reported before a reference column missing
        // from the file.
        if (i < mine.size() && !hasColumn(own, mine[i][0]))
            return SchemaMismatch{Kind::UnknownColumn, table, mine[i][0].value_or("")};
        if (i < own.size() && !hasColumn(mine, own[i][0]))
            return SchemaMismatch{Kind::MissingColumn, table, own[i][0].value_or("")};
        return SchemaMismatch{Kind::ChangedColumn, table,
                              (i < mine.size() ? mine[i] : own[i])[0].value_or("")};
    }
    return std::nullopt;
}

bool sameDefinition(const Entry& mine, const Entry& own) {
    // Comparing token lists ignores spacing, comments, quoting and ASCII case. Two NULL
    // definitions give two empty lists and so agree.
    return folded(mine.table) == folded(own.table) &&
           tokensOf(mine.sql.value_or("")) == tokensOf(own.sql.value_or(""));
}

std::optional<SchemaMismatch> compare(sqlite3* file, sqlite3* reference) {
    const auto mine = entriesOf(file);
    const auto own = entriesOf(reference);
    // A default SchemaMismatch is Unreadable.
    if (!mine || !own) return SchemaMismatch{};
    // What could run in this program's connection is named before anything else.
    for (const auto& [type, kind] : {std::pair{"trigger", Kind::Trigger}, {"view", Kind::View}})
        for (const Entry& entry : *mine)
            if (entry.type == type) return SchemaMismatch{kind, entry.name, {}};
    // Virtual tables are looked for before any table is matched by name.
    for (const Entry& entry : *mine)
        if (entry.type == "table" && isVirtual(entry))
            return SchemaMismatch{Kind::VirtualTable, entry.name, {}};
    // The planner's statistics tables are allowed in the file even though the reference never has
    // them.
    for (const Entry& entry : *mine)
        if (entry.type == "table" && !isStatistics(entry) && !find(*own, "table", entry.name))
            return SchemaMismatch{Kind::UnknownTable, entry.name, {}};
    for (const Entry& entry : *own)
        if (entry.type == "table" && !find(*mine, "table", entry.name))
            return SchemaMismatch{Kind::MissingTable, entry.name, {}};
    for (const Entry& ownTable : *own) {
        if (ownTable.type != "table") continue;
        // The missing-table check above guarantees that every reference table is in the file, so
        // this find cannot come back null.
        const Entry& table = *find(*mine, "table", ownTable.name);
        const auto columns = columnsOf(file, table.name);
        const auto ownColumns = columnsOf(reference, ownTable.name);
        if (!columns || !ownColumns) return SchemaMismatch{};
        // Columns are checked before the whole definition, so a difference inside a column is
        // reported under that column's name rather than as ChangedTable.
        if (auto mismatch = columnMismatch(table.name, *columns, *ownColumns)) return mismatch;
        if (!sameDefinition(table, ownTable))
            return SchemaMismatch{Kind::ChangedTable, table.name, {}};
    }
    // The engine's own indexes for a key follow from the table's definition, compared above.
    for (const Entry& entry : *mine)
        if (entry.type == "index" && !find(*own, "index", entry.name))
            return SchemaMismatch{Kind::UnknownIndex, entry.name, {}};
    for (const Entry& ownIndex : *own) {
        if (ownIndex.type != "index") continue;
        // The index is looked up under the reference's name and reported under the file's
        // spelling.
        const Entry* index = find(*mine, "index", ownIndex.name);
        if (!index) return SchemaMismatch{Kind::MissingIndex, ownIndex.name, {}};
        if (!sameDefinition(*index, ownIndex))
            return SchemaMismatch{Kind::ChangedIndex, index->name, {}};
    }
    return std::nullopt;
}

} // namespace

std::optional<SchemaMismatch> schemaMismatchOf(const std::filesystem::path& file) {
    const Handle handle = openGuarded(file);
    if (!handle) return SchemaMismatch{};
    const auto version = rowsOf(handle.get(), "PRAGMA user_version");
    if (!version || version->size() != 1 || !(*version)[0][0]) return SchemaMismatch{};
    // schemaScript gives the six shared tables plus one step for each version below the file's own
    // version.
    const std::string script = schemaScript(std::stoi(*(*version)[0][0]));
    if (script.empty()) return SchemaMismatch{}; // a newer program's, or no version at all

    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const Handle reference(raw, &sqlite3_close_v2);
    // A script the engine refuses counts as Unreadable, just as a failed in-memory open does.
    if (opened != SQLITE_OK ||
        sqlite3_exec(raw, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return SchemaMismatch{};
    // The file goes first, so reported names take the file's spelling wherever the file has the
    // object.
    return compare(handle.get(), reference.get());
}

std::optional<std::int64_t> usersWhoSetUsers(const std::filesystem::path& file) {
    const Handle handle = openGuarded(file);
    if (!handle) return std::nullopt;
    // The table and column names come from schema.h and are wrapped in double quotes as SQL
    // identifiers.
    const std::string sql = std::string("SELECT COUNT(*) FROM \"") + schema::users::kTable +
                            "\" WHERE \"" + schema::users::kSetUsers + "\" = 1";
    // A file without the users table fails at prepare, and rowsOf then gives nothing.
    const auto rows = rowsOf(handle.get(), sql.c_str());
    if (!rows || rows->size() != 1 || !(*rows)[0][0]) return std::nullopt;
    // COUNT(*) always yields one row of decimal text, so it can be converted directly.
    return std::stoll(*(*rows)[0][0]);
}

} // namespace store
