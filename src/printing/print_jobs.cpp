/*
 * Sends tickets to printers through the desktop's runPrintJob, pairing work that calls the
 * PrintDevice the factory makes for a printer with a follow-up that reports the result. The two
 * closures share the result through a shared_ptr, since the work writes it and the follow-up reads
 * it later. printReceipt lays out one receipt per receipt printer and hands each to print, which
 * warns the staff once on failure. printInTurn sends a batch in order and hands its caller the
 * count taken and the refusal.
 */
#include "printing/print_jobs.h"

#include "printing/printer_settings.h"
#include "printing/receipt_source.h"
#include "store/schema.h"

#include <memory>

namespace printing {

// Returns true after a failed read, so callers do not add their no-printer warning on top of the
// read failure.
bool Printing::printReceipt(app::Action& action, const std::string& number) {
    const auto printers = readPrinters(action);
    const auto receipt = readReceipt(action, number);
    if (!printers || !receipt) {
        action.reportFailure(app::kReadFailed);
        return true;
    }
    const Restaurant restaurant = readRestaurant(app_);
    ui::Window& owner = action.screen();
    // A closed order prints as a receipt, an open one as a pre-bill.
    const bool settled = receipt->closed;
    bool any = false;
    for (const PrinterSetting& printer : *printers) {
        if (!printer.receipts) continue;
        any = true;
        Ticket ticket =
            receiptTicket(restaurant, *receipt,
                          settled ? ReceiptKind::Receipt : ReceiptKind::PreBill, printer.columns());
        ticket.cut = printer.cut;
        // The drawer opens only for a settled cash payment on a printer set to open it.
        ticket.openDrawer = printer.openDrawer && settled && receipt->way == store::schema::kCash;
        print(printer, std::move(ticket), owner,
              {settled ? "结账单" : "预结单", "在明细查询中补打"});
    }
    // False only when no printer has receipts turned on.
    return any;
}

void Printing::print(const PrinterSetting& printer, Ticket ticket, ui::Window& owner, Job job,
                     std::function<void(bool printed)> done) {
    auto failure = std::make_shared<std::optional<std::string>>();
    // With no factory or no device the job still runs and fails with 无法打开打印机, so the staff are
    // warned.
    std::shared_ptr<PrintDevice> device = factory_ ? factory_(printer) : nullptr;
    app_.desktop().runPrintJob(
        [device, ticket = std::move(ticket), failure] {
            *failure =
                device ? device->print(ticket) : std::optional<std::string>("无法打开打印机");
        },
        [this, &owner, printer, job = std::move(job), failure, done = std::move(done)] {
            // done hears the outcome before any warning is shown.
            if (done) done(!*failure);
            if (!*failure) return;
            // The window that asked may have closed meanwhile: the main window tells it then.
            ui::Window& teller = owner.isOpen() ? owner : app_.mainWindow;
            app_.message(teller, failureText(printer, **failure, job), ui::kWarningBox);
        });
}

void Printing::printInTurn(const PrinterSetting& printer, std::vector<Ticket> tickets,
                           InTurnDone done) {
    // taken counts the tickets the device accepted before a refusal.
    struct Outcome {
        std::size_t taken = 0;
        std::optional<std::string> failure;
    };
    auto outcome = std::make_shared<Outcome>();
    std::shared_ptr<PrintDevice> device = factory_ ? factory_(printer) : nullptr;
    app_.desktop().runPrintJob(
        [device, tickets = std::move(tickets), outcome] {
            for (const Ticket& ticket : tickets) {
                outcome->failure =
                    device ? device->print(ticket) : std::optional<std::string>("无法打开打印机");
                // Stops at the first refusal, e.g. a refusal of the third of five tickets leaves
                // taken at 2.
                if (outcome->failure) return;
                ++outcome->taken;
            }
        },
        [outcome, done = std::move(done)] { done(outcome->taken, outcome->failure); });
}

std::string Printing::failureText(const PrinterSetting& printer, const std::string& failure,
                                  const Job& job) {
    // E.g. a 结账单 job reads 结账单打印失败：打印机, then the printer's description and its answer, then the
    // advice ending in 在明细查询中补打.
    return job.what + "打印失败：打印机" + printer.describe() + failure +
           "。\r\n请检查打印机的电源、纸和连接线，然后" + job.again + "。";
}

} // namespace printing
