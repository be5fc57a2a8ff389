/*
 * Checks that the schema checker accepts the delivered database, any earlier version's file and
 * harmless rewrites, both before and after the upgrader runs, and that it names the first
 * difference when another program changes the file. Each case starts from a fresh delivered file
 * that a separate SQLite connection changes and closes before the check reads it. A file that is
 * not a database, is missing, or has a foreign user_version gives an empty mismatch rather than
 * none. The count of users who may set users is checked on the delivered file and after that right
 * is taken from all.
 */
#include "common/earlier_versions.h"
#include "common/fresh_database.h"
#include "common/test_directory.h"
#include "store/database.h"
#include "store/schema_check.h"
#include "store/schema_upgrade.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Kind = store::SchemaMismatch::Kind;
using store::SchemaMismatch;
using testing_support::TestDirectory;

// The delivered database changed by another program.
std::filesystem::path changedFile(const TestDirectory& dir, const std::string& sql) {
    // The file is written and closed by its own connection, so the checker reads only committed
    // changes.
    const auto file = testing_support::createDeliveredDatabase(dir.path());
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
    return file;
}

using testing_support::earlierVersionScript;

TEST(SchemaCheck, FilesOfEveryVersionAsThisProgramWritesThemAgree) {
    // Earlier versions' scripts must pass as well, so the check accepts the tables of every
    // version this program can upgrade.
    const std::vector<std::string> changes = {
        "", earlierVersionScript(6), earlierVersionScript(5), earlierVersionScript(4),
        earlierVersionScript(3), earlierVersionScript(2), earlierVersionScript(1),
        earlierVersionScript(0),
        // written another way, read the same by the engine
        "DROP TABLE 餐台; CREATE TABLE \"餐台\" ( [餐台] text /* 名称 */ );",
        // the engine's statistics for its planner
        "ANALYZE;"};
    // Each case is checked twice: as changed, and again after the upgrader has run on it.
    for (const std::string& sql : changes) {
        TestDirectory dir;
        const auto file = changedFile(dir, sql);
        EXPECT_EQ(store::schemaMismatchOf(file), std::nullopt) << sql;

        store::Database db;
        ASSERT_TRUE(db.Open(file.string()));
        store::bringSchemaUpToDate(db);
        db.Close();
        EXPECT_EQ(store::schemaMismatchOf(file), std::nullopt) << "upgraded from: " << sql;
    }
}

// A renamed column shows as an unknown column under its new name, and CHECK or COLLATE clauses
// change the table rather than a column.
TEST(SchemaCheck, TheFirstDifferenceIsNamed) {
    const std::vector<std::pair<std::string, SchemaMismatch>> cases{
        {"CREATE TRIGGER 清明细 AFTER INSERT ON 结账记录 BEGIN DELETE FROM 明细; END;",
         {Kind::Trigger, "清明细", {}}},
        {"CREATE VIEW 今日 AS SELECT * FROM 流水;", {Kind::View, "今日", {}}},
        {"CREATE VIRTUAL TABLE 搜索 USING fts5(菜品);", {Kind::VirtualTable, "搜索", {}}},
        {"CREATE TABLE 会员 (卡号 TEXT);", {Kind::UnknownTable, "会员", {}}},
        {"DROP TABLE 送厨记录;", {Kind::MissingTable, "送厨记录", {}}},
        {"ALTER TABLE 用户 ADD COLUMN 工号 TEXT;", {Kind::UnknownColumn, "用户", "工号"}},
        {"ALTER TABLE 流水 RENAME COLUMN 备注 TO 说明;", {Kind::UnknownColumn, "流水", "说明"}},
        {"ALTER TABLE 流水 DROP COLUMN 备注;", {Kind::MissingColumn, "流水", "备注"}},
        {"DROP TABLE 餐台; CREATE TABLE 餐台 (餐台 INTEGER);",
         {Kind::ChangedColumn, "餐台", "餐台"}},
        {"DROP TABLE 餐台; CREATE TABLE 餐台 (餐台 TEXT NOT NULL);",
         {Kind::ChangedColumn, "餐台", "餐台"}},
        {"DROP TABLE 菜品; CREATE TABLE 菜品 (分类 TEXT, 菜品 TEXT);",
         {Kind::ChangedColumn, "菜品", "分类"}},
        {"DROP TABLE 分类; CREATE TABLE 分类 (分类 TEXT CHECK (length(分类) < 3));",
         {Kind::ChangedTable, "分类", {}}},
        {"DROP TABLE 分类; CREATE TABLE 分类 (分类 TEXT COLLATE NOCASE);",
         {Kind::ChangedTable, "分类", {}}},
        {"CREATE UNIQUE INDEX 台号唯一 ON 流水 (台号);", {Kind::UnknownIndex, "台号唯一", {}}},
        {"DROP INDEX 结账记录_单号;", {Kind::MissingIndex, "结账记录_单号", {}}},
        {"DROP INDEX 流水_状态; CREATE UNIQUE INDEX 流水_状态 ON 流水 (状态);",
         {Kind::ChangedIndex, "流水_状态", {}}},
        {"PRAGMA user_version = 99;", {}},
        {"PRAGMA user_version = -1;", {}},
    };
    for (const auto& [sql, expected] : cases) {
        TestDirectory dir;
        EXPECT_EQ(store::schemaMismatchOf(changedFile(dir, sql)), expected) << sql;
    }

    TestDirectory dir;
    // A text file and a file that does not exist both yield the empty mismatch.
    std::ofstream(dir.file("text.db")) << "not a database";
    for (const char* name : {"text.db", "missing.db"})
        EXPECT_EQ(store::schemaMismatchOf(dir.file(name)), SchemaMismatch{}) << name;
}

TEST(SchemaCheck, UsersWhoSetUsersAreCounted) {
    TestDirectory dir;
    // The delivered file holds exactly one user allowed to set users; clearing that right for all
    // leaves zero.
    EXPECT_EQ(store::usersWhoSetUsers(changedFile(dir, "")), 1);
    TestDirectory noManager;
    EXPECT_EQ(store::usersWhoSetUsers(changedFile(noManager, "INSERT INTO 用户 (用户, 设置用户) "
                                                             "VALUES ('收银', 0);"
                                                             "UPDATE 用户 SET 设置用户 = 0;")),
              0);
}

} // namespace
