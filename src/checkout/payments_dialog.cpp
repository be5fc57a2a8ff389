/*
 * Runs the dialog for paying one open bill in several payments or AA shares, opened from the
 * checkout screen. One Bill, shared by every handler bound here, holds the order number, table and
 * due copied from the checkout screen when the dialog opens, together with the AA shares and what
 * is left. Each payment is stored in its own write transaction, and the bill is settled in that
 * same transaction once a payment covers its due. After each payment taken or taken back, the
 * stored payments are read again, listed, and the next amount is offered. A bill found changed or
 * closed on another counter closes the dialog and makes the checkout follow the other counters.
 */
#include "checkout/payments_dialog.h"

#include "app/action.h"
#include "app/trail_record.h"
#include "checkout/adjustments.h"
#include "checkout/checkout_screen.h"
#include "checkout/settling.h"
#include "store/schema.h"
#include "support/text_rules.h"

#include <memory>
#include <numeric>

namespace checkout {
namespace {

namespace orders = store::schema::orders;
namespace paid = store::schema::payments;

// take compares a refusal's text with these two to decide whether the dialog closes, so neither
// may equal a text that refusalText returns.
constexpr char kAmountChanged[] = "此单金额已变动，请核对后再结账！";
constexpr char kBillClosed[] = "此单已结账或已删除，不能再付款！";

// The bill the dialog pays, as the checkout showed it, and the AA shares still to come.
struct Bill {
    std::string number;
    std::string table;
    // The due the checkout showed when the dialog opened; takeOne refuses every payment once the
    // stored bill's due differs from it.
    std::int64_t due = 0;
    std::vector<std::int64_t> shares;
    // Indexes shares; take advances it only after a payment stored without settling, so a refused
    // or failed payment offers the same share again.
    std::size_t nextShare = 0;
    std::int64_t left = 0; // as the payments last shown leave it
};

std::int64_t paidSoFar(const std::vector<Payment>& payments) {
    // Each counts at most what was left of the due when it was taken, so the sum fits.
    return std::accumulate(
        payments.begin(), payments.end(), std::int64_t{0},
        [](std::int64_t sum, const Payment& payment) { return sum + payment.amount; });
}

std::string selectedWay(const ui::Window& dialog) {
    const ui::ComboBox& way = dialog.comboBox("组合框_付款方式");
    return way.itemText(way.selection());
}

// The change the typed amount would give: cash beyond what is left.
void showChange(app::App& app, const Bill& bill) {
    ui::Window& dialog = app.paymentsDialog;
    const std::string typed = dialog.editBox("编辑框_金额").content();
    // digitsValue gives nothing for empty or non-digit text, so no change is shown then. With 80
    // left, cash typed as 100 shows 20; a card typed as 100 shows nothing, and takePayment would
    // refuse it.
    const auto amount = support::digitsValue(typed);
    const bool change =
        amount && selectedWay(dialog) == store::schema::kCash && *amount > bill.left;
    dialog.label("标签_找零").setCaption(change ? support::numberText(*amount - bill.left) : "");
}

// The next amount to take: the next AA share while there is one, else what is left.
void offerNextAmount(app::App& app, const Bill& bill) {
    ui::Window& dialog = app.paymentsDialog;
    // A share is capped by what is left: with shares 34, 33, 33 and 30 left after another payment,
    // 30 is offered.
    const std::int64_t next = bill.nextShare < bill.shares.size()
                                  ? std::min(bill.shares[bill.nextShare], bill.left)
                                  : bill.left;
    // With nothing left the box is emptied, and take then refuses the empty amount before any
    // transaction.
    dialog.editBox("编辑框_金额").setContent(next > 0 ? support::numberText(next) : "");
    showChange(app, bill);
}

// The payments as stored, within the caller's action.
bool showPayments(app::Action& action, Bill& bill) {
    ui::Window& dialog = action.app().paymentsDialog;
    // Nothing here means the payments could not be read; refresh reports that and offers no
    // amount.
    const auto payments = storedPayments(action, bill.number);
    if (!payments) return false;
    ui::ListView& list = dialog.listView("超级列表框_付款");
    list.deleteAllRows();
    for (const Payment& payment : *payments) {
        const int row = list.insertRow(support::numberText(list.rowCount() + 1));
        list.setCellText(row, 1, payment.way);
        list.setCellText(row, 2, support::numberText(payment.amount));
        list.setCellText(row, 3, support::numberText(payment.received));
        list.setCellText(row, 4, payment.moment);
    }
    const std::int64_t paid = paidSoFar(*payments);
    dialog.label("标签_台号").setCaption(bill.table);
    dialog.label("标签_应收").setCaption(support::numberText(bill.due));
    dialog.label("标签_已付").setCaption(support::numberText(paid));
    // Payments beyond a due lowered elsewhere leave 0, not a negative amount, as takePayment also
    // reckons.
    bill.left = paid >= bill.due ? 0 : bill.due - paid;
    dialog.label("标签_未付").setCaption(support::numberText(bill.left));
    return true;
}

// Stored: the payment was kept and the bill is still open. Settled: the payment covered the bill
// and settled it. Refused: nothing was written and there is a text to show. Failed, the default: a
// read or write failed.
enum class Taken { Stored, Settled, Refused, Failed };

struct TakeOutcome {
    Taken taken = Taken::Failed;
    std::string refusal;
};

std::string refusalText(PaymentRefusal refusal) {
    switch (refusal) {
    case PaymentRefusal::NothingLeft:
        return "此单付款已超过应收金额，请删除多余的付款！";
    case PaymentRefusal::NotPositive:
        return "请正确输入金额！";
    case PaymentRefusal::BeyondWhatIsLeft:
        return "非现金付款不能超过未付金额，请核对！";
    }
    return {};
}

// One payment in one write transaction, which also settles the bill when the payment covers
// it. Everything is decided from what is stored: the bill's due (it must still be the one the
// cashier saw) and the payments taken so far, on this counter or another.
TakeOutcome takeOne(app::App& app, const Bill& bill, const std::string& way, std::int64_t typed) {
    app::Action write(app, app.paymentsDialog);
    store::Cursor& orderTable = write.table(orders::kTable);
    if (!orderTable.IsOpen() || !write.beginWrite()) return {};
    if (!orderTable.FindFirst(
            {{orders::kNumber, bill.number}, {orders::kState, orders::kNotSettled}}))
        return write.failed() ? TakeOutcome{} : TakeOutcome{Taken::Refused, kBillClosed};
    const auto stored = readBill(write, bill.number, orderTable.ReadInt(orders::kAmount));
    if (!stored || write.failed()) return {};
    const DueCheck dueCheck = dueOfBill(*stored);
    // If the cashier saw 120 and a dish added elsewhere makes the stored due 135, the payment is
    // refused even though it would fit.
    if (!dueCheck.due || dueCheck.due->due != bill.due) return {Taken::Refused, kAmountChanged};
    const std::int64_t due = dueCheck.due->due;
    auto payments = storedPayments(write, bill.number);
    if (!payments) return {};
    // With a due of 120, 50 paid and 100 typed in cash: amount 70, change 30, and the bill is
    // covered.
    const PaymentCheck check = takePayment(due, paidSoFar(*payments), way, typed);
    if (!check.taken) return {Taken::Refused, refusalText(check.refusal)};
    if (!storePayment(write, bill.number, check.taken->payment)) return {};
    // A payment that leaves something unpaid is committed on its own, and the bill stays open.
    if (!check.taken->covers) return {write.commit() ? Taken::Stored : Taken::Failed, {}};

    // The covering payment joins the stored ones, so the settlement counts every payment and
    // records 混合 when their ways differ.
    payments->push_back(check.taken->payment);
    const auto settlement = settlementOf(bill.number, due, *payments);
    const bool settled =
        settlement &&
        storeSettlement(
            write, orderTable, *settlement,
            paymentRemark(support::numberText(settlement->received), settlement->change) +
                app.checkoutScreen.editBox("编辑框_备注文本").content()) &&
        write.commit();
    return {settled ? Taken::Settled : Taken::Failed, {}};
}

void refresh(app::App& app, Bill& bill) {
    app::Action action(app, app.paymentsDialog);
    if (!showPayments(action, bill)) return action.reportFailure(app::kReadFailed);
    offerNextAmount(app, bill);
}

void take(app::App& app, Bill& bill) {
    ui::Window& dialog = app.paymentsDialog;
    // A sign, a second number or 0 is refused here, before any transaction begins.
    const auto typed = support::digitsValue(dialog.editBox("编辑框_金额").content());
    if (!typed || *typed == 0)
        return static_cast<void>(app.message(dialog, "请正确输入金额！", ui::kWarningBox));
    const TakeOutcome outcome = takeOne(app, bill, selectedWay(dialog), *typed);
    if (outcome.taken == Taken::Failed) {
        app::Action action(app, dialog);
        return action.reportFailure("付款失败，请检查！");
    }
    if (outcome.taken == Taken::Refused) {
        app.message(dialog, outcome.refusal, ui::kWarningBox);
        // A bill changed or closed elsewhere: the checkout lists what is open now.
        if (outcome.refusal == kAmountChanged || outcome.refusal == kBillClosed) {
            dialog.close();
            followOtherCounters(app);
        }
        return;
    }
    if (outcome.taken == Taken::Settled) {
        dialog.close();
        // Settling is reported on the checkout screen, since the dialog has already closed.
        app::Action action(app, app.checkoutScreen);
        return afterSettled(action, bill.number);
    }
    if (bill.nextShare < bill.shares.size()) ++bill.nextShare;
    refresh(app, bill);
}

// The payment the cursor stands on marked as taken back, by an entry on the trail.
bool takeBack(app::Action& write, store::Cursor& payment, const std::string& number) {
    trail::Entry entry;
    entry.number = number;
    entry.kind = trail::kPaymentTakenBack;
    // The entry carries the payment's amount, and its detail the payment's own trail entry, so the
    // trail ties the taking back to that payment.
    entry.amount = payment.ReadInt(paid::kAmount);
    entry.detail = "付款序号=" + support::numberText(payment.ReadInt(paid::kTrailEntry));
    const auto recorded = app::recordOnTrail(write, entry);
    // The payment row is kept and its kReversedBy set to the new entry; the chain stops at the
    // first step that fails.
    return recorded && payment.BeginEdit() && payment.Write(paid::kReversedBy, *recorded) &&
           payment.Commit();
}

// The payment chosen in the list taken back, while the bill is still open.
void removeChosen(app::App& app, Bill& bill) {
    ui::Window& dialog = app.paymentsDialog;
    const ui::ListView& list = dialog.listView("超级列表框_付款");
    const int row = list.selectedRow();
    if (row < 0)
        return static_cast<void>(app.message(dialog, "请选择要删除的付款！", ui::kWarningBox));
    if (app.message(dialog, "确定删除这笔付款吗？", ui::kQuestionOkCancel) != ui::kOk) return;

    bool closed = false;
    bool removed = false;
    {
        app::Action write(app, dialog);
        store::Cursor& orderTable = write.table(orders::kTable);
        store::Cursor& payments = write.table(paid::kTable);
        if (orderTable.IsOpen() && payments.IsOpen() && write.beginWrite()) {
            // Set only when the search found no open order and no read failed, so a failed read is
            // not mistaken for a closed bill.
            closed = !orderTable.FindFirst(
                         {{orders::kNumber, bill.number}, {orders::kState, orders::kNotSettled}}) &&
                     !write.failed();
            // The payment as listed: its moment, way and amounts (two alike are one as good as the
            // other). It is kept, marked as taken back by its entry on the trail.
            removed =
                !closed &&
                payments.FindFirst({{paid::kNumber, bill.number},
                                    {paid::kMoment, list.cellText(row, 4)},
                                    {paid::kWay, list.cellText(row, 1)},
                                    {paid::kReversedBy, 0}}) &&
                support::numberText(payments.ReadInt(paid::kAmount)) == list.cellText(row, 2) &&
                support::numberText(payments.ReadInt(paid::kReceived)) == list.cellText(row, 3) &&
                takeBack(write, payments, bill.number) && write.commit();
        }
    }
    if (closed) {
        app.message(dialog, kBillClosed, ui::kWarningBox);
        dialog.close();
        return followOtherCounters(app);
    }
    // This also covers a payment that no longer matches the list, for instance one taken back on
    // another counter.
    if (!removed) {
        app::Action action(app, dialog);
        return action.reportFailure("删除付款失败，请检查！");
    }
    refresh(app, bill);
}

void shareAmongGuests(app::App& app, Bill& bill) {
    ui::Window& dialog = app.paymentsDialog;
    const ui::ComboBox& guests = dialog.comboBox("组合框_AA人数");
    // A count below 1 gives no shares: the AA label is emptied and the whole amount left is
    // offered.
    const int count = static_cast<int>(support::textToInt(guests.itemText(guests.selection())));
    // Shares are made of what is left, so payments already taken are not shared again: 100 left
    // among 3 gives 34, 33, 33.
    bill.shares = evenShares(bill.left, count);
    bill.nextShare = 0;
    std::string text;
    for (const std::int64_t share : bill.shares)
        text += (text.empty() ? "" : "、") + support::numberText(share);
    dialog.label("标签_AA").setCaption(bill.shares.empty() ? "" : "每份：" + text + " 元");
    offerNextAmount(app, bill);
}

void openFor(app::App& app, Bill& bill) {
    ui::Window& screen = app.checkoutScreen;
    const ui::ListView& orderList = screen.listView("超级列表框_流水");
    const int selected = orderList.selectedRow();
    if (selected < 0 || screen.label("标签_台号").caption().empty())
        return static_cast<void>(app.message(screen, "请选择要结账的台号！", ui::kWarningBox));
    // The Bill is overwritten at each opening, which drops the shares and the place in them from
    // an earlier bill.
    bill = Bill{orderList.cellText(selected, 1),
                orderList.cellText(selected, 3),
                support::textToInt(screen.label("标签_金额").caption()),
                {},
                0,
                0};
    ui::Window& dialog = app.paymentsDialog;
    // The created handler is set again at each opening; it resets the AA label and the way before
    // reading the payments, so a dialog opened again starts clean.
    dialog.definition().on.created = [&app, &bill] {
        ui::Window& window = app.paymentsDialog;
        window.label("标签_AA").setCaption("");
        window.comboBox("组合框_付款方式").setSelection(0);
        refresh(app, bill);
    };
    dialog.open(app.desktop(), &screen, true);
}

} // namespace

void bindPaymentsDialog(app::App& app) {
    // One Bill kept alive by the pointer each handler captures; openFor fills it and every other
    // handler works on it.
    auto bill = std::make_shared<Bill>();
    ui::WindowDef& def = app.paymentsDialog.definition();
    def.control("按钮_收款").on.clicked = [&app, bill] { take(app, *bill); };
    def.control("编辑框_金额").on.keyDown = [&app, bill](int key, int) {
        if (key == ui::kKeyEnter) take(app, *bill);
    };
    def.control("编辑框_金额").on.contentChanged = [&app, bill] { showChange(app, *bill); };
    def.control("组合框_付款方式").on.selectionChanged = [&app, bill] { showChange(app, *bill); };
    def.control("按钮_删除").on.clicked = [&app, bill] { removeChosen(app, *bill); };
    def.control("按钮_AA").on.clicked = [&app, bill] { shareAmongGuests(app, *bill); };
    def.control("按钮_关闭").on.clicked = [&app] { app.paymentsDialog.close(); };
    app.checkoutScreen.definition().control("按钮_多种付款").on.clicked = [&app, bill] {
        openFor(app, *bill);
    };
}

} // namespace checkout
