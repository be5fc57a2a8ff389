#pragma once

#include <string>
#include <vector>

namespace store {

class Database;

// The version of the file this program writes: the tables it adds beside the six it shares with
// other programs, counted in the file's user_version.
inline constexpr int kSchemaVersion = 8;

enum class SchemaUpgrade {
    UpToDate, // nothing to do
    Upgraded, // the missing tables were added and the version written, in one transaction
    Newer,    // written by a newer program: left untouched
    Failed,   // could not be read or written: left as it was
};

// Brings the open file or server to this program's version. Never alters or drops one of the
// six tables other programs share, and writes nothing to data already at the version.
SchemaUpgrade bringSchemaUpToDate(Database& database);

// What version `version` added, as SQL for a file: it brings a file from that version to the next.
const char* schemaStep(int version);
// The same for a server, one statement an entry, from the first version veltrano-db made.
inline constexpr int kFirstServerVersion = 3;
const std::vector<const char*>& serverSchemaStep(int version);

// The SQL that makes an empty file of the version as this program writes it: the six tables and
// the indexes their lookups need, then what each version added. A file of that version holds
// exactly these tables and indexes; nothing for a version this program does not know.
std::string schemaScript(int version);

} // namespace store
