/*
 * Lays a kitchen order or a table notice out as a printer's Ticket for a given column count.
 * kitchenTicket prints a large title and table, the order's details, a rule, and each dish in
 * large print with its count at the right, then a closing rule. tableNoticeTicket prints the move
 * large, then its text lines and a rule. Wrapping and widths come from wrapToWidth and
 * displayWidth.
 */
#include "printing/kitchen_ticket.h"

#include "support/text_rules.h"

#include <algorithm>

namespace printing {

// Any change other than Added or Cancelled, NewOrder included, gets the plain kitchen title.
const char* kitchenKindText(KitchenChange change) {
    switch (change) {
    case KitchenChange::Added:
        return "加菜单";
    case KitchenChange::Cancelled:
        return "退菜单";
    default:
        return "厨房单";
    }
}

Ticket kitchenTicket(const KitchenOrder& order, int columns) {
    Ticket ticket;
    ticket.lines.push_back({kitchenKindText(order.change), Align::Center, true, true});
    // The table is printed large, so it wraps at half the columns.
    for (const std::string& piece : wrapToWidth("台号：" + order.table, columns / 2))
        ticket.lines.push_back({piece, Align::Left, true, true});
    for (const std::string& text :
         {"单号：" + order.number, "时间：" + order.moment, "点菜：" + order.operatorName})
        for (const std::string& piece : wrapToWidth(text, columns))
            ticket.lines.push_back({piece});
    const std::string rule(static_cast<std::size_t>(columns), '-');
    ticket.lines.push_back({rule});
    // Large print holds half the columns: the dish on the left, "×2" on the right.
    const int half = columns / 2;
    for (const KitchenItem& item : order.items) {
        const std::string count = "×" + support::numberText(item.quantity);
        // Room for the name beside the count and one space: with 32 columns, half is 16 and "×2"
        // is 2 wide, so the name wraps at 13; if the count leaves no room, at half.
        const int room = half - displayWidth(count) - 1;
        const std::vector<std::string> name = wrapToWidth(item.dish, room > 0 ? room : half);
        // Pads the first name piece so the count ends at half; at least one space even when name
        // and count overflow.
        ticket.lines.push_back(
            {name.front() +
                 std::string(static_cast<std::size_t>(std::max(
                                 half - displayWidth(name.front()) - displayWidth(count), 1)),
                             ' ') +
                 count,
             Align::Left, true, true});
        for (std::size_t piece = 1; piece < name.size(); ++piece)
            ticket.lines.push_back({name[piece], Align::Left, true, true});
        // Any item with a reason gets one, whatever the ticket's kind.
        if (!item.reason.empty())
            for (const std::string& piece : wrapToWidth("原因：" + item.reason, columns))
                ticket.lines.push_back({piece});
    }
    ticket.lines.push_back({rule});
    return ticket;
}

Ticket tableNoticeTicket(const TableNotice& notice, int columns) {
    Ticket ticket;
    ticket.lines.push_back({notice.move, Align::Center, true, true});
    // Each of the notice's orders gets its own line between the move and the time.
    std::vector<std::string> texts{notice.move + "：" + notice.from + " → " + notice.to};
    texts.insert(texts.end(), notice.orders.begin(), notice.orders.end());
    texts.push_back("时间：" + notice.moment);
    texts.push_back("操作：" + notice.operatorName);
    for (const std::string& text : texts)
        for (const std::string& piece : wrapToWidth(text, columns))
            ticket.lines.push_back({piece});
    ticket.lines.push_back({std::string(static_cast<std::size_t>(columns), '-')});
    return ticket;
}

} // namespace printing
