#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace store {

// Which engine holds the data: cysj.db beside the program, or a PostgreSQL server that several
// counters share.
enum class Engine { Sqlite, Postgres };

struct DatabaseSetting {
    Engine engine = Engine::Sqlite;
    std::string host; // a name, an address, or the folder of a Unix socket
    int port = 5432;
    std::string database = "veltrano";
    std::string user;
    std::string password; // empty: the user's ~/.pgpass, or none

    // The libpq connection string, each value quoted as libpq reads it.
    std::string connectionString() const;
    // "PostgreSQL veltrano@192.168.1.10:5432", for messages: never the password.
    std::string describe() const;
    // Whether the data is on a server that several counters share, not in a file of this one.
    bool onServer() const { return engine == Engine::Postgres; }
    // The data as staff are told of it: the server as describe() gives it, or the file's path.
    std::string dataName(const std::string& filePath) const {
        return onServer() ? describe() : filePath;
    }
};

struct ReadSetting {
    std::optional<DatabaseSetting> setting;
    // Why the file could not be used: its line and what is wrong, or what to do about it.
    std::string failure;
};

// The setting of the configuration file, an INI file whose [database] section names the
// server:
//
//     [database]
//     engine = postgresql
//     host = 192.168.1.10
//     port = 5432
//     database = veltrano
//     user = veltrano
//     ; the password, or leave it out and use a line in ~/.pgpass
//     password = ...
//
// Comments are whole lines starting with ";" or "#": after a value they are part of it, as a
// password may hold either. A UTF-8 byte order mark at the start is skipped. A key given twice in
// [database] is refused with both lines, rather than guess which one was meant. No file, or a
// file without engine = postgresql, is the embedded SQLite of today.
//
// A file that is there but cannot be read is refused, never taken for no file. On POSIX, so is a
// file holding a password that accounts other than its owner and group can read: it is to be
// root:veltrano 0640.
ReadSetting readDatabaseSetting(const std::filesystem::path& file);

class Database;

// Opens the data the setting names on `into`: its server, or the file (never creating it).
bool openData(Database& into, const DatabaseSetting& setting, const std::string& file);

// The configuration files looked at, the first one there counts: veltrano.conf beside the
// program, then /etc/veltrano/veltrano.conf of the installed package (on Windows, veltrano.conf in
// the installed data folder).
std::vector<std::filesystem::path> settingFiles(const std::filesystem::path& programFolder);

struct FoundSetting {
    std::filesystem::path file; // empty when none of the files is there
    ReadSetting read;
};

// The setting of the first of `files` that is there; none there is the embedded SQLite. A file
// this account cannot see (a folder on its way is closed to it) or a link to nothing counts as
// there, with its failure: the next file, or cysj.db, would be data the other counters do not see.
FoundSetting findDatabaseSetting(const std::vector<std::filesystem::path>& files);

} // namespace store
