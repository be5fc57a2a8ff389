#pragma once

#include "support/path_text.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh, empty directory under the system's temporary directory, removed with its contents
// when the object goes.
class TestDirectory {
public:
    TestDirectory();
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;
    ~TestDirectory();

    const std::filesystem::path& path() const { return path_; }
    // A name in the program's text (UTF-8), on every system.
    std::filesystem::path file(std::string_view name) const {
        return path_ / support::pathFromText(name);
    }

private:
    std::filesystem::path path_;
};

// The names of the entries of a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

} // namespace testing_support
