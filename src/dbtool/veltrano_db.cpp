// veltrano-db: the tables of the program on a PostgreSQL server, for a restaurant whose counters
// share one database.
//
//     veltrano-db init [--config <file>]            the tables and the administrator on an empty
//                                                   server database
//     veltrano-db copy <cysj.db> [--config <file>]  the tables and everything in cysj.db
//     veltrano-db verify [<cysj.db>] [--config <file>]
//                                                   checks the trail of changes from its first
//                                                   entry: 0 whole, 1 broken, 2 not read
//
// The server is the one the configuration file names: the file given, else veltrano.conf beside
// this program, else /etc/veltrano/veltrano.conf (%ProgramData%\Veltrano\veltrano.conf on
// Windows). verify without a file checks the data the program beside it works on: that server,
// or its cysj.db when no configuration file names one.

#include "dbtool/postgres_schema.h"
#include "dbtool/server_copy.h"
#include "store/database.h"
#include "store/database_setting.h"
#include "support/data_folder.h"
#include "support/path_text.h"
#include "trail/chain_check.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int usage() {
    std::cerr << "用法：veltrano-db init [--config 配置文件]\n"
                 "      veltrano-db copy <cysj.db> [--config 配置文件]\n"
                 "      veltrano-db verify [cysj.db] [--config 配置文件]\n";
    return 2;
}

// What verify tells the shell: scripts and the staff's own checks tell a trail that could not be
// read from one found broken.
constexpr int kWhole = 0;
constexpr int kBroken = 1;
constexpr int kUnread = 2;

// Where this program is, however it was started (by a link, or found on the path).
std::filesystem::path programFolder(const char* argv0) {
    std::error_code error;
#ifdef _WIN32
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0) break;
        if (length < self.size())
            return std::filesystem::path(self.substr(0, length)).parent_path();
        self.resize(self.size() * 2);
    }
#else
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
#endif
    return std::filesystem::absolute(argv0, error).parent_path();
}

std::optional<store::DatabaseSetting> serverSetting(const std::optional<std::string>& given,
                                                    const char* argv0) {
    const store::FoundSetting found =
        store::findDatabaseSetting(given ? std::vector<std::filesystem::path>{*given}
                                         : store::settingFiles(programFolder(argv0)));
    if (found.file.empty()) {
        if (given)
            std::cerr << "找不到配置文件：" << *given << '\n';
        else
            std::cerr
                << "没有配置文件：请在 veltrano.conf 的 [database] 中写明 PostgreSQL 服务器\n";
        return std::nullopt;
    }
    if (!found.read.setting) {
        std::cerr << "配置文件 " << found.file.string() << " 不能使用：" << found.read.failure
                  << '\n';
        return std::nullopt;
    }
    if (!found.read.setting->onServer()) {
        std::cerr << "配置文件 " << found.file.string() << " 没有指定 PostgreSQL 服务器\n";
        return std::nullopt;
    }
    return found.read.setting;
}

// The data verify checks: the file named, else what the program beside this one works on. Its
// name for the output, or nothing (after saying why) when it could not be opened.
std::optional<std::string> openChecked(store::Database& database,
                                       const std::optional<std::string>& file,
                                       const std::optional<std::string>& config,
                                       const char* argv0) {
    std::optional<store::DatabaseSetting> setting = store::DatabaseSetting{};
    if (!file) {
        const std::filesystem::path folder = programFolder(argv0);
        const store::FoundSetting found = store::findDatabaseSetting(
            config ? std::vector<std::filesystem::path>{*config} : store::settingFiles(folder));
        if (config && found.file.empty()) {
            std::cerr << "找不到配置文件：" << *config << '\n';
            return std::nullopt;
        }
        if (!found.read.setting) {
            std::cerr << "配置文件 " << found.file.string() << " 不能使用：" << found.read.failure
                      << '\n';
            return std::nullopt;
        }
        setting = found.read.setting;
    }
    const std::string path =
        file ? *file : support::pathText(support::dataFolder(programFolder(argv0)) / "cysj.db");
    const std::string name = setting->dataName(path);
    // Never created: a mistyped name is not an empty trail.
    if (!store::openData(database, *setting, path)) {
        std::cerr << "无法打开 " << name << '\n';
        return std::nullopt;
    }
    return name;
}

int verify(const std::optional<std::string>& file, const std::optional<std::string>& config,
           const char* argv0) {
    store::Database database;
    database.WorkOffScreen();
    const auto name = openChecked(database, file, config, argv0);
    if (!name) return kUnread;
    // The rows the trail covers are read on a second connection meanwhile.
    const trail::ChainCheck check = trail::checkChain(database, 1, [&](store::Database& other) {
        other.WorkOffScreen();
        return openChecked(other, file, config, argv0).has_value();
    });
    std::cout << *name << "：" << trail::chainCheckText(check) << '\n';
    if (!check.read) return kUnread;
    if (!check.broken) return kWhole;
    if (check.broken->sequence > 0)
        std::cout << "第一处改动：第 " << check.broken->sequence << " 条\n";
    else
        std::cout << "第一处改动：轨迹之外写入的记录\n";
    return kBroken;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<std::string> config;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--config") continue;
        if (i + 1 >= arguments.size()) return usage();
        config = arguments[i + 1];
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
    }
    if (!arguments.empty() && arguments[0] == "verify") {
        if (arguments.size() > 2) return usage();
        return verify(arguments.size() == 2 ? std::optional(arguments[1]) : std::nullopt, config,
                      argv[0]);
    }
    const bool init = arguments.size() == 1 && arguments[0] == "init";
    const bool copy = arguments.size() == 2 && arguments[0] == "copy";
    if (!init && !copy) return usage();

    const auto setting = serverSetting(config, argv[0]);
    if (!setting) return 1;
    store::PgConnection server(setting->connectionString());
    if (!server.connected()) {
        std::cerr << "无法连接 " << setting->describe() << "：" << server.failure() << '\n';
        return 1;
    }
    const dbtool::ServerOutcome outcome =
        init ? dbtool::initServer(server, dbtool::postgresSchema())
             : dbtool::copyToServer(arguments[1], server, dbtool::postgresSchema());
    if (!outcome.done) {
        std::cerr << outcome.failure << '\n';
        return 1;
    }
    if (init) {
        std::cout << "已在 " << setting->describe()
                  << " 上建好表，并建立了管理员（用户“管理员”，密码 admin）：请在第一台收银机上以他"
                     "登录，立即在用户设置中修改密码。\n";
        return 0;
    }
    for (const dbtool::TableCount& table : outcome.copied)
        std::cout << table.table << "：" << table.rows << " 行\n";
    std::cout << "已复制到 " << setting->describe() << "，各表行数与各单金额均已核对。\n";
    return 0;
}
