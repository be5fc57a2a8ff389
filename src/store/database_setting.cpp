#include "store/database_setting.h"

#include "store/database.h"
#include "support/data_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

namespace store {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// 'value' with \ and ' escaped, as libpq reads a connection string.
std::string quoted(const std::string& value) {
    std::string text = "'";
    for (const char c : value) {
        if (c == '\\' || c == '\'') text += '\\';
        text += c;
    }
    return text + "'";
}

} // namespace

std::string DatabaseSetting::connectionString() const {
    std::string text =
        "host=" + quoted(host) + " port=" + std::to_string(port) + " dbname=" + quoted(database);
    if (!user.empty()) text += " user=" + quoted(user);
    if (!password.empty()) text += " password=" + quoted(password);
    // A server that does not answer is told within seconds, not after the system's minutes.
    return text + " connect_timeout=5";
}

std::string DatabaseSetting::describe() const {
    if (engine == Engine::Sqlite) return "SQLite cysj.db";
    return "PostgreSQL " + database + "@" + host + ":" + std::to_string(port);
}

namespace {

// The mode the package gives the file: root writes it, the staff's group reads it, nobody else.
std::string packageMode(const std::filesystem::path& file) {
    return "sudo chown root:veltrano " + file.string() + " && sudo chmod 0640 " + file.string();
}

// What the file's owner has to do when this account cannot read it. The package's mode lets the
// staff's group read it; an account outside the group should not be a counter.
std::string unreadable(const std::filesystem::path& file, std::error_code error) {
    if (!error) error = std::make_error_code(std::errc::io_error);
    if (error == std::errc::permission_denied)
        return "本账户没有读取权限。请把本账户加入 veltrano 组（sudo usermod -aG veltrano 账户名，"
               "重新登录后生效），并让该文件为 root:veltrano 0640：" +
               packageMode(file);
    return "无法读取（" + error.message() + "）。请改正或删去该文件后再启动。";
}

#ifndef _WIN32
// A password every local account can read is as good as published on a shared counter.
std::string passwordExposed(const std::filesystem::path& file) {
    return "文件中有数据库密码，本机所有账户都能读取。请执行：" + packageMode(file) +
           "（root 可写，veltrano 组可读，其他账户不可读）；或删去 password 行，"
           "把密码写在各收银账户的 ~/.pgpass 中（该文件为 0600）。";
}
#endif

} // namespace

ReadSetting readDatabaseSetting(const std::filesystem::path& file) {
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(file, statusError);
    if (status.type() == std::filesystem::file_type::not_found) return {DatabaseSetting{}, {}};
    if (statusError) return {std::nullopt, unreadable(file, statusError)};
    if (status.type() != std::filesystem::file_type::regular)
        return {std::nullopt, "这不是文件（可能是文件夹）。请改正或删去它后再启动。"};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // The stream keeps no reason; the system's is still in errno.
        return {std::nullopt, unreadable(file, std::error_code(errno, std::generic_category()))};
    }

    DatabaseSetting setting;
    bool inDatabase = false;
    [[maybe_unused]] bool hasPassword = false; // the mode is checked on POSIX only
    std::map<std::string, int> seen;           // each key of [database] and the line it is on
    std::string line;
    int number = 0;
    const auto fault = [&](const std::string& what) {
        return ReadSetting{std::nullopt, "第" + std::to_string(number) + "行：" + what};
    };
    while (std::getline(in, line)) {
        ++number;
        // Windows' Notepad starts a UTF-8 file with a byte order mark.
        if (number == 1 && line.starts_with(kByteOrderMark))
            line.erase(0, std::string_view(kByteOrderMark).size());
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        if (text.front() == '[') {
            if (text.back() != ']') return fault("节名缺少“]”");
            inDatabase =
                lowered(trimmed(std::string_view(text).substr(1, text.size() - 2))) == "database";
            continue;
        }
        const auto equals = text.find('=');
        if (equals == std::string::npos) return fault("缺少“=”");
        if (!inDatabase) continue;
        const std::string name = lowered(trimmed(std::string_view(text).substr(0, equals)));
        // Everything after "=" is the value, a ";" or "#" too: a password may hold them.
        const std::string value = trimmed(std::string_view(text).substr(equals + 1));
        if (const auto [before, added] = seen.emplace(name, number); !added)
            return fault(name + " 已在第" + std::to_string(before->second) +
                         "行设置过，请只保留一行");
        if (name == "engine") {
            const std::string engine = lowered(value);
            if (engine == "postgresql" || engine == "postgres")
                setting.engine = Engine::Postgres;
            else if (engine == "sqlite")
                setting.engine = Engine::Sqlite;
            else
                return fault("engine 只能是 sqlite 或 postgresql");
        } else if (name == "host") {
            setting.host = value;
        } else if (name == "port") {
            int port = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 1 ||
                port > 65535)
                return fault("port 应为 1 到 65535 的数字");
            setting.port = port;
        } else if (name == "database") {
            setting.database = value;
        } else if (name == "user") {
            setting.user = value;
        } else if (name == "password") {
            setting.password = value;
            hasPassword = !value.empty();
        } else {
            return fault("不认识的设置“" + name + "”");
        }
    }
    if (in.bad()) {
        return {std::nullopt, unreadable(file, std::error_code(errno, std::generic_category()))};
    }
#ifndef _WIN32
    // Windows has no such mode bits to read: its files' rights are the folder's ACL.
    if (hasPassword && (status.permissions() & std::filesystem::perms::others_read) !=
                           std::filesystem::perms::none)
        return {std::nullopt, passwordExposed(file)};
#endif
    if (setting.engine == Engine::Postgres && setting.host.empty())
        return {std::nullopt, "使用 PostgreSQL 时必须设置 host"};
    return {setting, {}};
}

std::vector<std::filesystem::path> settingFiles(const std::filesystem::path& programFolder) {
    return {programFolder / "veltrano.conf", support::settingsFolder() / "veltrano.conf"};
}

FoundSetting findDatabaseSetting(const std::vector<std::filesystem::path>& files) {
    for (const std::filesystem::path& file : files) {
        // Only a file that is surely not there lets the next one count: one this account may not
        // see, or a link to nothing, is a configuration the administrator meant to be used.
        std::error_code error;
        const auto status = std::filesystem::status(file, error);
        if (status.type() != std::filesystem::file_type::not_found)
            return {file, readDatabaseSetting(file)};
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)))
            return {
                file,
                {std::nullopt, "这是一个链接，它指向的文件不存在。请改正或删去该链接后再启动。"}};
    }
    return {{}, {DatabaseSetting{}, {}}};
}

bool openData(Database& into, const DatabaseSetting& setting, const std::string& file) {
    return setting.engine == Engine::Postgres ? into.OpenServer(setting.connectionString())
                                              : into.Open(file);
}

} // namespace store
