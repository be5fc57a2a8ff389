// The configuration file at start: a file the counter cannot use ends the program with a message
// naming it, before anyone logs in to data the other counters do not see.
#include "app/app_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using testing_support::AppTest;

class ConfigurationFileTest : public AppTest {
protected:
    void expectStoppedNaming(const std::string& what) {
        EXPECT_FALSE(wasShown("LoginScreen"));
        EXPECT_EQ(app.databaseSetting.engine, store::Engine::Sqlite);
        ASSERT_EQ(desktop.messages.size(), 1u);
        const std::string& text = desktop.messages[0].text;
        EXPECT_EQ(desktop.messages[0].flags, 0x10);
        EXPECT_NE(text.find(directory.file("veltrano.conf").string()), std::string::npos) << text;
        EXPECT_NE(text.find(what), std::string::npos) << text;
    }
};

TEST_F(ConfigurationFileTest, AConfigurationThatCannotBeReadEndsTheStart) {
    std::filesystem::create_directory(directory.file("veltrano.conf"));
    EXPECT_EQ(run([] { ADD_FAILURE() << "the main window ran on cysj.db"; }), 0);
    expectStoppedNaming("不是文件");
}

#ifndef _WIN32
TEST_F(ConfigurationFileTest, APasswordEveryAccountCanReadEndsTheStart) {
    const auto file = directory.file("veltrano.conf");
    std::ofstream(file) << "[database]\nengine = postgresql\nhost = 192.0.2.1\npassword = x\n";
    using std::filesystem::perms;
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::group_read |
                                           perms::others_read);
    EXPECT_EQ(run([] { ADD_FAILURE() << "the main window ran"; }), 0);
    expectStoppedNaming("chmod 0640");
}
#endif

} // namespace
