#include "checkout/checkout_screen.h"

#include "app/permissions.h"
#include "app/work_screens.h"
#include "checkout/adjustment_dialog.h"
#include "checkout/adjustments.h"
#include "checkout/payments_dialog.h"
#include "checkout/settling.h"
#include "ordering/order_list.h"
#include "ordering/order_screen.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"

#include <optional>

namespace checkout {
namespace {

namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;

constexpr char kPaymentsStarted[] = "此单已有部分付款，请点“多种付款 / AA”继续收款！";

// Empties the selected order's fields: with no amount received there is no change to show.
void clearFields(ui::Window& screen) {
    screen.label("标签_台号").setCaption("");
    screen.label("标签_金额").setCaption("");
    screen.label("标签_优惠").setCaption("");
    screen.label("标签_找零").setCaption("");
    screen.editBox("编辑框_金额").setContent("");
    screen.editBox("编辑框_备注").setContent("");
}

bool payingInCash(const ui::Window& screen) {
    const ui::ComboBox& way = screen.comboBox("组合框_付款方式");
    return way.itemText(way.selection()) == store::schema::kCash;
}

// The change for an amount received, as typed, against an amount due, and the remark that
// records both.
struct Change {
    std::int64_t amount = 0;
    std::string remark;
};

// Nothing while nothing was received, and for a difference beyond 64 bits, which cannot be
// settled anyway.
std::optional<Change> changeFor(const std::string& received, std::int64_t due) {
    const auto change = support::checkedDifference(support::textToInt(received), due);
    if (received.empty() || !change) return std::nullopt;
    return Change{*change, paymentRemark(received, *change)};
}

void computeChange(app::App& app) {
    ui::Window& screen = app.checkoutScreen;
    const auto shown = changeFor(screen.editBox("编辑框_金额").content(),
                                 support::textToInt(screen.label("标签_金额").caption()));
    screen.label("标签_找零").setCaption(shown ? support::numberText(shown->amount) : "");
    screen.editBox("编辑框_备注").setContent(shown ? shown->remark : "");
}

// A bill paid by phone or card is paid exactly: its received amount is the amount due. Cash keeps
// what was typed, its change worked out against the bill now chosen.
void receiveDueUnlessCash(app::App& app) {
    ui::Window& screen = app.checkoutScreen;
    const std::string due = screen.label("标签_金额").caption();
    if (!payingInCash(screen) && !due.empty())
        screen.editBox("编辑框_金额").setContent(due);
    else
        computeChange(app);
}

// The total listed for the order of this number and table: its first record's, as the record
// settled is the first.
std::string listedAmount(const ui::ListView& orderList, const std::string& number,
                         const std::string& table) {
    for (int row = 0; row < orderList.rowCount(); ++row)
        if (orderList.cellText(row, 1) == number && orderList.cellText(row, 3) == table)
            return orderList.cellText(row, 5);
    return {};
}

// Called while the action has read everything so far.
void showSelectedOrder(app::Action& action) {
    app::App& app = action.app();
    ui::Window& screen = app.checkoutScreen;
    ui::ListView& lineList = screen.listView("超级列表框_明细");
    lineList.deleteAllRows();
    const ui::ListView& orderList = screen.listView("超级列表框_流水");
    const int selected = orderList.selectedRow();
    if (selected < 0) return clearFields(screen);

    store::Cursor& lineTable = action.table(lines::kTable);
    lineTable.ForEachWhere({{lines::kNumber, orderList.cellText(selected, 1)}}, [&] {
        const int row = lineList.insertRow("");
        lineList.setCellText(row, 1, lineTable.ReadText(lines::kNumber));
        lineList.setCellText(row, 2, lineTable.ReadText(lines::kDish));
        lineList.setCellText(row, 3, support::numberText(lineTable.ReadInt(lines::kUnitPrice)));
        lineList.setCellText(row, 4, support::numberText(lineTable.ReadInt(lines::kQuantity)));
        lineList.setCellText(row, 5, support::numberText(lineTable.ReadInt(lines::kAmount)));
        lineList.setCellText(row, 6, lineTable.ReadText(lines::kCategory));
    });
    screen.label("标签_台号").setCaption(orderList.cellText(selected, 3));
    // What the guests pay: the bill's total after its discounts, gifts, service charge and 抹零.
    const std::string number = orderList.cellText(selected, 1);
    const std::string total = listedAmount(orderList, number, orderList.cellText(selected, 3));
    const auto bill = readBill(action, number, support::textToInt(total));
    const DueCheck due = bill ? dueOfBill(*bill) : DueCheck{};
    screen.label("标签_金额")
        .setCaption(due.due ? support::numberText(due.due->due) : orderList.cellText(selected, 5));
    screen.label("标签_优惠").setCaption(due.due ? dueText(*due.due) : "");
    receiveDueUnlessCash(app);
    for (int row = 0; row < lineList.rowCount(); ++row)
        lineList.setCellText(row, 0, support::numberText(row + 1));
    action.reportIfFailed(app::kReadFailed);
}

// The money received: a whole number of 元, digits only. A sign, a second number or a number
// beyond 64 bits is a typing mistake, not an amount.
bool isReceivedAmount(std::string_view text) {
    return support::digitsValue(text).has_value();
}

void settle(app::App& app) {
    ui::Window& screen = app.checkoutScreen;
    const ui::ListView& orderList = screen.listView("超级列表框_流水");
    const int selected = orderList.selectedRow();
    const std::string table = screen.label("标签_台号").caption();
    if (selected < 0 || table.empty())
        return static_cast<void>(app.message(screen, "请选择要结账的台号！", ui::kWarningBox));
    const std::string received = screen.editBox("编辑框_金额").content();
    if (!isReceivedAmount(received))
        return static_cast<void>(app.message(screen, "请正确输入金额！", ui::kWarningBox));
    // A phone or a card pays the bill exactly; anything else is a stale or mistyped amount.
    if (!payingInCash(screen) &&
        support::textToInt(received) != support::textToInt(screen.label("标签_金额").caption()))
        return static_cast<void>(
            app.message(screen, "非现金付款的实收金额应等于应收金额，请核对！", ui::kWarningBox));

    // A bill that was not settled must not look settled to the cashier, nor may a lookup that
    // could not read pass for an order settled elsewhere. A failed settle keeps the screen as it
    // is, so that the cashier can try again. The order, how it was paid and its payment are
    // stored together or not at all.
    const std::string number = orderList.cellText(selected, 1);
    app::Action action(app, screen);
    bool failed = false;
    bool amountChanged = false;
    bool paymentsStarted = false;
    bool settled = false;
    {
        // The settling is an action of its own within the handler's, so that its transaction has
        // ended, committed or rolled back, before anything is told.
        app::Action write(app, screen);
        store::Cursor& orderTable = write.table(orders::kTable);
        failed = !orderTable.IsOpen() || !write.beginWrite();
        if (!failed && orderTable.FindFirst({{orders::kNumber, number},
                                             {orders::kDiningTable, table},
                                             {orders::kState, orders::kNotSettled}})) {
            // Another counter may have changed the order since the list was read: the bill is
            // settled for the amount the list shows for this record (its first row of the number
            // and table, as the record is the first), or not at all.
            // What is stored follows from the stored total, whatever the screen showed.
            const std::int64_t gross = orderTable.ReadInt(orders::kAmount);
            const auto bill = readBill(write, number, gross);
            const DueCheck dueCheck = bill ? dueOfBill(*bill) : DueCheck{};
            const std::int64_t due = dueCheck.due ? dueCheck.due->due : 0;
            // Its lines or its adjustments changed elsewhere: the cashier has not seen this due.
            amountChanged =
                bill &&
                (support::numberText(gross) != listedAmount(orderList, number, table) ||
                 !dueCheck.due || support::numberText(due) != screen.label("标签_金额").caption());
            // A bill whose payments have begun is paid on with them, never a second time whole.
            const auto started = amountChanged ? std::nullopt : storedPayments(write, number);
            paymentsStarted = started && !started->empty();
            if (!amountChanged && !paymentsStarted) {
                const ui::ComboBox& way = screen.comboBox("组合框_付款方式");
                const Payment payment{
                    way.itemText(way.selection()), due, support::textToInt(received), {}};
                const auto settlement = settlementOf(number, due, {payment});
                // The remark gives the amount received as it was typed.
                failed = !bill || !started || !settlement ||
                         !storeSettlement(write, orderTable, *settlement,
                                          paymentRemark(received, settlement->change) +
                                              screen.editBox("编辑框_备注文本").content(),
                                          &payment) ||
                         !write.commit();
                settled = !failed;
            }
        }
    }
    if (settled) return afterSettled(action, number);
    if (amountChanged && !action.failed()) {
        followOtherCounters(action);
        app.message(screen, "此单金额已变动，请核对后再结账！", ui::kWarningBox);
        return;
    }
    if (paymentsStarted && !action.failed())
        return static_cast<void>(app.message(screen, kPaymentsStarted, ui::kWarningBox));
    if (failed || action.failed()) return action.reportFailure("结账失败，请检查！");
    // The order was settled or deleted elsewhere: the lists show what is open now.
    refreshAfterSettling(action);
}

} // namespace

void followOtherCounters(app::Action& action) {
    ui::Window& screen = action.app().checkoutScreen;
    if (!screen.isOpen()) return;
    ui::ListView& list = screen.listView("超级列表框_流水");
    const int selected = list.selectedRow();
    const std::string number = selected < 0 ? std::string() : list.cellText(selected, 1);
    const std::string received = screen.editBox("编辑框_金额").content();
    if (!ordering::fillOrderList(action) || number.empty()) return;
    // The cashier's choice and the cash typed stay, as long as the order is still open; what
    // follows from the bill (a phone's amount, the change, the remark) is worked out afresh.
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cellText(row, 1) != number) continue;
        list.userSelect({row});
        if (payingInCash(screen)) screen.editBox("编辑框_金额").setContent(received);
        showSelectedOrder(action);
        return;
    }
}

void showSelectedOrder(app::App& app) {
    app::Action action(app, app.checkoutScreen);
    showSelectedOrder(action);
}

void followOtherCounters(app::App& app) {
    if (!app.checkoutScreen.isOpen()) return;
    app::Action action(app, app.checkoutScreen);
    followOtherCounters(action);
}

void bindCheckoutScreen(app::App& app) {
    ui::WindowDef& def = app.checkoutScreen.definition();
    def.on.created = [&app] {
        app::placeOverMainWindow(app, app.checkoutScreen);
        app::applyGates(app, app.checkoutScreen);
        app::Action action(app, app.checkoutScreen);
        if (!ordering::fillOrderList(action)) action.reportFailure(app::kReadFailed);
    };
    def.control("超级列表框_流水").on.clicked = [&app] { showSelectedOrder(app); };
    def.control("编辑框_金额").on.contentChanged = [&app] { computeChange(app); };
    def.control("编辑框_金额").on.keyDown = [&app](int key, int) {
        if (key == ui::kKeyEnter) settle(app);
    };
    def.control("按钮_结账").on.clicked = [&app] { settle(app); };
    def.control("组合框_付款方式").on.selectionChanged = [&app] { receiveDueUnlessCash(app); };
    bindPaymentsDialog(app);
    bindAdjustmentDialog(app);
}

} // namespace checkout
