#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace store {

// The first thing found that keeps a database file from being one this program wrote at the
// version the file gives.
struct SchemaMismatch {
    enum class Kind {
        Unreadable,    // the engine cannot read the file's schema, or its version is unknown
        Trigger,       // code the engine would run on a write
        View,          // a query stored in the file
        VirtualTable,  // a table whose rows come from a module instead of the file
        UnknownTable,  // a table this program never makes
        MissingTable,  // a table the version has
        UnknownColumn, // a column the table does not have here
        MissingColumn, // a column the table has here
        ChangedColumn, // same name, another type, place, default or constraint
        ChangedTable,  // the columns agree, the rest of the definition does not
        UnknownIndex,
        MissingIndex,
        ChangedIndex,
    };
    Kind kind = Kind::Unreadable;
    // The trigger, view, table or index.
    std::string object;
    // For a column: its name.
    std::string column;

    bool operator==(const SchemaMismatch&) const = default;
};

// Compares the file's schema with the one this program makes for the file's version (tables,
// their columns in order, indexes, and nothing else), reading the file read-only with the
// engine's defensive settings: nothing stored in the file runs meanwhile. Nothing when they agree.
// Two definitions agree when they differ only in spacing, comments, quoting or letter case.
std::optional<SchemaMismatch> schemaMismatchOf(const std::filesystem::path& file);

// The users that may set users, read the same guarded way; nothing when the file or the table
// cannot be read.
std::optional<std::int64_t> usersWhoSetUsers(const std::filesystem::path& file);

} // namespace store
