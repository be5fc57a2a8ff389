#pragma once

#ifdef _WIN32

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// Points %ProgramData% at a folder of the test's own while it lives, so that the installed data
// folder is <folder>\Veltrano; the value before is put back after.
class ProgramDataIn {
public:
    explicit ProgramDataIn(const std::filesystem::path& folder);
    ProgramDataIn(const ProgramDataIn&) = delete;
    ProgramDataIn& operator=(const ProgramDataIn&) = delete;
    ~ProgramDataIn();

private:
    std::optional<std::wstring> before_;
};

} // namespace testing_support

#endif
