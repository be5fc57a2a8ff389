#pragma once

#include "app/action.h"

#include <optional>
#include <string>

namespace ordering {

// An order number nobody holds yet: the present moment as 14 digits. Numbers have one-second
// resolution, so a second order made within the same second waits for the clock's next second (two
// seconds at most) rather than share a number and mix the lines of two orders. Nothing when the
// orders cannot be read. Called within the write transaction that stores the new order.
std::optional<std::string> newOrderNumber(app::Action& action);

} // namespace ordering
