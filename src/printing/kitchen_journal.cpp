/*
 * Keeps the kitchen ticket journal and drives kitchen printing from it. journalTickets adds
 * tickets as waiting rows numbered per printer and business day. printUnprintedTickets reads every
 * row not yet printed and hands each idle printer its tickets as one job. The job's callback
 * records which printed and which failed, clears the printer's busy flag and sets a doubling retry
 * delay, and kitchenRetryDue tells when an idle printer owes tickets or its retry is due. Table
 * notices and dish lists are stored in the content column as length-prefixed fields and parsed
 * back when read.
 */
#include "printing/kitchen_journal.h"

#include "app/business_day.h"
#include "printing/print_jobs.h"
#include "printing/printer_settings.h"
#include "store/query.h"
#include "store/schema.h"
#include "support/length_fields.h"
#include "support/text_rules.h"

#include <algorithm>
#include <map>
#include <memory>

namespace printing {
namespace {

namespace journal = store::schema::kitchenTickets;

// A kind text that matches neither Added nor Cancelled reads as NewOrder.
KitchenChange changeOf(std::string_view kind) {
    for (const KitchenChange change : {KitchenChange::Added, KitchenChange::Cancelled})
        if (kind == kitchenKindText(change)) return change;
    return KitchenChange::NewOrder;
}

// The next number of each printer's tickets on the business day, read in the write transaction.
std::optional<std::int64_t> nextTicketNumber(store::Database& database, const std::string& printer,
                                             const std::string& day) {
    // Example: a printer whose tickets that day are numbered 1 to 7 gets 8; with none yet, MAX is
    // NULL and numbering starts at 1.
    store::Query last(database, "SELECT MAX(票号) FROM 厨房单 WHERE 营业日 = ? AND 打印机 = ?");
    last.bind(day).bind(printer);
    if (!last.next()) return std::nullopt;
    return last.isNull(0) ? 1 : last.integer(0) + 1;
}

// Stores what the printer did with the tickets it was handed: the first `taken` printed, the
// next one failed with its answer, the rest left as they were. Work of its own.
void storeAnswer(app::App& app, const std::vector<std::int64_t>& ids, std::size_t taken,
                 const std::optional<std::string>& failure) {
    // A write action of its own on the main window, since it runs from the printer's callback.
    app::Action write(app, app.mainWindow);
    if (!write.beginWrite()) return;
    bool stored = true;
    // Example: four ids, taken 2, failure "no paper": ids[0] and ids[1] become printed, ids[2]
    // failed with that answer, ids[3] stays waiting. Without a failure the loop stops at `taken`,
    // and the row is committed only when every update succeeded.
    for (std::size_t at = 0; stored && at < ids.size() && at <= taken; ++at) {
        if (at == taken && !failure) break;
        store::Query answer(app.database, "UPDATE 厨房单 SET 状态 = ?, 应答 = ? WHERE 序号 = ?");
        answer.bind(std::int64_t{at < taken ? journal::kPrinted : journal::kFailed})
            .bind(at < taken ? std::string_view("", 0) : std::string_view(*failure))
            .bind(ids[at]);
        stored = answer.change();
    }
    if (stored) write.commit();
}

// The main window's status bar counts the tickets a printer still owes, empty when none.
void showOwedTickets(app::App& app) {
    app::Action action(app, app.mainWindow);
    if (!action.openData()) return;
    // Failed rows count too, since only the printed state is left out.
    store::Query owed(app.database, "SELECT COUNT(*) FROM 厨房单 WHERE 状态 <> ?");
    owed.bind(std::int64_t{journal::kPrinted});
    const std::int64_t count = owed.next() ? owed.integer(0) : 0;
    app.mainWindow.statusBar("状态条_公告")
        .setPartText(2, count > 0 ? "厨房单未打出：" + support::numberText(count) + " 张" : "");
}

// Suffix of a notice's stored kind: the move's name plus this text gives the kind, and noticeOf
// strips it again.
constexpr std::string_view kNoticeKind = "单"; // 换台单, 并台单

// A notice's tables and the lines naming its orders, each field with its length.
std::string noticeText(const TableNotice& notice) {
    std::string text;
    // Order matters: from, to, then one field per order line, which noticeOf reads back in the
    // same order.
    support::appendLengthField(text, notice.from);
    support::appendLengthField(text, notice.to);
    for (const std::string& line : notice.orders)
        support::appendLengthField(text, line);
    return text;
}

std::optional<TableNotice> noticeOf(std::string_view kind, std::string_view text) {
    TableNotice notice;
    // The kind's bytes minus the suffix give the move's name, so 换台单 gives 换台; callers check the
    // kind with isNoticeKind first.
    notice.move = kind.substr(0, kind.size() - kNoticeKind.size());
    std::size_t at = 0;
    const auto from = support::nextLengthField(text, at);
    const auto to = from ? support::nextLengthField(text, at) : std::nullopt;
    if (!to) return std::nullopt;
    notice.from = *from;
    notice.to = *to;
    // Every field after the two tables is an order line; a truncated or malformed field fails the
    // whole notice.
    while (at < text.size()) {
        const auto line = support::nextLengthField(text, at);
        if (!line) return std::nullopt;
        notice.orders.emplace_back(*line);
    }
    return notice;
}

bool isNoticeKind(std::string_view kind) {
    return kind == "换台单" || kind == "并台单";
}

} // namespace

std::string kitchenItemsText(const std::vector<KitchenItem>& items) {
    std::string text;
    for (const KitchenItem& item : items) {
        // Three fields per item (dish, quantity as digits, and reason) in the order kitchenItemsOf
        // reads them.
        support::appendLengthField(text, item.dish);
        support::appendLengthField(text, support::numberText(item.quantity));
        support::appendLengthField(text, item.reason);
    }
    return text;
}

std::optional<std::vector<KitchenItem>> kitchenItemsOf(std::string_view text) {
    std::vector<KitchenItem> items;
    // Empty text gives an empty list; a missing field, or a quantity digitsValue cannot read,
    // gives nothing for the whole text.
    for (std::size_t at = 0; at < text.size();) {
        const auto dish = support::nextLengthField(text, at);
        const auto quantity = dish ? support::nextLengthField(text, at) : std::nullopt;
        const auto reason = quantity ? support::nextLengthField(text, at) : std::nullopt;
        const auto count = reason ? support::digitsValue(*quantity) : std::nullopt;
        if (!count) return std::nullopt;
        items.emplace_back(std::string(*dish), *count, std::string(*reason));
    }
    return items;
}

bool journalTickets(app::Action& write, const std::vector<NewTicket>& tickets) {
    app::App& app = write.app();
    if (tickets.empty()) return true;
    if (!write.openData()) return false;
    store::Database& database = app.database;
    const auto moment = app.desktop().clock().now();
    // The business day comes from the clock and the configured day-start hour, and is stamped on
    // every ticket of this call.
    const std::string day = app::businessDate(moment, app::dayStartHour(app));
    std::int64_t id = 0;
    {
        store::Query last(database, "SELECT MAX(序号) FROM 厨房单");
        if (!last.next()) return false;
        id = last.isNull(0) ? 0 : last.integer(0);
    }
    std::map<std::string, std::int64_t> numbers;
    store::Cursor& table = write.table(journal::kTable);
    for (const NewTicket& ticket : tickets) {
        // Each printer's next number is read once per call and then counted on locally, so several
        // tickets for one printer in a batch get 8, 9, 10 and so on.
        auto number = numbers.find(ticket.printer);
        if (number == numbers.end()) {
            const auto next = nextTicketNumber(database, ticket.printer, day);
            if (!next) return false;
            number = numbers.emplace(ticket.printer, *next).first;
        }
        const KitchenOrder& order = ticket.order;
        // Each row starts waiting; any failed write returns false at once, leaving the rows
        // already added in the caller's action.
        if (!table.IsOpen() || !table.BeginAdd() || !table.Write(journal::kId, ++id) ||
            !table.Write(journal::kPrinter, ticket.printer) ||
            !table.Write(journal::kBusinessDay, day) ||
            !table.Write(journal::kTicketNumber, number->second++) ||
            !table.Write(journal::kMoment, order.moment) ||
            !table.Write(journal::kOperator, order.operatorName) ||
            !table.Write(journal::kNumber, order.number) ||
            !table.Write(journal::kDiningTable, order.table) ||
            !table.Write(journal::kKind, ticket.notice
                                             ? ticket.notice->move + std::string(kNoticeKind)
                                             : std::string(kitchenKindText(order.change))) ||
            !table.Write(journal::kContent, ticket.notice ? noticeText(*ticket.notice)
                                                          : kitchenItemsText(order.items)) ||
            !table.Write(journal::kState, journal::kWaiting) ||
            (ticket.reprintOf > 0 && !table.Write(journal::kReprintOf, ticket.reprintOf)) ||
            !table.Commit())
            return false;
    }
    return true;
}

namespace {

// The tickets of the rows `where` picks (its one value bound), in the order `order` gives.
template <typename Value>
std::optional<std::vector<JournalTicket>> ticketsWhere(app::Action& action, const char* where,
                                                       const Value& value,
                                                       const char* order = "序号") {
    if (!action.openData()) return std::nullopt;
    std::vector<JournalTicket> tickets;
    // The where and order texts are pasted into the statement; only `value` is bound, to its
    // single placeholder.
    store::Query rows(action.app().database,
                      std::string("SELECT 序号, 打印机, 营业日, 票号, 状态, 应答, 时间, 操作员, "
                                  "单号, 台号, 类别, 内容, 原票号 FROM 厨房单 WHERE ") +
                          where + " ORDER BY " + order);
    rows.bind(value);
    while (rows.next()) {
        JournalTicket ticket;
        ticket.id = rows.integer(0);
        ticket.printer = rows.text(1);
        ticket.businessDay = rows.text(2);
        ticket.ticketNumber = rows.integer(3);
        ticket.state = static_cast<int>(rows.integer(4));
        ticket.answer = rows.text(5);
        ticket.order.moment = rows.text(6);
        ticket.order.operatorName = rows.text(7);
        ticket.order.number = rows.text(8);
        ticket.order.table = rows.text(9);
        // A NULL original number reads as 0, the value journalTickets leaves for a ticket that is
        // no reprint.
        ticket.reprintOf = rows.isNull(12) ? 0 : rows.integer(12);
        // A row no program of ours wrote prints as what can be read of it: its heading.
        const std::string_view kind = rows.view(10);
        // Notice kinds are parsed as table notices; every other kind as a dish list, where
        // unreadable content leaves no items.
        if (isNoticeKind(kind)) {
            ticket.notice = noticeOf(kind, rows.view(11));
            // A notice whose content cannot be parsed keeps only its move name, with tables and
            // order lines empty.
            if (!ticket.notice)
                ticket.notice =
                    TableNotice{std::string(kind.substr(0, kind.size() - kNoticeKind.size())),
                                {},
                                {},
                                {},
                                {},
                                {}};
            ticket.notice->moment = ticket.order.moment;
            ticket.notice->operatorName = ticket.order.operatorName;
        } else {
            ticket.order.change = changeOf(kind);
            if (const auto items = kitchenItemsOf(rows.view(11))) ticket.order.items = *items;
        }
        tickets.push_back(std::move(ticket));
    }
    if (action.failed()) return std::nullopt;
    return tickets;
}

// The ticket as its printer prints it: its number last, and a reprint marked on top.
Ticket paperOf(const JournalTicket& ticket, int columns) {
    Ticket paper = ticket.notice ? tableNoticeTicket(*ticket.notice, columns)
                                 : kitchenTicket(ticket.order, columns);
    // A reprint starts with two centred lines: 重打, and 原票号 with the first ticket's number.
    if (ticket.reprintOf > 0)
        paper.lines.insert(
            paper.lines.begin(),
            {{"重打", Align::Center, true, true},
             {"原票号：" + support::numberText(ticket.reprintOf), Align::Center, true, false}});
    paper.lines.push_back({"票号：" + support::numberText(ticket.ticketNumber)});
    return paper;
}

} // namespace

std::optional<std::vector<JournalTicket>> unprintedTickets(app::Action& action) {
    // Every row not in the printed state, in id order, so failed tickets are printed again as
    // well.
    return ticketsWhere(action, "状态 <> ?", std::int64_t{journal::kPrinted});
}

std::optional<std::vector<JournalTicket>> ticketsOfDay(app::Action& action,
                                                       const std::string& businessDay) {
    // Ordered by printer and then ticket number, for listing a whole day.
    return ticketsWhere(action, "营业日 = ?", std::string_view(businessDay), "打印机, 票号");
}

std::string ticketKind(const JournalTicket& ticket) {
    return ticket.notice ? ticket.notice->move + std::string(kNoticeKind)
                         : kitchenKindText(ticket.order.change);
}

std::string ticketSummary(const JournalTicket& ticket) {
    // Example: a notice from A5 to B2 reads A5 → B2; a dish list reads 鱼×2、饭×1.
    if (ticket.notice) return ticket.notice->from + " → " + ticket.notice->to;
    std::string text;
    for (const KitchenItem& item : ticket.order.items)
        text += (text.empty() ? "" : "、") + item.dish + "×" + support::numberText(item.quantity);
    return text;
}

bool reprintKitchenTicket(app::Action& action, Printing& printing, std::int64_t id) {
    if (!action.beginWrite()) return false;
    const auto found = ticketsWhere(action, "序号 = ?", id);
    if (!found || found->empty()) return false;
    const JournalTicket& original = found->front();
    // A reprint of a reprint names the first ticket: reprinting 12 gives reprintOf 12, and
    // reprinting that copy gives 12 again.
    const NewTicket again{original.printer, original.order, original.notice,
                          original.reprintOf > 0 ? original.reprintOf : original.ticketNumber};
    // The new row is committed before printing, so it stays owed even if printing cannot start.
    if (!journalTickets(action, {again}) || !action.commit()) return false;
    // The reprint goes out with every other unprinted ticket; a read failure there gives false.
    return printUnprintedTickets(action, printing, Asked::ByStaff).has_value();
}

std::optional<std::vector<std::string>> printUnprintedTickets(app::Action& action,
                                                              Printing& printing, Asked asked) {
    // Both lists are read before any printer is handed work; either failing gives nothing.
    const auto printers = readPrinters(action);
    const auto tickets = unprintedTickets(action);
    if (!printers || !tickets) return std::nullopt;
    app::App& app = action.app();
    ui::Window& owner = action.screen();
    const support::DateTime now = support::toDateTime(app.desktop().clock().now());
    std::vector<std::string> handed;
    for (const PrinterSetting& printer : *printers) {
        Printing::KitchenPrinter& state = printing.kitchenPrinters()[printer.name];
        const bool owes = std::any_of(tickets->begin(), tickets->end(), [&](const auto& ticket) {
            return ticket.printer == printer.name;
        });
        // A busy printer gets these after its job, on the clock's next tick; one that failed,
        // when its next try is due.
        if (state.busy) {
            state.owesMore = state.owesMore || owes;
            continue;
        }
        state.owesMore = false;
        // An idle printer is skipped when it owes nothing, or on a retry call whose backoff is not
        // yet due; a staff request ignores the backoff.
        if (!owes || (asked == Asked::Retry && state.retryDelay > 0 && now < state.retryAt))
            continue;
        std::vector<std::int64_t> ids;
        std::vector<std::string> kinds;
        std::vector<Ticket> printed;
        for (const JournalTicket& ticket : *tickets) {
            if (ticket.printer != printer.name) continue;
            // Each ticket is laid out for this printer's columns and cut setting; ids and kinds
            // stay index-aligned with the papers so the answer can name them.
            Ticket paper = paperOf(ticket, printer.columns());
            paper.cut = printer.cut;
            ids.push_back(ticket.id);
            kinds.push_back(ticketKind(ticket));
            printed.push_back(std::move(paper));
        }
        if (ids.empty()) continue;
        handed.push_back(printer.name);
        // Busy is set before the job is handed over and cleared first in its callback; a call
        // meanwhile only marks owesMore.
        state.busy = true;
        printing.printInTurn(
            printer, std::move(printed),
            [&app, &printing, &owner, printer, ids, kinds,
             asked](std::size_t taken, const std::optional<std::string>& failure) {
                Printing::KitchenPrinter& done = printing.kitchenPrinters()[printer.name];
                done.busy = false;
                storeAnswer(app, ids, taken, failure);
                showOwedTickets(app);
                if (!failure) {
                    done.retryDelay = 0;
                    return;
                }
                // Backoff in seconds: 5, 10, 20, 40, then 60 for each further failure; a success
                // resets it to 0.
                done.retryDelay = std::min(done.retryDelay == 0 ? 5 : 2 * done.retryDelay, 60);
                // The delay is divided by 86400 to add it as a fraction of a day.
                done.retryAt =
                    support::toDateTime(app.desktop().clock().now()) + done.retryDelay / 86400.0;
                // Automatic retries fail silently; a staff-asked print names the failed ticket's
                // kind and offers 重新送厨, on the owner window if it is still open, else on the main
                // window.
                if (asked == Asked::Retry) return;
                ui::Window& teller = owner.isOpen() ? owner : app.mainWindow;
                app.message(teller,
                            Printing::failureText(printer, *failure, {kinds[taken], "重新送厨"}),
                            ui::kWarningBox);
            });
    }
    showOwedTickets(app);
    return handed;
}

bool kitchenRetryDue(app::App& app, Printing& printing) {
    const support::DateTime now = support::toDateTime(app.desktop().clock().now());
    // True when any idle printer owes tickets it could not take while busy, or has a retry due.
    for (const auto& [name, state] : printing.kitchenPrinters())
        if (!state.busy && (state.owesMore || (state.retryDelay > 0 && now >= state.retryAt)))
            return true;
    return false;
}

} // namespace printing
