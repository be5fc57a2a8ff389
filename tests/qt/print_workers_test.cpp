#include "app/app.h"
#include "printing/print_jobs.h"
#include "qt/platform/network_printer.h"
#include "qt/qt_desktop.h"
#include "scripted_dialogs.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A printer on the network that takes every connection and then neither reads nor answers, as a
// jammed one does, until it hangs up.
class HungPrinter {
public:
    explicit HungPrinter(std::function<void()> connected) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, connected] {
            while (QTcpSocket* connection = server_.nextPendingConnection())
                held_.push_back(connection);
            connected();
        });
    }
    int port() const { return server_.serverPort(); }
    int connections() const { return static_cast<int>(held_.size()); }
    // Every job waiting on it learns at once that the connection is gone.
    void hangUp() {
        server_.close();
        for (QTcpSocket* connection : held_)
            connection->abort();
    }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> held_; // owned by the server
};

// Runs the screen thread's events until a delivery from the workers wakes it and the condition
// holds; the bound only ends a test that has already failed.
class Waiter {
public:
    void wake() {
        if (loop_) loop_->quit();
    }
    bool until(const std::function<bool()>& finished, int boundMilliseconds = 30000) {
        const QDeadlineTimer bound(boundMilliseconds);
        while (!finished() && !bound.hasExpired()) {
            QEventLoop loop;
            loop_ = &loop;
            QTimer::singleShot(bound.remainingTime(), &loop, &QEventLoop::quit);
            loop.exec();
            loop_ = nullptr;
        }
        return finished();
    }

private:
    QEventLoop* loop_ = nullptr;
};

TEST(PrintWorkers, HungPrintersNeverHoldUpOtherBackgroundWork) {
    testing_support::ScriptedDialogs dialogs;
    qtui::QtDesktop desktop(dialogs);
    app::App app(desktop);
    Waiter waiter;
    HungPrinter hung([&] { waiter.wake(); });
    // Long waits: the jobs stay blocked on the printer for the whole test unless it hangs up.
    printing::Printing printing(app, [](const printing::PrinterSetting& setting) {
        return std::make_unique<qtui::NetworkPrinter>(
            setting.address, setting.port, setting.encoding, qtui::PrinterTimeouts{120000, 120000});
    });
    printing::PrinterSetting printer;
    printer.name = "前台";
    printer.address = "127.0.0.1";
    printer.port = hung.port();

    // More jobs than the processor has threads: more than a pool shared with other work holds.
    const int jobs = QThread::idealThreadCount() + 1;
    int printed = 0;
    int failed = 0;
    for (int job = 0; job < jobs; ++job) {
        printing::Ticket ticket;
        ticket.lines.push_back({"结账单"});
        printing.print(printer, ticket, app.checkoutScreen, {"结账单", "在明细查询中补打"},
                       [&](bool done) {
                           ++(done ? printed : failed);
                           waiter.wake();
                       });
    }
    // A job is on the printer, waiting for its answer.
    ASSERT_TRUE(waiter.until([&] { return hung.connections() > 0; }));
    bool reportDone = false;
    desktop.runInBackground([] {},
                            [&] {
                                reportDone = true;
                                waiter.wake();
                            });

    EXPECT_TRUE(waiter.until([&] { return reportDone; })) << "the report waited for the printers";
    EXPECT_EQ(printed + failed, 0) << "the printers were still blocked when the report was done";

    hung.hangUp();
    EXPECT_TRUE(waiter.until([&] { return printed + failed == jobs; }));
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(static_cast<int>(dialogs.messages.size()), jobs);
    EXPECT_TRUE(dialogs.messages.front().text.startsWith(QString::fromStdString(
        "结账单打印失败：打印机“前台”（127.0.0.1:" + std::to_string(printer.port) + "）")))
        << dialogs.messages.front().text.toStdString();
    desktop.finishBackgroundWork();
}

} // namespace
