#pragma once

#include "app/app.h"

namespace checkout {

// 多种付款 / AA on the checkout screen: the chosen bill paid in several ways or shares, each
// payment stored as it is taken, the bill settled by the one that covers it.
void bindPaymentsDialog(app::App& app);

} // namespace checkout
