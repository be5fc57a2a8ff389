#include "support/file_lock.h"

#include <utility>
#include <windows.h>

namespace support {
namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

FileLock::Attempt FileLock::tryTake(const std::filesystem::path& file) {
    release();
    // Shared for reading and writing, so that every taker can open it; not inherited by the
    // processes this one starts. The lock is on the file's first byte, taken without waiting.
    HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        opened = CreateFileW(file.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return Attempt::Unavailable;
    OVERLAPPED first{};
    if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        const DWORD error = GetLastError();
        CloseHandle(opened);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Attempt::Held
                                                                          : Attempt::Unavailable;
    }
    handle_ = reinterpret_cast<std::intptr_t>(opened);
    return Attempt::Taken;
}

void FileLock::release() {
    if (handle_ == kNone) return;
    // The system gives the lock back when the last handle closes, and at the end of the process.
    CloseHandle(handleOf(std::exchange(handle_, kNone)));
}

} // namespace support
