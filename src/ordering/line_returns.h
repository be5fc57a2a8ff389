#pragma once

#include "app/action.h"
#include "app/app.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// 退菜: lowering or deleting a line takes back dishes the kitchen has had when what is left is
// less than what was sent. That needs the permission 退菜 and a reason, and goes on the trail in
// the line change's own transaction; the kitchen learns it on the next 送厨, the reason under the
// dish.
namespace ordering {

// How many of the dishes the kitchen has had a line going from `before` to `after` takes back:
// what was sent beyond what is left, counting none of what was never on the line.
std::int64_t returnedQuantity(std::int64_t sent, std::int64_t before, std::int64_t after);

// What the kitchen has had of the order's dish, 0 when nothing; nothing when it could not be read.
// Read in the action's work: inside a line change's transaction, as stored now.
std::optional<std::int64_t> sentQuantity(app::Action& action, const std::string& number,
                                         const std::string& dish);

// Asks the reason for taking back `quantity` of `dish`: refused with a warning without the
// permission 退菜, else the 退菜 dialog, whose reasons are the restaurant's. Nothing when refused
// or called off. Holds no transaction while the dialog is open.
using ReturnReasonAsker =
    std::function<std::optional<std::string>(const std::string& dish, std::int64_t quantity)>;

// Binds the 退菜 dialog's buttons; the asker opens it.
ReturnReasonAsker bindReturnDialog(app::App& app);

// Puts the 退菜 on the trail in the line change's write transaction: the order, the price of what
// was taken back, the reason, and the dish with its quantity.
bool recordReturn(app::Action& write, const std::string& number, const std::string& dish,
                  std::int64_t amount, std::int64_t quantity, const std::string& reason);

// What a warning says when the order screen's user may not take back dishes.
inline constexpr char kReturnNotPermitted[] = "此菜已送厨，退菜需要退菜权限！";

} // namespace ordering
