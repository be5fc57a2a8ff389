/*
 * Gives each test a fresh temporary directory, removed with its contents on destruction, and lists
 * a folder's entry names sorted so listings compare stably.
 */
#include "common/test_directory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

namespace testing_support {

TestDirectory::TestDirectory() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        path_ = std::filesystem::temp_directory_path() /
                ("veltrano-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // create_directory answers false if the name already exists, so the counter moves on until
        // a new directory is made.
        if (std::filesystem::create_directory(path_)) return;
    }
}

TestDirectory::~TestDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
