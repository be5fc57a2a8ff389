/*
 * Builds an order number from the desktop clock's present moment and returns it once no stored
 * order holds it, trying again every 10 ms.
 */
#include "ordering/order_number.h"

#include "app/app.h"
#include "store/schema.h"
#include "support/date_time.h"

#include <chrono>
#include <thread>

namespace ordering {

namespace orders = store::schema::orders;

std::optional<std::string> newOrderNumber(app::Action& action) {
    constexpr int kTries = 200;
    store::Cursor& table = action.table(orders::kTable);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::string number =
            support::orderNumber(support::toDateTime(action.app().desktop().clock().now()));
        if (!table.FindFirst({{orders::kNumber, number}})) {
            // Finding nothing because the read failed does not count as a free number.
            if (action.failed()) return std::nullopt;
            return number;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

} // namespace ordering
