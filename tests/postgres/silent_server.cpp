/*
 * Listens on a Unix socket named as a PostgreSQL server's socket inside its own folder and never
 * reads or writes, so a client that connects there waits for an answer that never comes.
 * connectionsTaken drains the backlog and keeps the accepted sockets open until destruction, so
 * each client is counted once and never sees its connection close.
 */
#include "postgres/silent_server.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing_support {

SilentServer::SilentServer() {
    const std::string path = folder() + "/.s.PGSQL.5432";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path holds only a short path; strncpy leaves its last byte zero.
    EXPECT_LT(path.size(), sizeof(address.sun_path)) << path;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    EXPECT_GE(listener_, 0);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
        << std::strerror(errno);
    // Connections wait in the backlog, connected, until they are counted.
    EXPECT_EQ(::listen(listener_, 64), 0) << std::strerror(errno);
}

SilentServer::~SilentServer() {
    for (const int connection : taken_)
        ::close(connection);
    if (listener_ >= 0) ::close(listener_);
}

int SilentServer::connectionsTaken() {
    for (;;) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        // The listener is non-blocking, so accept fails once the backlog is empty and the loop
        // ends.
        if (connection < 0) break;
        taken_.push_back(connection);
    }
    return static_cast<int>(taken_.size());
}

} // namespace testing_support
