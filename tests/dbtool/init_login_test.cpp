// A server set up with `veltrano-db init` alone: the first counter logs in as the administrator,
// as on the delivered cysj.db.
#include "app/app_fixture.h"
#include "common/test_directory.h"
#include "dbtool/postgres_schema.h"
#include "dbtool/server_copy.h"
#include "postgres/test_server.h"
#include "program/program.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The delivered file is not used here, so the administrator that logs in can only have come from
// initServer.
TEST(InitLoginTest, TheFirstCounterOnAnInitialisedServerLogsInAsTheAdministrator) {
    // The process id keeps test processes running at the same time on separate databases, and the
    // DROP before CREATE clears one left behind by an earlier run that had the same id.
    const std::string name = "init_login_" + std::to_string(::getpid());
    store::PgConnection admin(testing_support::testServer("postgres"));
    ASSERT_TRUE(admin.run("DROP DATABASE IF EXISTS " + name)) << admin.failure();
    ASSERT_TRUE(admin.run("CREATE DATABASE " + name)) << admin.failure();
    {
        // This connection goes out of scope before the program opens its own to the same database.
        store::PgConnection server(testing_support::testServer(name));
        const dbtool::ServerOutcome made = dbtool::initServer(server, dbtool::postgresSchema());
        ASSERT_TRUE(made.done) << made.failure;
    }

    testing_support::TestDirectory directory;
    testing_support::FakeDesktop desktop(directory.path());
    app::App app(desktop);
    app.databaseSetting.engine = store::Engine::Postgres;
    app.databaseSetting.host = VELTRANO_TEST_POSTGRES_FOLDER;
    app.databaseSetting.user = "veltrano";
    app.databaseSetting.database = name;
    program::bindScreens(app);
    // The only login offered is the administrator that initServer is expected to create.
    std::deque<testing_support::Login> logins{{"管理员", "admin"}};
    bool loggedIn = false;
    // The callback sets loggedIn only once the main window is reached, and that flag is checked
    // after runProgram returns.
    testing_support::runProgram(app, desktop, logins, [&] {
        loggedIn = true;
        EXPECT_EQ(app.mainWindow.label("标签_用户").caption(), "管理员");
        EXPECT_FALSE(app.mainWindow.menuItemDisabled("用户设置"));
    });
    EXPECT_TRUE(loggedIn) << "the main window never opened";
    EXPECT_TRUE(desktop.messageTexts().empty()) << desktop.messageTexts().front();

    // WITH (FORCE) drops the database even if a session is still connected to it.
    admin.run("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

} // namespace
