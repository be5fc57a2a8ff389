#pragma once

#include "app/action.h"
#include "app/app.h"
#include "printing/print_jobs.h"

#include <string>

namespace printing {

enum class KitchenSend {
    Sent,       // tickets went to the printers
    NothingNew, // nothing changed since the last send, or no printer takes these dishes
    Unreadable,
    Failed, // the tickets could not be written down: nothing was sent
};

// Sends what changed in the order since its last send to the printers of its dishes'
// categories: on the first send a kitchen ticket, later an 加菜 ticket for what was added and a
// 退菜 ticket for what was taken back. The tickets go into the journal with what the kitchen
// then has, in one transaction of `action`; then each printer prints its own from the journal,
// with any it failed to print before, so that a printer that has a ticket never gets it again
// and one that failed gets exactly what it owes. A printer's failure is told on the screen.
// What the staff are told of a send that went out: "已送厨：热菜厨房 2 道，吧台 退1道", each
// printer that got tickets of it with the dishes sent and taken back, "（待重试）" after one whose
// last try failed.
struct SentToKitchen {
    KitchenSend outcome = KitchenSend::Unreadable;
    std::string told;
};
SentToKitchen sendToKitchen(app::Action& action, Printing& printing, const std::string& number);

// The notice of a 换台 or 并台 for every printer that has had dishes of the order, written into
// the journal in the change's own write transaction; printed once the change is committed.
bool journalTableChange(app::Action& write, const app::TableChange& change);

} // namespace printing
