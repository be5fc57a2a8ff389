/*
 * Finds the free tables in two passes: first it collects the dining table of every unsettled
 * order, then it keeps each table name not among them, in the cursor's order. A read failure in
 * either pass returns nothing rather than a partial list.
 */
#include "ordering/free_tables.h"

#include "store/schema.h"

#include <algorithm>

namespace ordering {

namespace tables = store::schema::diningTables;
namespace orders = store::schema::orders;

std::optional<std::vector<std::string>> freeTables(app::Action& action) {
    std::vector<std::string> open;
    store::Cursor& orderTable = action.table(orders::kTable);
    orderTable.ForEachWhere({{orders::kState, orders::kNotSettled}},
                            [&] { open.push_back(orderTable.ReadText(orders::kDiningTable)); });
    std::vector<std::string> free;
    store::Cursor& tableList = action.table(tables::kTable);
    tableList.ForEachRecord([&] {
        std::string name = tableList.ReadText(tables::kName);
        if (std::find(open.begin(), open.end(), name) == open.end()) free.push_back(name);
    });
    if (action.failed()) return std::nullopt;
    return free;
}

} // namespace ordering
