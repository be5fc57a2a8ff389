// A handler's database work: whatever way it ends, nothing it began stays open or half-written.
#include "app/action.h"
#include "app/app_fixture.h"
#include "store/schema.h"

#include <stdexcept>
#include <string>

namespace {

using testing_support::AppTest;
namespace tables = store::schema::diningTables;

class ActionTest : public AppTest {
protected:
    // Adds a dining table through the action's cursor.
    static bool addTable(app::Action& action, const std::string& name) {
        store::Cursor& cursor = action.table(tables::kTable);
        return cursor.BeginAdd() && cursor.Write(tables::kName, name) && cursor.Commit();
    }
    std::string tablesNamed(const std::string& name) {
        return querySql("SELECT count(*) FROM 餐台 WHERE 餐台 = '" + name + "'");
    }
};

TEST_F(ActionTest, WorkNotCommittedIsRolledBackOnEveryWayOut) {
    {
        app::Action action(app, app.mainWindow);
        ASSERT_TRUE(action.beginWrite());
        ASSERT_TRUE(addTable(action, "退回的台"));
        // A refusal: the handler returns before its commit.
    }
    EXPECT_FALSE(app.database.InTransaction());
    EXPECT_EQ(tablesNamed("退回的台"), "0");

    EXPECT_THROW(
        {
            app::Action action(app, app.mainWindow);
            ASSERT_TRUE(action.beginWrite());
            ASSERT_TRUE(addTable(action, "抛出的台"));
            throw std::runtime_error("the work broke off");
        },
        std::runtime_error);
    EXPECT_EQ(tablesNamed("抛出的台"), "0");
    // Nothing holds the file: another program writes at once.
    executeSql("INSERT INTO 餐台 (餐台) VALUES ('别的程序')");
    EXPECT_EQ(tablesNamed("别的程序"), "1");
}

TEST_F(ActionTest, TheOutermostActionClosesTheDataAndInnerWorkSharesItsTransaction) {
    {
        app::Action outer(app, app.mainWindow);
        ASSERT_TRUE(outer.beginWrite());
        {
            app::Action inner(app, app.mainWindow);
            EXPECT_TRUE(addTable(inner, "里面的台"));
        }
        EXPECT_TRUE(app.database.IsOpen());
        EXPECT_TRUE(app.database.InTransaction());
        // The inner work's cursor is gone; the outer one opens its own on the same data.
        EXPECT_TRUE(outer.table(tables::kTable).FindFirst({{tables::kName, "里面的台"}}));
        EXPECT_TRUE(outer.commit());
        EXPECT_FALSE(outer.failed());
    }
    EXPECT_FALSE(app.database.IsOpen());
    EXPECT_EQ(tablesNamed("里面的台"), "1");
}

TEST_F(ActionTest, ATableThatCannotBeOpenedFailsTheWorkAndTheFailureIsToldOnce) {
    app::Action action(app, app.mainWindow);
    EXPECT_FALSE(action.table("没有这张表").IsOpen());
    EXPECT_TRUE(action.failed());
    EXPECT_TRUE(action.reportIfFailed("读取数据失败，请检查！"));
    action.reportFailure("另一条警告");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "读取数据失败，请检查！");

    app::Action sound(app, app.mainWindow);
    EXPECT_TRUE(sound.table(tables::kTable).IsOpen());
    EXPECT_FALSE(sound.reportIfFailed("读取数据失败，请检查！"));
    EXPECT_EQ(desktop.messages.size(), 1u);
}

} // namespace
