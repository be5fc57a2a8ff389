#include "fake_network_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {

// The status request; its arrival marks the end of one job.
const std::string kStatusRequest("\x10\x04\x01", 3);

// A socket bound to 127.0.0.1 at a port the system chose, and that port.
std::pair<int, int> boundSocket() {
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port asks the system to choose one, and `getsockname` reads it back.
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    return {handle, ntohs(address.sin_port)};
}

// What the printer says to DLE EOT 1.
std::string statusAnswer(FakeNetworkPrinter::Behaviour behaviour) {
    switch (behaviour) {
    case FakeNetworkPrinter::Behaviour::AnswersGarbage:
        return "HTTP/1.1 400 Bad Request\r\n\r\n";
    case FakeNetworkPrinter::Behaviour::AnswersOffline:
        return "\x1A"; // the fixed bits and "offline"
    default:
        return "\x12"; // online, drawer closed: the fixed bits only
    }
}

bool readable(int handle, int milliseconds) {
    pollfd watched{handle, POLLIN, 0};
    return poll(&watched, 1, milliseconds) > 0;
}

} // namespace

FakeNetworkPrinter::FakeNetworkPrinter(Behaviour behaviour) : behaviour_(behaviour) {
    std::tie(listener_, port_) = boundSocket();
    listen(listener_, 4);
    thread_ = std::thread([this] { serve(); });
}

FakeNetworkPrinter::~FakeNetworkPrinter() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::string FakeNetworkPrinter::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

void FakeNetworkPrinter::serve() {
    while (!stopping_) {
        if (!readable(listener_, 20)) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        serveOne(connection);
        close(connection);
    }
}

void FakeNetworkPrinter::serveOne(int connection) {
    std::string bytes;
    while (!stopping_) {
        // Takes nothing from the socket, so the client's sends fill the buffers and stall.
        if (behaviour_ == Behaviour::NeverReads) {
            usleep(20'000);
            continue;
        }
        if (!readable(connection, 20)) continue;
        char buffer[4096];
        const ssize_t read = recv(connection, buffer, sizeof buffer, 0);
        // Zero or less means the peer closed the connection or an error occurred; the connection
        // is then dropped.
        if (read <= 0) return;
        bytes.append(buffer, static_cast<std::size_t>(read));
        if (behaviour_ == Behaviour::ClosesHalfWay) return; // after the first bytes it took
        if (bytes.ends_with(kStatusRequest)) {
            {
                const std::lock_guard lock(mutex_);
                // Holds only the latest job, without its trailing status request.
                received_ = bytes.substr(0, bytes.size() - kStatusRequest.size());
            }
            const std::string answer = statusAnswer(behaviour_);
            // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE in the test
            // process.
            send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            // Cleared so a further job on the same connection is collected on its own.
            bytes.clear();
        }
    }
}

int refusingPort() {
    const auto [handle, port] = boundSocket();
    close(handle); // bound but never listening, then gone: the port refuses
    return port;
}

} // namespace testing_support
