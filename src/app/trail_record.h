#pragma once

#include "trail/trail.h"

#include <cstdint>
#include <optional>

namespace app {

class Action;

// Puts the entry on the trail in the action's write transaction, as this counter's user, at the
// entry's moment or, without one, now; the entry's number, or nothing when it was not written.
std::optional<std::int64_t> recordOnTrail(Action& write, trail::Entry entry);

} // namespace app
