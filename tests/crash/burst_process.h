#pragma once

// A burst of changes made by a program of the tests in a process of its own, killed at a moment
// the test picks: POSIX only.

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

// A burst of changes in a process of its own (`program`), started with `arguments` (the database's
// folder and a seed, then what the program takes besides).
class Burst {
public:
    Burst(const char* program, const std::vector<std::string>& arguments) {
        int output[2];
        if (pipe(output) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        output_ = fdopen(output[0], "r");
    }
    ~Burst() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) std::fclose(output_);
    }

    // Waits for the table to be open.
    bool ready() {
        char line[64] = {};
        return pid_ > 0 && output_ && std::fgets(line, sizeof line, output_) &&
               std::string(line) == "ready\n";
    }
    // Kills the process and tells whether it was still running when killed.
    bool killNow() {
        const bool running = waitpid(pid_, nullptr, WNOHANG) == 0;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return running;
    }

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

} // namespace testing_support
