#pragma once

#include "app/app.h"

namespace checkout {

// 折扣/赠送 on the order screen (the chosen line) and 整单优惠 on the checkout (the chosen bill):
// the adjustment dialog, the permission each kind needs, and what the bill comes to shown on
// both screens.
void bindAdjustmentDialog(app::App& app);

} // namespace checkout
