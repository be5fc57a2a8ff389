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

// Tells every printer that has had dishes of the order that the order moved from one table to
// another. False when what was sent could not be read.
bool sendTableMove(app::Action& action, Printing& printing, const std::string& number,
                   const std::string& from, const std::string& to);

// Tells every printer that has had dishes of the order `merged` that it joined the order `into`
// at another table. False when what was sent could not be read.
bool sendTablesMerged(app::Action& action, Printing& printing, const std::string& into,
                      const std::string& merged, const std::string& intoTable,
                      const std::string& mergedTable);

} // namespace printing
