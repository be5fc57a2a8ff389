#pragma once

#include "app/action.h"
#include "app/app.h"

namespace ordering {

// Adding dishes, raising and lowering quantities, deleting lines and switching between open
// orders on the order screen.
void bindOrderEditing(app::App& app);

// What an order settled or deleted by another counter meanwhile is told.
inline constexpr char kOrderClosed[] = "此单已结账或已删除，不能再修改！";

// No order is current on the order screen: true after telling the user to choose a table.
bool noCurrentOrder(app::App& app);

// Another counter changed the orders: the current order shows its lines as stored, the chosen
// line kept, and an order it settled or deleted is current no more, the screen then showing no
// order, as before one is chosen. Quiet when it cannot be read: the next action tells. Called
// while the action has read everything so far.
void followCurrentOrder(app::Action& action);

} // namespace ordering
