#include "qt/platform/device_printer.h"

#include <chrono>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace qtui {

DevicePrinter::DevicePrinter(std::filesystem::path device, printing::TextEncoding encoding,
                             int sendMilliseconds)
    : device_(std::move(device)), encoding_(encoding), sendMilliseconds_(sendMilliseconds) {}

#ifdef _WIN32

namespace {

// Closes the port and the event whatever way the job ends.
struct Handle {
    explicit Handle(HANDLE opened) : handle(opened) {}
    HANDLE handle;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
    }
};

} // namespace

// A port such as "COM1", "LPT1" or "\\.\USB001": written without waiting on it, so that a
// printer that stops taking bytes costs the job its time and no more, as on Linux.
std::optional<std::string> DevicePrinter::print(const printing::Ticket& ticket) {
    const Handle device{CreateFileW(device_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr)};
    if (device.handle == INVALID_HANDLE_VALUE) return "无法打开设备";
    const Handle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    if (done.handle == nullptr) return "写入失败";

    const std::string bytes = printing::escPosBytes(ticket, encoding_);
    OVERLAPPED writing{};
    writing.hEvent = done.handle;
    // After what the device holds, never over it: a file standing in for the printer keeps every
    // job. A port has no place to write at and takes no notice.
    writing.Offset = writing.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (!WriteFile(device.handle, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr,
                   &writing)) {
        if (GetLastError() != ERROR_IO_PENDING) return "写入失败";
        if (WaitForSingleObject(done.handle, static_cast<DWORD>(sendMilliseconds_)) !=
            WAIT_OBJECT_0) {
            // The write is called off, and waited for, before its buffer goes.
            CancelIoEx(device.handle, &writing);
            GetOverlappedResult(device.handle, &writing, &written, TRUE);
            return "发送超时";
        }
    }
    if (!GetOverlappedResult(device.handle, &writing, &written, FALSE) || written != bytes.size())
        return "写入失败";
    return std::nullopt;
}

#else

namespace {

// Closes the device whatever way the job ends.
class OpenDevice {
public:
    explicit OpenDevice(int descriptor) : descriptor_(descriptor) {}
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    ~OpenDevice() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

std::optional<std::string> DevicePrinter::print(const printing::Ticket& ticket) {
    // Without waiting: a device with nobody behind it (a pipe nobody reads) refuses at once.
    const OpenDevice device(
        ::open(device_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (device.descriptor() < 0) return "无法打开设备";

    const std::string bytes = printing::escPosBytes(ticket, encoding_);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(sendMilliseconds_);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step =
            ::write(device.descriptor(), bytes.data() + written, bytes.size() - written);
        if (step > 0) {
            written += static_cast<std::size_t>(step);
            continue;
        }
        if (step < 0 && errno == EINTR) continue;
        if (step < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return "写入失败";
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "发送超时";
        pollfd ready{device.descriptor(), POLLOUT, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return "写入失败";
    }
    return std::nullopt;
}

#endif

} // namespace qtui
