#pragma once

#include "app/action.h"
#include "app/app.h"

namespace checkout {

// The checkout screen's handlers: the selected order's lines, the change as the amount is typed,
// and settling (the button and Enter in the amount box).
void bindCheckoutScreen(app::App& app);
// Another counter changed the orders: the open orders are listed as they are now, the order the
// cashier chose and what was typed for it kept while it is still open. Within the caller's action,
// called while it has read everything so far, or in the form without one, an action of its own.
void followOtherCounters(app::Action& action);
void followOtherCounters(app::App& app);

// The chosen order's lines and what it comes to shown afresh, the cash typed for it kept.
void showSelectedOrder(app::App& app);

} // namespace checkout
