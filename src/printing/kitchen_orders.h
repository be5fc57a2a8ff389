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
};

// Sends what changed in the order since its last send to the printers of its dishes'
// categories: on the first send a kitchen ticket, later an 加菜 ticket for what was added and a
// 退菜 ticket for what was taken back. What was sent is remembered once every printer has its
// ticket; after a failure the next send sends it all again, so that no kitchen misses a dish.
// The send's reads are the work of `action`; a printer's failure is told on its screen.
KitchenSend sendToKitchen(app::Action& action, Printing& printing, const std::string& number);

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
