#pragma once

#include "app/app.h"
#include "printing/print_jobs.h"

#include <memory>

namespace printing {

// 厨房单 under 系统设置: the business day's kitchen tickets printer by printer, the ones a
// printer still owes in red with what it answered, and 重打 of the chosen one.
void bindKitchenTicketsScreen(app::App& app, std::shared_ptr<Printing> printing);

} // namespace printing
