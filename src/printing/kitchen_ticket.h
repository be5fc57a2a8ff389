#pragma once

#include "printing/ticket.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace printing {

// What a kitchen or bar ticket tells the cooks: a new order, dishes added to it, or dishes taken
// back.
enum class KitchenChange { NewOrder, Added, Cancelled };

struct KitchenItem {
    KitchenItem(std::string dishName, std::int64_t count, std::string why = {})
        : dish(std::move(dishName)), quantity(count), reason(std::move(why)) {}

    std::string dish;
    std::int64_t quantity = 0;
    std::string reason; // why it was taken back, on a 退菜 ticket; empty: none given
};

struct KitchenOrder {
    KitchenChange change = KitchenChange::NewOrder;
    std::string table;
    std::string number;
    std::string moment; // when it was sent
    std::string operatorName;
    std::vector<KitchenItem> items;
};

// "厨房单", "加菜单", "退菜单": the ticket's title, and its kind in the kitchen's journal.
const char* kitchenKindText(KitchenChange change);

// The ticket: its kind large ("厨房单", "加菜单", "退菜单"), the table large, then the order, the
// time and who sent it, and each dish with its quantity at the right, a dish taken back with
// "原因：…" under it.
Ticket kitchenTicket(const KitchenOrder& order, int columns);

// The notice that an order the kitchen has dishes of changed table: the move large ("换台",
// "并台"), then "换台：大厅01 → 大厅05", the orders it concerns, the time and who made the move.
struct TableNotice {
    std::string move;
    std::string from;
    std::string to;
    std::vector<std::string> orders; // "单号：20221028140501", each a line of its own
    std::string moment;
    std::string operatorName;
};
Ticket tableNoticeTicket(const TableNotice& notice, int columns);

} // namespace printing
