#pragma once

#include "app/action.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordering {

// One of an order's lines as stored in 明细.
struct StoredLine {
    std::string dish;
    std::int64_t unitPrice = 0;
    std::int64_t quantity = 0;
    std::int64_t amount = 0;
    std::string category;
};

// The order's lines as stored now, in the order they were added; within the caller's action,
// whose failure the caller looks at.
std::vector<StoredLine> storedLines(app::Action& action, const std::string& number);

// The sum of the order's stored line amounts: what its total must be. Nothing when the sum goes
// beyond 64 bits; within the caller's action, whose failure the caller looks at.
std::optional<std::int64_t> storedLinesTotal(app::Action& action, const std::string& number);

} // namespace ordering
