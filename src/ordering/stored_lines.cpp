/*
 * Reads an order's rows from the order-line table through the caller's action: either each row's
 * fields as a StoredLine, or the running sum of their amounts.
 */
#include "ordering/stored_lines.h"

#include "store/schema.h"
#include "support/checked_math.h"

namespace ordering {

namespace lines = store::schema::orderLines;

std::vector<StoredLine> storedLines(app::Action& action, const std::string& number) {
    std::vector<StoredLine> found;
    store::Cursor& lineTable = action.table(lines::kTable);
    lineTable.ForEachWhere({{lines::kNumber, number}}, [&] {
        found.push_back({lineTable.ReadText(lines::kDish), lineTable.ReadInt(lines::kUnitPrice),
                         lineTable.ReadInt(lines::kQuantity), lineTable.ReadInt(lines::kAmount),
                         lineTable.ReadText(lines::kCategory)});
    });
    return found;
}

std::optional<std::int64_t> storedLinesTotal(app::Action& action, const std::string& number) {
    store::Cursor& lineTable = action.table(lines::kTable);
    std::optional<std::int64_t> total = 0;
    lineTable.ForEachWhere({{lines::kNumber, number}}, [&] {
        // Once the sum overflows, total stays empty and the remaining rows are skipped; an order
        // with no rows gives 0.
        if (total) total = support::checkedSum(*total, lineTable.ReadInt(lines::kAmount));
    });
    return total;
}

} // namespace ordering
