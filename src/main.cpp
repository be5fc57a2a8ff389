// Veltrano: the front desk of a small restaurant. Its database is cysj.db beside the executable.
// It takes no options of its own: the only command line it knows is the one it gives itself to
// finish a backup in a process of its own once its windows are gone.

#include "app/app.h"
#include "backup/backup_process.h"
#include "program/program.h"
#include "qt/platform/dialogs.h"
#include "qt/platform/printer_factory.h"
#include "qt/platform/translations.h"
#include "qt/qt_desktop.h"

#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

namespace {

// Without windows and without the single-instance guard: the program may start again meanwhile,
// and a box shows only to tell a failure.
int finishBackup(const backup::BackupRequest& request) {
    qtui::SystemDialogs dialogs;
    qtui::QtDesktop desktop(dialogs, request.directory);
    app::App veltrano(desktop);
    return backup::finishBackup(veltrano, request);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    qtui::loadQtChinese();
    std::vector<std::string> arguments;
    // Qt's form of the command line, which is Unicode on Windows too.
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    if (const auto request = backup::backupRequest(arguments)) return finishBackup(*request);
    qtui::SystemDialogs dialogs;
    qtui::QtDesktop desktop(dialogs); // outlives the windows of the app below
    app::App veltrano(desktop);
    program::bindScreens(veltrano, qtui::openPrinter);
    return veltrano.run();
}
