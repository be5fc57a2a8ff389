#include "support/data_folder.h"

#include <system_error>

namespace support {

std::filesystem::path dataFolder(const std::filesystem::path& programFolder) {
    std::error_code error;
    const std::filesystem::path installed = installedDataFolder();
    // A database beside the program, or anything there this account cannot look into, is the
    // program's own: only a cysj.db surely missing sends it to the installed folder.
    const auto beside = std::filesystem::symlink_status(programFolder / "cysj.db", error);
    if (installed.empty() || beside.type() != std::filesystem::file_type::not_found)
        return programFolder;
    return installed;
}

} // namespace support
