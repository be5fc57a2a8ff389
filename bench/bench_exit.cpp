// Times the end of the program on a day's first start. The program runs over a copy of the
// database whose backup folder holds nothing of the day, so that the start begins the day's
// backup on a worker; the staff cancel the login as soon as it shows. Another process measures
// from that click to the end of the program's process, then waits for the day's backup, which the
// program started again without windows finishes, and checks it whole with nothing left beside
// it. Offscreen unless QT_QPA_PLATFORM says otherwise:
//
//     bench_exit <database file> [--max-seconds-per-action N]
//
// Rows: exit_after_cancel (the click to the end of the process) and exit_backup_whole (the click
// to the day's backup named in its folder), each the median of its runs.

#include "action_timer.h"
#include "backup/backup_folder.h"
#include "backup/backup_job.h"
#include "harness_options.h"
#include "program/program.h"
#include "program_directory.h"
#include "program_on_screen.h"
#include "qt/qt_desktop.h"
#include "report.h"
#include "store/database_copy.h"
#include "support/file_lock.h"
#include "support/path_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;
constexpr char kOneRun[] = "--one-run";

long long steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The program as main.cpp runs it, with its login cancelled as soon as it shows; the moment of
// the click goes to standard output first.
int runProgramOnce(const fs::path& directory) {
    bench::NotingDialogs dialogs;
    qtui::QtDesktop desktop(dialogs, directory,
                            QStringLiteral("VeltranoExit-") + QUuid::createUuid().toString());
    desktop.useOwnProgram(fs::path(QCoreApplication::applicationDirPath().toStdU16String()) /
                          "veltrano");
    app::App veltrano(desktop);
    program::bindScreens(veltrano);
    QTimer person;
    person.setInterval(5);
    QObject::connect(&person, &QTimer::timeout, [&] {
        QWidget* login = desktop.view(veltrano.loginScreen);
        auto* cancel =
            login ? login->findChild<QPushButton*>(QStringLiteral("按钮_取消")) : nullptr;
        if (!cancel || !login->isVisible()) return;
        person.stop();
        std::printf("cancelled %lld\n", steadyNanoseconds());
        std::fflush(stdout);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    person.start();
    return veltrano.run();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bench::Timing timing(const char* action, const std::vector<double>& milliseconds) {
    bench::Timing result;
    result.action = action;
    result.medianMilliseconds = median(milliseconds);
    result.runs = static_cast<int>(milliseconds.size());
    return result;
}

// One run: the program's end and the backup made after it, in milliseconds from the click.
std::pair<double, double> timeOneRun(const fs::path& directory, double maxSeconds) {
    const fs::path folder = directory / "backups";
    fs::remove_all(folder);
    QProcess program;
    program.setProgram(QCoreApplication::applicationFilePath());
    program.setArguments({kOneRun, QString::fromStdU16String(directory.u16string())});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    const int most = static_cast<int>(maxSeconds * 1000);
    bench::require(program.waitForFinished(most), "the program did not end");
    const long long ended = steadyNanoseconds();
    long long cancelled = 0;
    const QByteArray said = program.readAllStandardOutput();
    bench::require(std::sscanf(said.constData(), "cancelled %lld", &cancelled) == 1,
                   "the login never showed: " + said.toStdString());
    const support::CalendarTime today = support::SystemClock().now();
    const fs::path lockFile = backup::backupLockFile(fs::canonical(directory / "cysj.db"));
    QElapsedTimer waited;
    waited.start();
    support::FileLock lock;
    // Made once its maker lets go of the lock with the day's backup there.
    while (!(backup::hasBackupOn(folder, today) &&
             lock.tryTake(lockFile) == support::FileLock::Attempt::Taken)) {
        bench::require(waited.elapsed() < most, "no backup of the day");
        QTest::qWait(10);
    }
    const double backedUp = static_cast<double>(steadyNanoseconds() - cancelled) / 1e6;
    const auto listed = backup::listBackups(folder);
    bench::require(listed.size() == 1 && store::isWholeDatabase(listed.front().path),
                   "the day's backup is not whole");
    bench::require(std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1,
                   "something was left beside the backup");
    std::cerr << "bench_exit: run ended " << static_cast<double>(ended - cancelled) / 1e6
              << " ms after the click; the backup was whole " << backedUp << " ms after it\n";
    return {static_cast<double>(ended - cancelled) / 1e6, backedUp};
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 3 && std::string(argv[1]) == kOneRun)
        return runProgramOnce(support::pathFromText(argv[2]));
    const auto options = bench::parseHarnessOptions("bench_exit", argc, argv);
    if (!options) return 2;
    try {
        bench::ProgramDirectory directory(options->database);
        std::vector<double> exits;
        std::vector<double> backups;
        for (int run = 0; run < kRuns; ++run) {
            const auto [exit, backedUp] =
                timeOneRun(directory.path(), std::max(options->maxSecondsPerAction, 120.0));
            exits.push_back(exit);
            backups.push_back(backedUp);
        }
        bench::reportTiming(timing("exit_after_cancel", exits));
        bench::reportTiming(timing("exit_backup_whole", backups));
        bench::reportPeakMemory();
    } catch (const std::exception& error) {
        std::cerr << "bench_exit: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
