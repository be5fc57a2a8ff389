#pragma once

#include "app/app.h"

namespace ordering {

// 并台 on the order screen: another open table's order joins the current one, its lines, guests and
// what the kitchen has had kept.
void bindTableMerge(app::App& app);

} // namespace ordering
