// A backup finished in a process of its own, as the program finishes one after its windows are
// gone, at the pace its test sets: after each step of the copy it says how far it is and waits
// for a byte on its input (none is needed once the input is closed).
//
//     backup_process YYYYMMDDhhmmss <the program's backup arguments>

#include "backup/backup_process.h"

#include "common/fake_desktop.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string moment = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const auto request = backup::backupRequest(arguments);
    if (!request || moment.size() != 14) return 2;
    const auto part = [&](std::size_t at, std::size_t length) {
        return std::stoi(moment.substr(at, length));
    };
    testing_support::FakeDesktop desktop;
    desktop.directory = request->directory;
    desktop.fakeClock.set(
        {part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2)});
    app::App app(desktop);
    bool paced = true;
    const int made = backup::finishBackup(app, *request, [&](int copied, int total) {
        std::printf("step %d %d\n", copied, total);
        std::fflush(stdout);
        paced = paced && std::getchar() != EOF;
    });
    std::printf("%s\n", made == 0 ? "made" : "failed");
    return made;
}
