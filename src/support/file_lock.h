#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace support {

// A lock that processes take on a file, given back by the system however its holder ends: closed,
// crashed or killed, so that no lock outlives the process that took it. Within one process two
// takers exclude each other as two processes do. The file is made when missing and stays.
class FileLock {
public:
    enum class Attempt {
        Taken,
        // Another holder has it.
        Held,
        // The file cannot be opened or locked at all (a folder without the right to it).
        Unavailable,
    };

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Takes the lock when nobody holds it, without waiting.
    Attempt tryTake(const std::filesystem::path& file);
    bool held() const { return handle_ != kNone; }
    void release();

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone; // a descriptor, or a handle of the system's
};

} // namespace support
