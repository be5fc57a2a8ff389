#pragma once

#include "common/test_directory.h"

#include <string>
#include <vector>

namespace testing_support {

// Where a PostgreSQL server's socket would be, a listener that takes connections and never says
// a word: a server that hangs. Its folder is the host of a connection string.
class SilentServer {
public:
    SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer();

    std::string folder() const { return directory_.path().string(); }
    // How many connections were made to it so far.
    int connectionsTaken();

private:
    TestDirectory directory_;
    int listener_ = -1;
    std::vector<int> taken_;
};

} // namespace testing_support
