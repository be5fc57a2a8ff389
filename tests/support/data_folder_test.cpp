/*
 * Checks where the program keeps its data and settings. On Windows both sit in a Veltrano folder
 * under the shared folder, unless a cysj.db beside the program makes that program's own folder the
 * data folder. Other builds have no installed data folder, keep settings in /etc/veltrano, and
 * find the data beside the program.
 */
#include "common/program_data.h"
#include "common/test_directory.h"
#include "support/data_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::TestDirectory;

#ifdef _WIN32

TEST(DataFolder, AnInstalledProgramKeepsItsDataInTheSharedFolderAndACopyWithItsOwnKeepsThatOne) {
    TestDirectory program;
    TestDirectory shared;
    {
        // While this object lives, the shared folder resolves to the test directory, so the
        // expected paths can be built from it.
        testing_support::ProgramDataIn redirected(shared.path());
        EXPECT_EQ(support::installedDataFolder(), shared.path() / "Veltrano");
        EXPECT_EQ(support::settingsFolder(), shared.path() / "Veltrano") << "veltrano.conf";
        EXPECT_EQ(support::dataFolder(program.path()), shared.path() / "Veltrano")
            << "nothing beside the program: it was installed";
        // Once a database file sits beside the program, that folder wins over the shared one.
        std::ofstream(program.file("cysj.db")) << "a copy's own";
        EXPECT_EQ(support::dataFolder(program.path()), program.path());
    }
    // A process started without the variable asks the system.
    testing_support::ProgramDataIn unset(L"");
    const auto asked = support::installedDataFolder();
    EXPECT_EQ(asked.filename(), "Veltrano");
    EXPECT_TRUE(asked.is_absolute()) << asked.string();
}

#else

TEST(DataFolder, OnLinuxTheDataIsAlwaysBesideTheProgram) {
    TestDirectory program;
    // No installed data folder exists on these builds, so the data folder is the program's own.
    EXPECT_TRUE(support::installedDataFolder().empty());
    EXPECT_EQ(support::settingsFolder(), "/etc/veltrano");
    EXPECT_EQ(support::dataFolder(program.path()), program.path())
        << "the package links cysj.db in beside the program";
}

#endif

} // namespace
