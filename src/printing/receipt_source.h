#pragma once

#include "app/action.h"
#include "app/app.h"
#include "printing/receipt.h"

#include <optional>
#include <string>

namespace printing {

// The restaurant's name, address, phone and footer as set on the printer settings.
Restaurant readRestaurant(app::App& app);
// Stores the four texts in one transaction.
bool storeRestaurant(app::App& app, const Restaurant& restaurant);

// The order with its lines and, once settled, how it was paid, as the database holds them;
// nothing when the order is not there or could not be read, or when the work had already failed
// before.
std::optional<Receipt> readReceipt(app::Action& action, const std::string& number);
// The same as work of its own.
std::optional<Receipt> readReceipt(app::App& app, const std::string& number);

} // namespace printing
