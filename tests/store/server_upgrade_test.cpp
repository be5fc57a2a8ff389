// A server whose tables an earlier veltrano-db made is brought up to this program's version by the
// first counter that opens it.

#include "postgres/test_server.h"
#include "store/database.h"
#include "store/schema_upgrade.h"

#include <gtest/gtest.h>

namespace {

using store::SchemaUpgrade;

TEST(ServerUpgrade, AThirdVersionServerGetsTheCloseThatCountedEachSettlement) {
    // Close 1 has no start and ends at one time; order a falls on that end, b one second later.
    testing_support::ServerDatabase server;
    server.makeThirdVersion();
    server.sql("INSERT INTO 日结 (序号, 结束) VALUES (1, '2022-10-27 23:00:00')");
    server.sql("INSERT INTO 结账记录 (单号, 结账时间) VALUES ('a', '2022-10-27 23:00:00'), "
               "('b', '2022-10-27 23:00:01')");
    server.sql("INSERT INTO 删除记录 (单号, 删除时间) VALUES ('c', '2022-10-27 22:00:00')");

    store::Database database;
    ASSERT_TRUE(database.OpenServer(server.setting().connectionString()));
    // The server keeps its version in a table, read back here as kSchemaVersion.
    EXPECT_EQ(store::bringSchemaUpToDate(database), SchemaUpgrade::Upgraded);
    EXPECT_EQ(server.sql("SELECT 版本 FROM 数据库版本"), std::to_string(store::kSchemaVersion));
    // a counts for close 1 and b for none, and deletion c, earlier than close 1's end, counts for
    // close 1.
    EXPECT_EQ(server.sql("SELECT string_agg(单号 || ' ' || COALESCE(日结序号::text, '-'), ',' "
                         "ORDER BY 单号) FROM 结账记录"),
              "a 1,b -");
    EXPECT_EQ(server.sql("SELECT 日结序号 FROM 删除记录"), "1");
    // Running again finds nothing to do, and a version above this program's gives Newer.
    EXPECT_EQ(store::bringSchemaUpToDate(database), SchemaUpgrade::UpToDate);

    server.sql("UPDATE 数据库版本 SET 版本 = 99");
    EXPECT_EQ(store::bringSchemaUpToDate(database), SchemaUpgrade::Newer);
}

} // namespace
