#pragma once

#include "app/action.h"
#include "app/app.h"
#include "printing/printer_setting.h"
#include "support/date_time.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace printing {

// The printing of one run: where printers come from, and the receipts.
class Printing {
public:
    Printing(app::App& app, PrinterFactory factory) : app_(app), factory_(std::move(factory)) {}

    // The order's receipt (settled) or pre-bill (still open) on every printer that prints
    // receipts, read within `action`; false when none is set up. A read that fails is told
    // through the action. Printing goes on off the screen thread; a failure is told on the
    // action's screen, naming the printer.
    bool printReceipt(app::Action& action, const std::string& number);

    // What a job is, for its warning: "结账单", and how to print it again ("在明细查询中补打").
    struct Job {
        std::string what;
        std::string again;
    };
    // Sends the ticket off the screen thread. The order or the close it shows is stored whatever
    // the printer does; a failure is told once, naming the printer and what to do. `done` hears
    // on the screen thread whether the printer has the job.
    void print(const PrinterSetting& printer, Ticket ticket, ui::Window& owner, Job job,
               std::function<void(bool printed)> done = {});

    // Prints the tickets on the printer one after the other, off the screen thread, stopping at
    // the first one it refuses. `done` hears on the screen thread how many it took and, after a
    // refusal, what the printer said. Nothing is told to the staff: the caller knows what failed.
    using InTurnDone =
        std::function<void(std::size_t taken, const std::optional<std::string>& failure)>;
    void printInTurn(const PrinterSetting& printer, std::vector<Ticket> tickets, InTurnDone done);

    // The warning for a job the printer refused, naming the printer, what it said and what to do.
    static std::string failureText(const PrinterSetting& printer, const std::string& failure,
                                   const Job& job);

    // Where a kitchen printer stands with the tickets of the journal during the run.
    struct KitchenPrinter {
        bool busy = false;     // a job of its tickets under way: it gets the next ones after it
        bool owesMore = false; // tickets came for it while it was busy
        int retryDelay = 0;    // seconds between its tries after a failure; 0 while it prints
        support::DateTime retryAt = 0;
    };
    std::map<std::string, KitchenPrinter>& kitchenPrinters() { return kitchenPrinters_; }

private:
    app::App& app_;
    PrinterFactory factory_;
    std::map<std::string, KitchenPrinter> kitchenPrinters_;
};

} // namespace printing
