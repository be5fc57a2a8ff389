#pragma once

#include <filesystem>

namespace support {

// The folder where a program installed on Windows keeps its data and its settings:
// %ProgramData%\Veltrano, which every user of the computer may write. Empty on other systems,
// where the package links the data in beside the program.
std::filesystem::path installedDataFolder();

// The folder of the computer's veltrano.conf, for every program on it: /etc/veltrano, or the
// installed data folder on Windows.
std::filesystem::path settingsFolder();

// Where the program in programFolder keeps cysj.db: beside itself when a cysj.db is there (a
// copy run from a folder of its own, and always on Linux), otherwise in the installed data folder.
std::filesystem::path dataFolder(const std::filesystem::path& programFolder);

} // namespace support
