#pragma once

#include "app/action.h"
#include "app/app.h"

#include <optional>
#include <string>

namespace records {

// Whether a settled order belongs to a day already closed: it was settled before the end of the
// last close, or, settled before payments were recorded, opened before it. Nothing when that
// could not be read.
std::optional<bool> belongsToClosedDay(app::Action& action, const std::string& number);
// Whether the order is open with payments taken toward it: the money is in the drawer, so the
// order is not deleted until they are taken back at the checkout.
std::optional<bool> hasPaymentsStarted(app::Action& action, const std::string& number);

// Whether the logged-in user is the administrator: the first user of the table.
bool isAdministrator(app::Action& action);

// Writes the order and its lines, as they are before their deletion, to the deletion log with
// who deleted them and when. Meant for the work of the deletion, inside its transaction.
bool logDeletion(app::Action& action, const std::string& number, bool fromClosedDay);

} // namespace records
