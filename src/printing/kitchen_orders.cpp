#include "printing/kitchen_orders.h"

#include "printing/kitchen_journal.h"
#include "printing/kitchen_ticket.h"
#include "printing/printer_settings.h"
#include "store/query.h"
#include "support/date_time.h"
#include "support/text_rules.h"
#include "trail/trail.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace printing {
namespace {

struct Dish {
    std::string name;
    std::string category;
    std::int64_t ordered = 0;
    std::int64_t sent = 0;
};

// The order's dishes as ordered now and as last sent, in the order they were first ordered.
std::optional<std::vector<Dish>> dishesOf(app::Action& action, const std::string& number) {
    if (!action.openData()) return std::nullopt;
    store::Database& database = action.app().database;
    std::vector<Dish> dishes;
    store::Query ordered(database, "SELECT 菜品, 分类, SUM(数量) FROM 明细 WHERE 单号 = ? "
                                   "GROUP BY 菜品, 分类 ORDER BY MIN(rowid)");
    ordered.bind(number);
    while (ordered.next())
        dishes.push_back({ordered.text(0), ordered.text(1), ordered.integer(2), 0});
    store::Query sent(database,
                      "SELECT 菜品, 分类, 已送数量 FROM 送厨记录 WHERE 单号 = ? ORDER BY rowid");
    sent.bind(number);
    while (sent.next()) {
        const std::string name = sent.text(0);
        const auto found = std::find_if(dishes.begin(), dishes.end(),
                                        [&](const Dish& dish) { return dish.name == name; });
        if (found != dishes.end())
            found->sent = sent.integer(2);
        else
            dishes.push_back({name, sent.text(1), 0, sent.integer(2)});
    }
    if (action.failed()) return std::nullopt;
    return dishes;
}

// One 退菜 of a dish as the trail tells it: how many were taken back, and why.
struct Return {
    std::int64_t quantity = 0;
    std::string reason;
};

// The order's 退菜 on the trail, dish by dish, oldest first; nothing when they could not be read.
// An entry's content reads "菜品=…;数量=…", the dish's name possibly holding ";" itself.
std::optional<std::map<std::string, std::vector<Return>>> returnsOf(app::Action& action,
                                                                    const std::string& number) {
    if (!action.openData()) return std::nullopt;
    std::map<std::string, std::vector<Return>> returns;
    store::Query entries(action.app().database, "SELECT 内容, 原因 FROM 变更轨迹 "
                                                "WHERE 单号 = ? AND 类别 = ? ORDER BY 序号");
    entries.bind(number).bind(std::string_view(trail::kReturned));
    constexpr std::string_view kDish = "菜品=";
    constexpr std::string_view kQuantity = ";数量=";
    while (entries.next()) {
        const std::string detail = entries.text(0);
        const std::size_t cut = detail.rfind(kQuantity);
        if (!detail.starts_with(kDish) || cut == std::string::npos || cut < kDish.size()) continue;
        const auto quantity = support::digitsValue(detail.substr(cut + kQuantity.size()));
        if (!quantity) continue;
        returns[detail.substr(kDish.size(), cut - kDish.size())].push_back(
            {*quantity, entries.text(1)});
    }
    if (action.failed()) return std::nullopt;
    return returns;
}

// Why `quantity` of a dish is taken back: the reasons of its latest 退菜 that together make up
// that quantity, oldest first, each once. The ones before them were told on an earlier ticket.
std::string returnReason(const std::vector<Return>& returns, std::int64_t quantity) {
    std::vector<std::string> reasons;
    for (auto it = returns.rbegin(); it != returns.rend() && quantity > 0; ++it) {
        quantity -= it->quantity;
        if (!it->reason.empty() &&
            std::find(reasons.begin(), reasons.end(), it->reason) == reasons.end())
            reasons.push_back(it->reason);
    }
    std::string text;
    for (auto it = reasons.rbegin(); it != reasons.rend(); ++it)
        text += (text.empty() ? "" : "；") + *it;
    return text;
}

// Remembers every dish of the order as the kitchen has it once the send's tickets are in the
// journal: in the quantity ordered now. In the send's write transaction.
bool rememberSent(app::Action& write, const std::string& number, const std::vector<Dish>& dishes) {
    store::Cursor& table = write.table("送厨记录");
    bool stored = table.DeleteWhere({{"单号", number}});
    for (const Dish& dish : dishes)
        stored = stored &&
                 (dish.ordered == 0 || (table.BeginAdd() && table.Write("单号", number) &&
                                        table.Write("菜品", dish.name) &&
                                        store::writeTextOrNothing(table, "分类", dish.category) &&
                                        table.Write("已送数量", dish.ordered) && table.Commit()));
    return stored;
}

bool takes(const PrinterSetting& printer, const std::string& category) {
    return std::find(printer.categories.begin(), printer.categories.end(), category) !=
           printer.categories.end();
}

// The notice for every printer that takes a dish of `told` the kitchen has had, in the journal.
bool journalNotice(app::Action& write, const std::vector<PrinterSetting>& printers,
                   const std::vector<Dish>& told, TableNotice notice, const std::string& number) {
    app::App& app = write.app();
    notice.moment = support::sortableMoment(app.desktop().clock().now());
    notice.operatorName = app.currentUser.name;
    std::vector<NewTicket> tickets;
    for (const PrinterSetting& printer : printers) {
        const bool hasDishes = std::any_of(told.begin(), told.end(), [&](const Dish& dish) {
            return dish.sent > 0 && takes(printer, dish.category);
        });
        if (!hasDishes) continue;
        tickets.push_back(
            {printer.name,
             {KitchenChange::NewOrder, notice.to, number, notice.moment, notice.operatorName, {}},
             notice});
    }
    return journalTickets(write, tickets);
}

} // namespace

bool journalTableChange(app::Action& write, const app::TableChange& change) {
    const auto printers = readPrinters(write);
    const auto dishes = dishesOf(write, change.number);
    if (!printers || !dishes) return false;
    if (change.merged.empty())
        return journalNotice(write, *printers, *dishes,
                             {"换台", change.from, change.to, {"单号：" + change.number}, {}, {}},
                             change.number);
    // What the kitchen had of the merged order is now counted under the order it joined: the
    // merged order's dishes, as the merge logged them, pick out the kitchens that cooked for it.
    std::vector<std::string> mergedDishes;
    store::Query logged(write.app().database, "SELECT 菜品 FROM 并台明细 WHERE 单号 = ?");
    logged.bind(change.merged);
    while (logged.next())
        mergedDishes.push_back(logged.text(0));
    if (write.failed()) return false;
    std::vector<Dish> told;
    std::copy_if(dishes->begin(), dishes->end(), std::back_inserter(told), [&](const Dish& dish) {
        return std::find(mergedDishes.begin(), mergedDishes.end(), dish.name) != mergedDishes.end();
    });
    return journalNotice(write, *printers, told,
                         {"并台",
                          change.from,
                          change.to,
                          {"原单号：" + change.merged, "并入单号：" + change.number},
                          {},
                          {}},
                         change.number);
}

namespace {

// "热菜厨房 2 道", "吧台 退1道", "热菜厨房 2 道，退1道" for the tickets a printer got.
std::string sentText(const std::vector<NewTicket>& tickets, const std::string& printer) {
    std::int64_t added = 0;
    std::int64_t cancelled = 0;
    for (const NewTicket& ticket : tickets) {
        if (ticket.printer != printer) continue;
        for (const KitchenItem& item : ticket.order.items)
            (ticket.order.change == KitchenChange::Cancelled ? cancelled : added) += item.quantity;
    }
    std::string text = printer + " ";
    if (added > 0) text += support::numberText(added) + " 道";
    if (added > 0 && cancelled > 0) text += "，";
    if (cancelled > 0) text += "退" + support::numberText(cancelled) + "道";
    return text;
}

} // namespace

SentToKitchen sendToKitchen(app::Action& action, Printing& printing, const std::string& number) {
    // What the kitchen gets is decided and written down in one transaction: the journal's new
    // tickets, and the order's dishes as the kitchen then has them.
    if (!action.beginWrite()) return {KitchenSend::Failed, {}};
    app::App& app = action.app();
    const auto printers = readPrinters(action);
    const auto dishes = dishesOf(action, number);
    const auto returns = returnsOf(action, number);
    std::string table;
    {
        store::Query order(app.database, "SELECT 台号 FROM 流水 WHERE 单号 = ? LIMIT 1");
        order.bind(number);
        if (order.next()) table = order.text(0);
    }
    if (!printers || !dishes || !returns || action.failed()) return {KitchenSend::Unreadable, {}};

    const bool firstSend = std::none_of(dishes->begin(), dishes->end(),
                                        [](const Dish& dish) { return dish.sent > 0; });
    const KitchenOrder base{KitchenChange::NewOrder,
                            table,
                            number,
                            support::sortableMoment(app.desktop().clock().now()),
                            app.currentUser.name,
                            {}};
    std::vector<NewTicket> tickets;
    for (const PrinterSetting& printer : *printers) {
        KitchenOrder added = base;
        added.change = firstSend ? KitchenChange::NewOrder : KitchenChange::Added;
        KitchenOrder cancelled = base;
        cancelled.change = KitchenChange::Cancelled;
        for (const Dish& dish : *dishes) {
            if (!takes(printer, dish.category)) continue;
            if (dish.ordered > dish.sent)
                added.items.push_back({dish.name, dish.ordered - dish.sent});
            if (dish.sent > dish.ordered) {
                const auto returned = returns->find(dish.name);
                cancelled.items.push_back(
                    {dish.name, dish.sent - dish.ordered,
                     returned == returns->end()
                         ? std::string()
                         : returnReason(returned->second, dish.sent - dish.ordered)});
            }
        }
        for (KitchenOrder* order : {&added, &cancelled})
            if (!order->items.empty())
                tickets.push_back({printer.name, std::move(*order), std::nullopt});
    }
    if (!tickets.empty() &&
        (!journalTickets(action, tickets) || !rememberSent(action, number, *dishes)))
        return {KitchenSend::Failed, {}};
    if (!action.commit()) return {KitchenSend::Failed, {}};

    // Told before the printers answer: those whose last try failed are said to be waiting.
    std::string told;
    for (const PrinterSetting& printer : *printers) {
        if (std::none_of(tickets.begin(), tickets.end(),
                         [&](const NewTicket& ticket) { return ticket.printer == printer.name; }))
            continue;
        const auto state = printing.kitchenPrinters().find(printer.name);
        const bool waiting =
            state != printing.kitchenPrinters().end() && state->second.retryDelay > 0;
        told += (told.empty() ? "已送厨：" : "，") + sentText(tickets, printer.name) +
                (waiting ? "（待重试）" : "");
    }
    // Then every printer gets what it owes: this send's tickets, and any it failed to print
    // before.
    const auto handed = printUnprintedTickets(action, printing, Asked::ByStaff);
    if (!handed) return {KitchenSend::Unreadable, {}};
    if (tickets.empty() && handed->empty()) return {KitchenSend::NothingNew, {}};
    return {KitchenSend::Sent, told};
}

} // namespace printing
