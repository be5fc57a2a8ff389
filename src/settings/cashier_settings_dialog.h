#pragma once

#include "app/app.h"

#include <cstdint>

namespace settings {

// 收银设置, opened from the restaurant settings screen: the 抹零 rule and its limit, the service
// charge, and the reasons offered for 退菜 and for discounts, stored together or not at all.
void bindCashierSettingsDialog(app::App& app);

// The largest 抹零 by hand the dialog accepts, in 元: beyond it a round-off is a discount.
inline constexpr std::int64_t kMostRoundOffLimit = 999;

} // namespace settings
