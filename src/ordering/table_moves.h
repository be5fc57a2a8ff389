#pragma once

#include "app/app.h"

namespace ordering {

// 换台 on the order screen: the current order moves to a free dining table, its number, lines,
// guests and opening time kept.
void bindTableMoves(app::App& app);

} // namespace ordering
