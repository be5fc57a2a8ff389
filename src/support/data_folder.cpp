#include "support/data_folder.h"

#include <system_error>

#ifdef _WIN32
#include <cstdlib>
#include <shlobj.h>
#include <windows.h>
#endif

namespace support {

std::filesystem::path installedDataFolder() {
#ifdef _WIN32
    // The environment's value first, as every program of the session sees it; the system's own
    // answer where a process was started without it.
    if (const wchar_t* named = _wgetenv(L"ProgramData"); named && *named)
        return std::filesystem::path(named) / L"Veltrano";
    PWSTR known = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &known)))
        folder = std::filesystem::path(known) / L"Veltrano";
    CoTaskMemFree(known);
    return folder;
#else
    return {};
#endif
}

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
