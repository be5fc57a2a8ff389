/*
 * Carries a backup from an ending run to a process of its own. backupArguments writes the request
 * as a command line, and backupRequest reads it back in the same order. finishBackup makes the
 * backup through backUp and turns the outcome into an exit code.
 */
#include "backup/backup_process.h"

#include "support/path_text.h"

#include <string_view>

namespace backup {
namespace {

constexpr std::string_view kDaily = "--finish-backup=daily";
constexpr std::string_view kAsked = "--finish-backup=asked";
constexpr std::string_view kDirectory = "--directory=";
constexpr std::string_view kTellFailure = "--tell-failure";

} // namespace

std::vector<std::string> backupArguments(const BackupRequest& request) {
    std::vector<std::string> arguments{
        std::string(request.kind == BackupKind::Daily ? kDaily : kAsked),
        std::string(kDirectory) + support::pathText(request.directory)};
    if (request.tellFailure) arguments.emplace_back(kTellFailure);
    return arguments;
}

std::optional<BackupRequest> backupRequest(const std::vector<std::string>& arguments) {
    // Only the written order is accepted: kind, directory, then the optional flag.
    // {"--finish-backup=asked", "--directory=C:\shop"} gives an asked backup of C:\shop with no
    // box.
    if (arguments.size() < 2 || arguments.size() > 3) return std::nullopt;
    BackupRequest request;
    // The request starts as Daily, so only the asked flag needs setting; any other first argument
    // is refused.
    if (arguments[0] == kAsked)
        request.kind = BackupKind::Asked;
    else if (arguments[0] != kDaily)
        return std::nullopt;
    const std::string_view directory = arguments[1];
    // A directory prefix with nothing after it is refused as well.
    if (!directory.starts_with(kDirectory) || directory.size() == kDirectory.size())
        return std::nullopt;
    request.directory = support::pathFromText(directory.substr(kDirectory.size()));
    if (arguments.size() == 3) {
        if (arguments[2] != kTellFailure) return std::nullopt;
        request.tellFailure = true;
    }
    return request;
}

int finishBackup(app::App& app, const BackupRequest& request, const store::CopyProgress& progress) {
    const BackupSettings settings = readBackupSettings(app);
    app.database.Close(); // the copy reads the file through a connection of its own
    // The settings are read before the connection closes. With the daily backup turned off there
    // is nothing to make, and that counts as success.
    if (request.kind == BackupKind::Daily && !settings.daily) return 0;
    const BackupOutcome outcome =
        backUp(planBackup(app, settings, request.kind), app.desktop().clock().now(), progress);
    if (outcome.file) return 0;
    // A damaged file is told by the screens that meet it, with what to do.
    if (request.tellFailure && !outcome.damagedDatabase)
        app.desktop().messageBox(request.kind == BackupKind::Daily
                                     ? dailyFailureText(settings.folder)
                                     : backupFailureText(settings.folder),
                                 ui::kWarningBox);
    return 1;
}

std::string dailyFailureText(const std::filesystem::path& folder) {
    return "今日自动" + backupFailureText(folder) + "\r\n下次启动程序时将再次备份。";
}

} // namespace backup
