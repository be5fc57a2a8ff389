#include "support/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace support {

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
    // Not inherited: a process this one starts must not hold the lock on its behalf. A link in
    // the lock's place is refused, and a file made by another member of staff's account, which
    // this one may only read, locks as well.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0660);
    if (descriptor < 0) descriptor = ::open(file.c_str(), O_RDONLY | kFlags);
    if (descriptor < 0) return Attempt::Unavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        return error == EWOULDBLOCK ? Attempt::Held : Attempt::Unavailable;
    }
    handle_ = descriptor;
    return Attempt::Taken;
}

void FileLock::release() {
    if (handle_ == kNone) return;
    // Closing the only descriptor of the open file gives the lock back.
    ::close(static_cast<int>(std::exchange(handle_, kNone)));
}

} // namespace support
