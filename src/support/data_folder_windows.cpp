#include "support/data_folder.h"

#include <cstdlib>
#include <shlobj.h>
#include <windows.h>

namespace support {

std::filesystem::path installedDataFolder() {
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
}

std::filesystem::path settingsFolder() {
    return installedDataFolder();
}

} // namespace support
