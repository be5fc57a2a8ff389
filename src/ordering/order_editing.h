#pragma once

#include "app/action.h"
#include "app/app.h"

namespace ordering {

// Adding dishes, raising and lowering quantities, deleting lines and switching between open
// orders on the order screen.
void bindOrderEditing(app::App& app);

// Another counter changed the orders: the current order shows its lines as stored, the chosen
// line kept, and an order it settled or deleted is current no more, the screen then showing no
// order, as before one is chosen. Quiet when it cannot be read: the next action tells. Called
// while the action has read everything so far.
void followCurrentOrder(app::Action& action);

} // namespace ordering
