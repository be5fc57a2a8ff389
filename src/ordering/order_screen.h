#pragma once

#include "app/action.h"
#include "app/app.h"

#include <string_view>

namespace ordering {

// The order screen's handlers: opening a table, adding dishes, quantities, deleting lines and
// switching between open orders.
void bindOrderScreen(app::App& app);

// The fills other screens call while the order screen is open, within the caller's action or, in
// the forms without one, an action of their own. Each gives false when the action could not read
// everything so far; the caller tells the user.
bool fillDiningTables(app::Action& action);
bool fillDiningTables(app::App& app);
bool fillCategoryGroups(app::Action& action);
bool fillCategoryGroups(app::App& app);
bool fillDishes(app::Action& action);
bool fillDishes(app::App& app);
// Lists the tables with an open order; a name given selects that table and makes it current.
bool fillOpenTables(app::Action& action, std::string_view tableToSelect = {});
// The screen as before an order is chosen: no number, table or opening time, no lines, and 0
// guests, dishes and amount.
void showNoCurrentOrder(app::App& app);
// Another counter changed the orders: the open tables are listed as they are now, the picked one
// kept, and the current order follows (see followCurrentOrder). Quiet when they cannot be read:
// the next action tells.
void followOtherCounters(app::App& app);

} // namespace ordering
