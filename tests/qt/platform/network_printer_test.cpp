/*
 * Drives qtui::NetworkPrinter against a FakeNetworkPrinter on the loopback address and checks what
 * print returns: std::nullopt when the job went through, or a short failure text for a refused
 * port, a printer that never reads, a connection cut midway, an answer that is no status and an
 * offline printer. For a job that went through, the bytes the fake captured are decoded back as
 * ESC/POS to check both lines and the final cut. The last test calls printerStatusMeansPrinted
 * directly, so the verdict on each answer is checked apart from any socket.
 */
#include "fake_network_printer.h"
#include "printing/escpos_decoder.h"
#include "qt/platform/network_printer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::FakeNetworkPrinter;

// Short waits, so that the printer that never answers takes half a second of the suite.
const qtui::PrinterTimeouts kQuick{300, 500};

// Chinese text on both lines, so the job only reads back right if the GBK encoding was applied;
// the first line also sets centre alignment and two flags.
printing::Ticket aReceipt() {
    printing::Ticket ticket;
    ticket.lines = {{"老陈家常菜", printing::Align::Center, true, true}, {"合计：    ￥1276"}};
    return ticket;
}

// A new printer for every call, with the short waits, so each test sees one connection and one
// verdict; std::nullopt means printed, any text names the failure.
std::optional<std::string> printOn(int port) {
    qtui::NetworkPrinter printer("127.0.0.1", port, printing::TextEncoding::Gbk, kQuick);
    return printer.print(aReceipt());
}

TEST(NetworkPrinter, APrinterThatAnswersGetsTheWholeJob) {
    FakeNetworkPrinter printer(FakeNetworkPrinter::Behaviour::Prints);
    EXPECT_EQ(printOn(printer.port()), std::nullopt);
    // Decoded as GBK because printOn encodes with TextEncoding::Gbk; a mismatch would make the
    // line texts differ rather than raise a fault.
    const auto printed = testing_support::decodeEscPos(printer.received(), "GBK");
    EXPECT_EQ(printed.faults, std::vector<std::string>{});
    ASSERT_EQ(printed.lines.size(), 2u);
    EXPECT_EQ(printed.lines[0].text, "老陈家常菜");
    EXPECT_EQ(printed.lines[1].text, "合计：    ￥1276");
    // The cut must be the last command of the job.
    EXPECT_EQ(printed.commands.back(), "cut");
}

TEST(NetworkPrinter, EveryWayOfFailingIsReportedWithinItsTimeout) {
    // A refused connection is reported without waiting out any timeout.
    EXPECT_EQ(printOn(testing_support::refusingPort()), "无法连接");
    {
        FakeNetworkPrinter silent(FakeNetworkPrinter::Behaviour::NeverReads);
        QElapsedTimer clock;
        clock.start();
        // The message names the printer before this: "打印机“前台”（…）没有应答".
        EXPECT_EQ(printOn(silent.port()), "没有应答");
        // The bound is kQuick's send wait plus one second of slack, so a printer that never reads
        // must not hold the call for the longer default waits.
        EXPECT_LT(clock.elapsed(), kQuick.sendMilliseconds + 1000);
    }
    FakeNetworkPrinter cut(FakeNetworkPrinter::Behaviour::ClosesHalfWay);
    EXPECT_EQ(printOn(cut.port()), "连接中断");
}

// Only the status byte of a printer that is online counts as printed: a web server's page, a
// byte that is no status and a printer that is offline (out of paper, cover open) do not.
TEST(NetworkPrinter, OnlyTheAnswerOfAPrinterOnlineCountsAsPrinted) {
    {
        FakeNetworkPrinter garbage(FakeNetworkPrinter::Behaviour::AnswersGarbage);
        EXPECT_EQ(printOn(garbage.port()), "应答无法识别");
        // The job went out before the status question, so the fake holds its bytes even though the
        // answer made the print fail.
        EXPECT_FALSE(garbage.received().empty()) << "the job was sent before the question";
    }
    FakeNetworkPrinter offline(FakeNetworkPrinter::Behaviour::AnswersOffline);
    EXPECT_EQ(printOn(offline.port()), "未就绪（缺纸、开盖或出错）");
    // The same path with a printer that answers properly still succeeds, so the failures above
    // come from the answers alone.
    FakeNetworkPrinter ready(FakeNetworkPrinter::Behaviour::Prints);
    EXPECT_EQ(printOn(ready.port()), std::nullopt);
}

TEST(NetworkPrinter, TheStatusByteIsReadBitByBit) {
    using qtui::printerStatusMeansPrinted;
    // Each accepted case is one byte; the loop below lists single bytes that must be refused.
    EXPECT_TRUE(printerStatusMeansPrinted(QByteArray("\x12", 1)));
    EXPECT_TRUE(printerStatusMeansPrinted(QByteArray("\x16", 1))) << "drawer pin high";
    EXPECT_TRUE(printerStatusMeansPrinted(QByteArray("\x52", 1))) << "feed button pressed";
    EXPECT_FALSE(printerStatusMeansPrinted(QByteArray("\x1A", 1))) << "offline";
    EXPECT_FALSE(printerStatusMeansPrinted(QByteArray("\x32", 1))) << "waiting for recovery";
    for (const char noStatus : {'\x00', '\x10', '\x02', '\x13', '\x92', 'H', '\xFF'})
        EXPECT_FALSE(printerStatusMeansPrinted(QByteArray(1, noStatus)))
            << "fixed bits wrong: " << int(static_cast<unsigned char>(noStatus));
    // Only an answer of exactly one byte is judged: an empty answer and two bytes both count as
    // not printed.
    EXPECT_FALSE(printerStatusMeansPrinted(QByteArray()));
    EXPECT_FALSE(printerStatusMeansPrinted(QByteArray("\x12\x12", 2))) << "one byte answers";
}

} // namespace
