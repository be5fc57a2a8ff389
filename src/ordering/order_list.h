#pragma once

#include "app/action.h"
#include "app/app.h"

namespace ordering {

// The checkout screen's list of open orders, filled afresh within the action: its lists, labels
// and boxes are emptied first. False when the action could not read everything so far; the
// caller tells the user.
bool fillOrderList(app::Action& action);

} // namespace ordering
