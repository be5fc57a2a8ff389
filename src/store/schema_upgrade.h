#pragma once

namespace store {

class SqliteDB;

// The version of the file this program writes: the tables it adds beside the six it shares with
// other programs, counted in the file's user_version.
inline constexpr int kSchemaVersion = 4;

enum class SchemaUpgrade {
    UpToDate, // nothing to do
    Upgraded, // the missing tables were added and the version written, in one transaction
    Newer,    // written by a newer program: left untouched
    Failed,   // could not be read or written: left as it was
};

// Brings the open file or server to this program's version. Never alters or drops one of the
// six tables other programs share, and writes nothing to data already at the version.
SchemaUpgrade bringSchemaUpToDate(SqliteDB& database);

} // namespace store
