/*
 * Clears the checkout screen's two lists, three labels and two boxes, then adds one row per order
 * not settled, its columns 1 to 7 read from the stored order and column 6 always 未结账.
 */
#include "ordering/order_list.h"

#include "store/schema.h"
#include "support/text_rules.h"

namespace ordering {

namespace orders = store::schema::orders;

bool fillOrderList(app::Action& action) {
    ui::Window& screen = action.app().checkoutScreen;
    ui::ListView& list = screen.listView("超级列表框_流水");
    list.deleteAllRows();
    screen.listView("超级列表框_明细").deleteAllRows();
    for (const char* label : {"标签_台号", "标签_金额", "标签_找零"})
        screen.label(label).setCaption("");
    screen.editBox("编辑框_金额").setContent("");
    screen.editBox("编辑框_备注").setContent("");

    store::Cursor& table = action.table(orders::kTable);
    table.ForEachWhere({{orders::kState, orders::kNotSettled}}, [&] {
        const int row = list.insertRow("");
        list.setCellText(row, 1, table.ReadText(orders::kNumber));
        list.setCellText(row, 2, table.ReadText(orders::kTime));
        list.setCellText(row, 3, table.ReadText(orders::kDiningTable));
        list.setCellText(row, 4, support::numberText(table.ReadInt(orders::kGuests)));
        list.setCellText(row, 5, support::numberText(table.ReadInt(orders::kAmount)));
        list.setCellText(row, 6, "未结账");
        list.setCellText(row, 7, table.ReadText(orders::kOperator));
    });
    // Column 0 is numbered only after the fill, from 1 upward, so each row shows its place in the
    // list.
    for (int row = 0; row < list.rowCount(); ++row)
        list.setCellText(row, 0, support::numberText(row + 1));
    // A read that fails partway leaves the rows already inserted.
    return !action.failed();
}

} // namespace ordering
