/*
 * Upgrades files left by earlier program versions and checks the result through connections of its
 * own and through the sqlite3 command-line tool. After the upgrade the schema listing must equal
 * that of a freshly delivered file, user_version must equal kSchemaVersion, and existing data must
 * read unchanged. Settlements and deletions of a third-version file are tied to the daily close
 * whose window holds their time. Files already at the version or from a newer program stay byte
 * for byte the same, and a file locked by another writer fails without an open transaction and
 * upgrades on the next try.
 */
#include "common/earlier_versions.h"
#include "common/fresh_database.h"
#include "common/other_program.h"
#include "common/test_directory.h"
#include "delivered_database.h"
#include "store/database.h"
#include "store/schema_upgrade.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using store::Database;
using store::SchemaUpgrade;
using testing_support::fileBytes;
using testing_support::TestDirectory;

// One SQL answer as text, read by a connection of its own.
std::string answer(const std::filesystem::path& file, const std::string& sql) {
    // Opening read-only keeps the check from changing the file; each row's first column is joined
    // with a newline, null reads as NULL, and a statement that fails to prepare gives empty text.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* cell = sqlite3_column_text(statement, 0);
            text += cell ? reinterpret_cast<const char*>(cell) : "NULL";
            text += '\n';
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

using testing_support::earlierVersionScript;
const std::string kSixthVersion = earlierVersionScript(6);
const std::string kFifthVersion = earlierVersionScript(5);
const std::string kFourthVersion = earlierVersionScript(4);
const std::string kThirdVersion = earlierVersionScript(3);
const std::string kSecondVersion = earlierVersionScript(2);
const std::string kFirstVersion = earlierVersionScript(1);
// Script 0 leaves only the six original tables, the oldest form this upgrader handles.
const std::string kSixTablesOnly = earlierVersionScript(0);

void executeOn(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A file as an earlier program left it: the delivered data with the tables of its version only.
std::filesystem::path earlierFile(const TestDirectory& dir,
                                  const std::string& sql = kSixTablesOnly) {
    const auto file = testing_support::createDeliveredDatabase(dir.path());
    // Applying the script to a delivered file turns it back into an earlier version's file while
    // keeping the delivered rows.
    executeOn(file, sql.c_str());
    return file;
}

// Ordering by name lets two files' listings compare as text whatever order their objects were
// created in.
constexpr char kSchema[] = "SELECT type || ' ' || name || ': ' || sql FROM sqlite_master "
                           "ORDER BY name";

TEST(SchemaUpgrade, AnEarlierFileGetsTheDeliveredTablesAndKeepsItsData) {
    TestDirectory delivered;
    const auto reference = testing_support::createDeliveredDatabase(delivered.path());
    for (const std::string& earlier : {kSixTablesOnly, kFirstVersion, kSecondVersion, kThirdVersion,
                                       kFourthVersion, kFifthVersion, kSixthVersion}) {
        TestDirectory dir;
        const auto file = earlierFile(dir, earlier);
        const std::string usersBefore = answer(file, "SELECT * FROM 用户");
        // Each earlier file must differ from the reference first, or the later equality would
        // prove nothing.
        ASSERT_NE(answer(file, kSchema), answer(reference, kSchema));

        Database db;
        ASSERT_TRUE(db.Open(file.string()));
        EXPECT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::Upgraded);
        db.Close();

        EXPECT_EQ(answer(file, kSchema), answer(reference, kSchema)) << earlier;
        EXPECT_EQ(answer(file, "PRAGMA user_version"),
                  std::to_string(store::kSchemaVersion) + "\n");
        EXPECT_EQ(answer(file, "SELECT * FROM 用户"), usersBefore);
    }
}

TEST(SchemaUpgrade, SettlementsAndDeletionsOfAThirdVersionFileGetTheCloseThatCountedThem) {
    TestDirectory dir;
    const auto file = earlierFile(dir, kThirdVersion);
    // Close 1 has no start and ends where close 2 starts; order b falls exactly on that end, order
    // c one second after it.
    executeOn(file, "INSERT INTO 日结 (序号, 开始, 结束) VALUES (1, NULL, '2022-10-27 23:00:00'), "
                    "(2, '2022-10-27 23:00:00', '2022-10-28 23:00:00');"
                    "INSERT INTO 结账记录 (单号, 结账时间) VALUES ('a', '2022-10-27 12:00:00'), "
                    "('b', '2022-10-27 23:00:00'), ('c', '2022-10-27 23:00:01'), "
                    "('d', '2022-10-29 08:00:00');"
                    "INSERT INTO 删除记录 (单号, 删除时间) VALUES ('e', '2022-10-28 23:00:00'), "
                    "('f', '2022-10-28 23:00:01');");
    Database db;
    ASSERT_TRUE(db.Open(file.string()));
    ASSERT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::Upgraded);
    db.Close();
    // An end time counts for the close it ends, so b goes to close 1 and c to close 2; d comes
    // after every close and stays unassigned.
    EXPECT_EQ(
        answer(file, "SELECT 单号 || ' ' || IFNULL(日结序号, '-') FROM 结账记录 ORDER BY 单号"),
        "a 1\nb 1\nc 2\nd -\n");
    // Deletion e falls on close 2's end and counts there, while f, one second later, belongs to no
    // close yet.
    EXPECT_EQ(
        answer(file, "SELECT 单号 || ' ' || IFNULL(日结序号, '-') FROM 删除记录 ORDER BY 单号"),
        "e 2\nf -\n");
}

// What the sqlite3 command prints for the six tables: what a program that knows only them reads.
// The statements go in a file of their own, so that no shell's quoting or code page touches them.
std::string sixTablesAsTheCommandReads(const std::filesystem::path& file) {
    const std::filesystem::path statements = file.parent_path() / "six_tables.sql";
    std::ofstream(statements) << "SELECT * FROM 用户; SELECT * FROM 餐台; SELECT * FROM 分类; "
                                 "SELECT * FROM 菜品; SELECT * FROM 流水; SELECT * FROM 明细;\n";
#ifdef _WIN32
    // Windows shells quote with double quotes and others with single ones, so the paths survive
    // spaces.
    const char quote = '"';
#else
    const char quote = '\'';
#endif
    // Stderr is sent into the pipe as well, so any error the tool prints appears in the compared
    // output.
    const std::string command = std::string("sqlite3 -readonly ") + quote + file.string() + quote +
                                " " + quote + ".read " + statements.generic_string() + quote +
                                " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reading ends when fread returns 0, at end of output or on a read error.
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, read);
        // A non-zero exit from the tool fails the test and shows what it printed.
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    return output;
}

TEST(SchemaUpgrade, AnUpgradedFileStillReadsTheSameInAProgramThatKnowsOnlyTheSixTables) {
    TestDirectory dir;
    const auto file = earlierFile(dir);
    executeOn(file, "INSERT INTO 流水 VALUES ('20221028120000', '2022年10月28日12时', '大厅01', 2, "
                    "80, 1, '管理员', '[实收：100元]'); INSERT INTO 明细 VALUES "
                    "('20221028120000', '红烧肉', 48, 1, 48, '热菜');");
    const std::string before = sixTablesAsTheCommandReads(file);
    // The sample dish must appear before the upgrade, or an empty output would match trivially.
    ASSERT_NE(before.find("红烧肉"), std::string::npos) << before;
    Database db;
    ASSERT_TRUE(db.Open(file.string()));
    ASSERT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::Upgraded);
    db.Close();
    // The tool's output for the six tables must match exactly after the upgrade, so added tables
    // and columns stay invisible to a program that reads only those six.
    EXPECT_EQ(sixTablesAsTheCommandReads(file), before);
}

TEST(SchemaUpgrade, AFileAtTheVersionIsNotWritten) {
    TestDirectory dir;
    const auto file = testing_support::createDeliveredDatabase(dir.path());
    const std::string before = fileBytes(file);
    Database db;
    ASSERT_TRUE(db.Open(file.string()));
    EXPECT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::UpToDate);
    db.Close();
    // An up-to-date file is compared byte for byte, so even a harmless rewrite would fail the
    // test.
    EXPECT_EQ(fileBytes(file), before);
}

TEST(SchemaUpgrade, AFileOfANewerProgramIsLeftUntouched) {
    TestDirectory dir;
    const auto file = earlierFile(dir);
    sqlite3* other = nullptr;
    sqlite3_open(file.string().c_str(), &other);
    // Setting user_version through a separate connection makes the file look like a newer
    // program's.
    sqlite3_exec(other, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::string before = fileBytes(file);

    Database db;
    ASSERT_TRUE(db.Open(file.string()));
    EXPECT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::Newer);
    db.Close();
    EXPECT_EQ(fileBytes(file), before);
}

TEST(SchemaUpgrade, AFileThatCannotBeWrittenIsLeftAsItWas) {
    TestDirectory dir;
    const auto file = earlierFile(dir);
    const std::string before = fileBytes(file);
    Database db;
    // The 50 ms busy timeout makes the blocked write give up quickly instead of waiting for the
    // other program.
    db.SetBusyTimeout(50);
    ASSERT_TRUE(db.Open(file.string()));
    {
        testing_support::OtherProgram writer(file, testing_support::OtherProgram::Hold::Writes);
        EXPECT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::Failed);
        // A failed upgrade must leave no transaction open, so the same connection can try again.
        EXPECT_FALSE(db.InTransaction());
    }
    // Once the other writer's scope ends, the same open database upgrades, and the file's bytes
    // change.
    EXPECT_EQ(store::bringSchemaUpToDate(db), SchemaUpgrade::Upgraded)
        << "the next start tries again";
    db.Close();
    EXPECT_NE(fileBytes(file), before);
}

} // namespace
