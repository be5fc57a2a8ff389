// The program killed after it committed a kitchen ticket and before the printer had it: the next
// start prints it once, on the tests' printer on a real socket, and never again.
#include "burst_process.h"
#include "common/fresh_database.h"
#include "common/test_directory.h"
#include "fake_network_printer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {

using testing_support::Burst;
using testing_support::FakeNetworkPrinter;
using testing_support::TestDirectory;

// Opens cysj.db in the folder, runs sql and answers the first row's first column as text: empty
// when there is no row or a NULL, "(failed)" when opening or preparing fails. INSERTs also run
// through it, their answer ignored.
std::string firstValue(const TestDirectory& folder, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "(failed)";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open((folder.path() / "cysj.db").string().c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        const int stepped = sqlite3_step(statement);
        value = stepped == SQLITE_ROW && sqlite3_column_text(statement, 0)
                    ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                    : std::string();
    }
    // Both calls accept null, so they run whether or not opening and preparing worked.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// How many tickets the printer has cut: one a ticket.
int ticketsCut(const FakeNetworkPrinter& printer) {
    const std::string received = printer.received();
    int cuts = 0;
    // Searching on from two past each match counts non-overlapping occurrences of the two-byte
    // sequence.
    for (std::size_t at = received.find("\x1dV"); at != std::string::npos;
         at = received.find("\x1dV", at + 2))
        ++cuts;
    return cuts;
}

TEST(KilledBeforeTheKitchenPrinted, TheNextStartPrintsTheTicketOnceAndNeverAgain) {
    FakeNetworkPrinter printer(FakeNetworkPrinter::Behaviour::Prints);
    TestDirectory folder;
    testing_support::createDeliveredDatabase(folder.path());
    // Registers the test's printer as a network printer on its local port, then maps the
    // categories 热菜 and 凉菜 to it, so their tickets go to the socket.
    firstValue(folder, "INSERT INTO 打印机 (名称, 连接, 地址, 端口, 纸宽, 编码, 切纸, 钱箱, "
                       "打印小票, 打印日结) VALUES ('厨房', '网络', '127.0.0.1', " +
                           std::to_string(printer.port()) + ", 80, 'GB18030', 1, 0, 0, 0)");
    firstValue(folder, "INSERT INTO 打印机分类 (打印机, 分类) VALUES ('厨房', '热菜'), "
                       "('厨房', '凉菜')");

    {
        Burst counter(VELTRANO_KITCHEN_PROCESS, {folder.path().string(), "send"});
        ASSERT_TRUE(counter.ready());
        // A false answer means the process had already exited, so the committed-but-unprinted
        // state was never forced.
        ASSERT_TRUE(counter.killNow()) << "the counter ended by itself";
    }
    EXPECT_EQ(firstValue(folder, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(firstValue(folder, "SELECT group_concat(类别 || ' ' || 状态) FROM 厨房单"),
              "厨房单 0")
        << "committed, waiting";
    EXPECT_EQ(ticketsCut(printer), 0);

    // The first start prints the waiting ticket and marks it 1; the second must find nothing left,
    // so the count stays one.
    for (int start = 0; start < 2; ++start) {
        Burst counter(VELTRANO_KITCHEN_PROCESS, {folder.path().string(), "start"});
        ASSERT_TRUE(counter.ready()) << "start " << start;
        EXPECT_EQ(ticketsCut(printer), 1) << "start " << start;
        EXPECT_EQ(firstValue(folder, "SELECT group_concat(状态) FROM 厨房单"), "1")
            << "start " << start;
    }
}

} // namespace
