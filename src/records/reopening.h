#pragma once

#include "app/app.h"

#include <functional>

namespace records {

// 反结账 on the records screen: the settled order chosen in the list is open again at its table,
// its settlement and payments kept but reversed, for the counter to change and settle anew.
// `reopened` runs after an order was reopened, for the screen to list it as it is now.
void bindReopening(app::App& app, std::function<void()> reopened);

} // namespace records
