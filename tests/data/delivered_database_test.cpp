/*
 * Checks the database file the program is delivered with, which
 * testing_support::createDeliveredDatabase writes into a fresh test directory for each test. It
 * checks four things: every listed field of the six tables takes a write, the first user is the
 * administrator with every permission, every starter dish names an existing category, and
 * data::createDatabase leaves no file behind when its script fails.
 */
#include "common/fresh_database.h"
#include "common/test_directory.h"
#include "delivered_database.h"
#include "store/schema.h"
#include "store/database.h"
#include "store/cursor.h"
#include "support/text_rules.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace store::schema;
using store::Database;
using store::Cursor;
using testing_support::TestDirectory;

TEST(DeliveredDatabase, HoldsTheSixTablesWithEveryField) {
    TestDirectory dir;
    Database db;
    ASSERT_TRUE(db.Open(testing_support::createDeliveredDatabase(dir.path()).string()));

    const std::vector<std::pair<const char*, std::vector<const char*>>> tables = {
        {users::kTable, {users::kName, users::kPassword, users::kSkin, users::kAnnouncement}},
        {diningTables::kTable, {diningTables::kName}},
        {categories::kTable, {categories::kName}},
        {dishes::kTable, {dishes::kDish, dishes::kCategory}},
        {orders::kTable,
         {orders::kNumber, orders::kTime, orders::kDiningTable, orders::kGuests, orders::kAmount,
          orders::kState, orders::kOperator, orders::kRemark}},
        {orderLines::kTable,
         {orderLines::kNumber, orderLines::kDish, orderLines::kUnitPrice, orderLines::kQuantity,
          orderLines::kAmount, orderLines::kCategory}},
    };
    // BeginAdd starts a record on each table, and writing 1 to each listed field checks that the
    // field exists; a failed write names the table and the field.
    for (const auto& [name, fields] : tables) {
        Cursor table;
        ASSERT_TRUE(table.Open(name, db)) << name;
        ASSERT_TRUE(table.BeginAdd());
        for (const char* field : fields)
            EXPECT_TRUE(table.Write(field, 1)) << name << "." << field;
    }
    // The order table is still empty afterwards, so the delivered file holds no orders and the
    // adds begun above stored none.
    Cursor orderTable;
    ASSERT_TRUE(orderTable.Open(orders::kTable, db));
    EXPECT_EQ(orderTable.RecordCount(), 0);
}

TEST(DeliveredDatabase, TheAdministratorComesFirstWithEveryPermission) {
    TestDirectory dir;
    Database db;
    ASSERT_TRUE(db.Open(testing_support::createDeliveredDatabase(dir.path()).string()));
    Cursor userTable;
    ASSERT_TRUE(userTable.Open(users::kTable, db));
    ASSERT_TRUE(userTable.First());
    EXPECT_EQ(userTable.ReadText(users::kName), "管理员");
    EXPECT_EQ(userTable.ReadText(users::kPassword), "admin");
    EXPECT_EQ(userTable.ReadInt(users::kSkin), 0);
    // Each flag named in users::kPermissions must read 1 for the administrator.
    for (const char* permission : users::kPermissions)
        EXPECT_EQ(userTable.ReadInt(permission), 1) << permission;
    EXPECT_FALSE(support::isBlank(userTable.ReadText(users::kAnnouncement)));
}

TEST(DeliveredDatabase, TheStarterMenuLinksEveryDishToACategory) {
    TestDirectory dir;
    Database db;
    ASSERT_TRUE(db.Open(testing_support::createDeliveredDatabase(dir.path()).string()));
    Cursor diningTable, category, dish;
    ASSERT_TRUE(diningTable.Open(diningTables::kTable, db));
    EXPECT_GE(diningTable.RecordCount(), 8);
    ASSERT_TRUE(category.Open(categories::kTable, db));
    EXPECT_EQ(category.RecordCount(), 4);
    ASSERT_TRUE(dish.Open(dishes::kTable, db));
    EXPECT_GE(dish.RecordCount(), 12);
    // An empty condition visits every dish. Each dish text has the form of 红烧肉/48元, with a '/' and
    // ending in 元, and its category must be found by name in the category table.
    dish.ForEachWhere({}, [&] {
        const std::string text = dish.ReadText(dishes::kDish);
        EXPECT_NE(text.find('/'), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("元")) << text;
        EXPECT_TRUE(category.FindFirst({{categories::kName, dish.ReadText(dishes::kCategory)}}))
            << text;
    });
}

TEST(DeliveredDatabase, AFailedScriptLeavesNoFileBehind) {
    TestDirectory dir;
    std::string error;
    // The first statement succeeds and the second inserts into a table that does not exist, so
    // creation fails after it has begun. The error text is filled in, and the directory must be
    // empty again.
    EXPECT_FALSE(data::createDatabase("CREATE TABLE t (a); INSERT INTO nowhere VALUES (1);",
                                      dir.file("cysj.db"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
