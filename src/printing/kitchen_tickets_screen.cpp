/*
 * Shows the business day's kitchen tickets from the journal, filtered by the printer chosen in a
 * combo box, and reprints the selected one. bindKitchenTicketsScreen connects the menu item,
 * window creation and buttons to open, fill and reprint, which share one ScreenState through the
 * handlers' captures. open sets the day label and the printer choices first, because fill reads
 * both back from the screen. fill rebuilds the list rows and the ids together, so a selected row
 * index maps to a journal id. reprint sends that id and then refills.
 */
#include "printing/kitchen_tickets_screen.h"

#include "app/action.h"
#include "app/business_day.h"
#include "printing/kitchen_journal.h"
#include "printing/printer_settings.h"
#include "store/schema.h"
#include "support/text_rules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace printing {
namespace {

namespace journal = store::schema::kitchenTickets;

// Item 0 of the printer combo box; fill treats selection 0 as no filter, so this text is never
// compared with a ticket's printer.
constexpr char kAllPrinters[] = "全部";
constexpr ui::Color kOwed = ui::Color::rgb(0xFF0000);

// The journal's ids of the listed rows, in their order.
struct ScreenState {
    std::vector<std::int64_t> ids;
};

ui::Window& screenOf(app::App& app) {
    return app.kitchenTicketsScreen;
}

// A failed ticket shows the printer's answer after the label, e.g. 失败：无法连接.
std::string stateText(const JournalTicket& ticket) {
    if (ticket.state == journal::kPrinted) return "已打印";
    if (ticket.state == journal::kFailed) return "失败：" + ticket.answer;
    return "等待打印";
}

// The day's tickets of the printer chosen, and how many of all the day's are still owed.
void fill(app::App& app, ScreenState& state) {
    ui::Window& screen = screenOf(app);
    ui::ListView& list = screen.listView("超级列表框_厨房单");
    list.deleteAllRows();
    state.ids.clear();
    // The day comes from the label open set, so refreshing or changing the filter stays on the day
    // the screen was opened on.
    const std::string day = screen.label("标签_营业日").caption();
    const ui::ComboBox& printers = screen.comboBox("组合框_打印机");
    // Selection 0 (全部) or no selection (-1) leaves printer empty, which lists every printer's
    // tickets.
    const std::string printer =
        printers.selection() > 0 ? printers.itemText(printers.selection()) : std::string();
    app::Action action(app, screen);
    const auto tickets = ticketsOfDay(action, day);
    // ids were already cleared, so after a failed read no stale row can be reprinted.
    if (!tickets) return action.reportFailure(app::kReadFailed);
    int owed = 0;
    for (const JournalTicket& ticket : *tickets) {
        const bool printed = ticket.state == journal::kPrinted;
        // Counted before the printer filter, so the label counts unprinted tickets of every
        // printer, not only the listed ones.
        if (!printed) ++owed;
        if (!printer.empty() && ticket.printer != printer) continue;
        // A reprint names the ticket it repeats, e.g. ticket 12 reprinting 7 reads 12（重打7）.
        const std::string number =
            support::numberText(ticket.ticketNumber) +
            (ticket.reprintOf > 0 ? "（重打" + support::numberText(ticket.reprintOf) + "）" : "");
        const int row = list.insertRow(number);
        list.setCellText(row, 1, ticket.printer);
        list.setCellText(row, 2,
                         ticket.order.moment.size() > 11 ? ticket.order.moment.substr(11)
                                                         : ticket.order.moment);
        list.setCellText(row, 3, ticket.order.table);
        list.setCellText(row, 4, ticketKind(ticket));
        list.setCellText(row, 5, ticketSummary(ticket));
        list.setCellText(row, 6, stateText(ticket));
        if (!printed) list.setRowTextColor(row, kOwed);
        // Pushed only for rows actually inserted, so ids[row] is the journal id of list row row.
        state.ids.push_back(ticket.id);
    }
    // An empty caption when nothing is owed hides the count.
    screen.label("标签_待打印")
        .setCaption(owed > 0 ? "尚未打出 " + support::numberText(owed) + " 张" : "");
}

// Only printers with categories are offered as filters; a failed printer read returns before the
// selection is set and the list is filled.
void open(app::App& app, ScreenState& state) {
    ui::Window& screen = screenOf(app);
    screen.label("标签_营业日")
        .setCaption(app::businessDate(app.desktop().clock().now(), app::dayStartHour(app)));
    ui::ComboBox& printers = screen.comboBox("组合框_打印机");
    printers.clearItems();
    printers.addItem(kAllPrinters);
    {
        app::Action action(app, screen);
        const auto stored = readPrinters(action);
        if (!stored) return action.reportFailure(app::kReadFailed);
        for (const PrinterSetting& printer : *stored)
            if (!printer.categories.empty()) printers.addItem(printer.name);
    }
    printers.setSelection(0);
    fill(app, state);
}

void reprint(app::App& app, ScreenState& state, Printing& printing) {
    ui::Window& screen = screenOf(app);
    const int row = screen.listView("超级列表框_厨房单").selectedRow();
    // Rejects both no selection (-1) and a row past ids, which can happen after a failed fill.
    if (row < 0 || static_cast<std::size_t>(row) >= state.ids.size())
        return static_cast<void>(app.message(screen, "请选择要重打的厨房单！", ui::kWarningBox));
    {
        app::Action action(app, screen);
        if (!reprintKitchenTicket(action, printing, state.ids[static_cast<std::size_t>(row)]))
            return action.reportFailure("重打失败，请检查！");
    }
    // Refilling shows the new reprint row and the updated owed count.
    fill(app, state);
}

} // namespace

// The handlers share state through shared_ptr so it outlives this call; app is captured by
// reference and must outlive the screen's handlers.
void bindKitchenTicketsScreen(app::App& app, std::shared_ptr<Printing> printing) {
    auto state = std::make_shared<ScreenState>();
    app.mainWindow.definition().menuItem("厨房单").clicked = [&app] {
        screenOf(app).open(app.desktop(), &app.mainWindow, true);
    };
    ui::WindowDef& def = screenOf(app).definition();
    def.on.created = [&app, state] { open(app, *state); };
    def.control("按钮_关闭").on.clicked = [&app] { screenOf(app).close(); };
    def.control("按钮_刷新").on.clicked = [&app, state] { fill(app, *state); };
    def.control("组合框_打印机").on.selectionChanged = [&app, state] { fill(app, *state); };
    def.control("按钮_重打").on.clicked = [&app, state, printing] {
        reprint(app, *state, *printing);
    };
}

} // namespace printing
