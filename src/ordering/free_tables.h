#pragma once

#include "app/action.h"

#include <optional>
#include <string>
#include <vector>

namespace ordering {

// The dining tables without an open order, in the order they were set up; nothing when they
// cannot be read. Within the caller's action.
std::optional<std::vector<std::string>> freeTables(app::Action& action);

} // namespace ordering
