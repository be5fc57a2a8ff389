#pragma once

#include "app/app.h"

namespace ordering {

// 拆单 on the order screen: chosen lines, or part of a line's quantity, of the current order go to
// a new order on the same table or a free one.
void bindOrderSplit(app::App& app);

} // namespace ordering
