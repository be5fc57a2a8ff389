#pragma once

#include "app/action.h"
#include "app/app.h"
#include "printing/kitchen_ticket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

class Printing;

// The journal of kitchen tickets: every ticket for a kitchen printer is a row, written in the
// same transaction as the change it reports, and printed from there printer by printer. A
// printer that confirmed a ticket never gets it again; one that failed keeps its own tickets
// waiting until it takes them, in the order they were written.

// A ticket for one printer, as the journal keeps it.
struct JournalTicket {
    std::int64_t id = 0;
    std::string printer;
    std::string businessDay;
    std::int64_t ticketNumber = 0; // per printer and business day, from 1
    int state = 0;                 // store::schema::kitchenTickets::kWaiting, kPrinted, kFailed
    std::string answer;            // what the printer said when it last failed
    KitchenOrder order;            // a notice's order, table, moment and who made the move too
    std::optional<TableNotice> notice;
    std::int64_t reprintOf = 0; // the ticket number a reprint prints again; 0 for a first print
};

// The dishes of a ticket as the journal stores them, each field with its length, and back;
// nothing when the text is not one.
std::string kitchenItemsText(const std::vector<KitchenItem>& items);
std::optional<std::vector<KitchenItem>> kitchenItemsOf(std::string_view text);

// Writes each ticket for its printer, waiting, numbered after that printer's last one of the
// business day, in the write transaction `write` holds.
struct NewTicket {
    std::string printer;
    KitchenOrder order; // of a notice, the order, table, moment and who made the move
    std::optional<TableNotice> notice;
    std::int64_t reprintOf = 0;
};
bool journalTickets(app::Action& write, const std::vector<NewTicket>& tickets);

// The tickets not yet printed, waiting or failed, oldest first; nothing when they cannot be read.
std::optional<std::vector<JournalTicket>> unprintedTickets(app::Action& action);

// The tickets of a business day ("2026-12-31"), printer by printer in their numbers' order.
std::optional<std::vector<JournalTicket>> ticketsOfDay(app::Action& action,
                                                       const std::string& businessDay);

// A ticket's kind as the journal and the list name it: "厨房单", "加菜单", "退菜单", "换台单",
// "并台单".
std::string ticketKind(const JournalTicket& ticket);

// What a ticket holds, for a list: "红烧肉×1、拍黄瓜×2", or a notice's "大厅01 → 大厅05".
std::string ticketSummary(const JournalTicket& ticket);

// Hands every unprinted ticket to its printer, each printer's in the order they were written,
// one job a printer at a time; a printer still busy with its last job gets the rest after it.
// What each printer answered is stored on its tickets; a printer that failed is tried again on
// its own, 5 s later, then each time twice as long up to a minute. Asked by the staff, a failure
// is told on the action's screen; a try of the program's own tells nothing and skips printers
// not yet due. The printers that had tickets handed to them, by name; nothing when the journal
// or the printers could not be read.
enum class Asked { ByStaff, Retry };
std::optional<std::vector<std::string>> printUnprintedTickets(app::Action& action,
                                                              Printing& printing, Asked asked);

// The ticket of the journal with this id printed again on its printer, as a ticket of its own:
// numbered anew, with a large "重打" and the number it reprints on top, so that nobody cooks it
// as a new order. False when it could not be read or written.
bool reprintKitchenTicket(app::Action& action, Printing& printing, std::int64_t id);

// Whether a printer that failed is due to be tried again now.
bool kitchenRetryDue(app::App& app, Printing& printing);

} // namespace printing
