/*
 * Gives no installed folder, so data stays beside the program.
 */
#include "support/data_folder.h"

namespace support {

std::filesystem::path installedDataFolder() {
    return {};
}

std::filesystem::path settingsFolder() {
    return "/etc/veltrano";
}

} // namespace support
