#pragma once

#include "app/action.h"
#include "app/app.h"
#include "printing/printer_setting.h"

#include <optional>
#include <vector>

namespace printing {

// Every printer set up, in the order they were added; nothing when they could not be read, or
// when the work had already failed before.
std::optional<std::vector<PrinterSetting>> readPrinters(app::Action& action);
// The same as work of its own.
std::optional<std::vector<PrinterSetting>> readPrinters(app::App& app);
// Adds the printer, or replaces the one of the same name, with its categories, in one
// transaction. Each is work of its own, inner to the handler's when there is one: its
// transaction has ended, committed or rolled back, when it returns.
bool storePrinter(app::App& app, const PrinterSetting& printer);
bool deletePrinter(app::App& app, const std::string& name);

} // namespace printing
