/*
 * Reads and writes an order's payments and its settlement, each stored row naming the trail entry
 * recorded for it. storedPayments reads the payments that still count, settlementOf sums what they
 * received and derives the change, and storeSettlement marks the order settled and writes the
 * settlement row. When a single payment settles the bill, storeSettlement also writes that
 * payment's row under the same trail entry. Every write runs in the caller's write action, and a
 * false result from any step is passed back to the caller. afterSettled and refreshAfterSettling
 * then tell the cashier and refill the lists.
 */
#include "checkout/settling.h"

#include "app/app.h"
#include "app/trail_record.h"
#include "checkout/adjustments.h"
#include "ordering/order_list.h"
#include "ordering/order_screen.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"
#include "trail/covered_rows.h"

namespace checkout {

namespace orders = store::schema::orders;
namespace paid = store::schema::payments;

std::optional<std::vector<Payment>> storedPayments(app::Action& action, const std::string& number) {
    std::vector<Payment> payments;
    store::Cursor& table = action.table(paid::kTable);
    // A payment reversed (taken back, or by 反结账) is kept but no longer counts.
    table.ForEachWhere({{paid::kNumber, number}, {paid::kReversedBy, 0}}, [&] {
        payments.push_back({table.ReadText(paid::kWay), table.ReadInt(paid::kAmount),
                            table.ReadInt(paid::kReceived), table.ReadText(paid::kMoment)});
    });
    // A failure during the read discards any rows already collected, so a caller never works from
    // a partial list.
    if (action.failed()) return std::nullopt;
    return payments;
}

namespace {

// A payment's row naming the entry that covers it, written at `moment`.
bool storePaymentRow(app::Action& write, const std::string& number, const Payment& payment,
                     const std::string& moment, std::int64_t entry) {
    // The row is added only when every write and the commit succeed; the chain stops at the first
    // false.
    store::Cursor& table = write.table(paid::kTable);
    return table.IsOpen() && table.BeginAdd() && table.Write(paid::kNumber, number) &&
           table.Write(paid::kMoment, moment) && table.Write(paid::kWay, payment.way) &&
           table.Write(paid::kAmount, payment.amount) &&
           table.Write(paid::kReceived, payment.received) &&
           table.Write(paid::kOperator, write.app().currentUser.name) &&
           table.Write(paid::kTrailEntry, entry) && table.Commit();
}

} // namespace

bool storePayment(app::Action& write, const std::string& number, const Payment& payment) {
    // One moment serves both the trail entry and the row, so a payment and its entry carry the
    // same time.
    const std::string moment = support::sortableMoment(write.app().desktop().clock().now());
    trail::Entry entry;
    entry.moment = moment;
    entry.number = number;
    entry.kind = trail::kPaid;
    entry.amount = payment.amount;
    entry.detail = trail::paymentDetail(moment, payment.way, payment.received);
    const auto covered = app::recordOnTrail(write, entry);
    // The row is written only when the trail entry was recorded, and it stores the entry number
    // that recordOnTrail returned.
    return covered && storePaymentRow(write, number, payment, moment, *covered);
}

// The received amount goes in as the cashier typed it, while the change is formatted from the
// number.
std::string paymentRemark(const std::string& received, std::int64_t change) {
    return "[实收：" + received + "元]\r\n[找零：" + support::numberText(change) + "元]";
}

std::optional<Settlement> settlementOf(const std::string& number, std::int64_t due,
                                       const std::vector<Payment>& payments) {
    std::int64_t received = 0;
    for (const Payment& payment : payments) {
        // Example: payments that received 50 and 100 sum to 150; a sum beyond 64 bits yields
        // nothing instead of wrapping.
        const auto sum = support::checkedSum(received, payment.received);
        if (!sum) return std::nullopt;
        received = *sum;
    }
    // The change comes from the cash that covered the bill: what was handed over beyond the due.
    const auto change = support::checkedDifference(received, due);
    // With due 120 and received 150, the change is 30; when received falls short, the change comes
    // out negative, and only overflow yields nothing.
    if (!change) return std::nullopt;
    return Settlement{number, due, received, *change, settlementWay(payments)};
}

bool storeSettlement(app::Action& write, store::Cursor& order, const Settlement& settlement,
                     const std::string& remark, const Payment* onlyPayment) {
    namespace settled = store::schema::settlements;
    // Read before the edit begins, this amount goes both into the trail detail and to
    // storeAdjustmentAmounts.
    const std::int64_t gross = order.ReadInt(orders::kAmount);
    if (!order.BeginEdit() || !order.Write(orders::kState, orders::kSettled) ||
        !order.Write(orders::kRemark, remark) || !order.Commit())
        return false;

    app::App& app = write.app();
    const std::string moment = support::sortableMoment(app.desktop().clock().now());
    trail::Entry entry;
    entry.moment = moment;
    entry.number = settlement.number;
    // When a payment row is also written, one entry covers both that row and the settlement, so it
    // takes the combined kind.
    entry.kind = onlyPayment ? trail::kSettledAndPaid : trail::kSettled;
    entry.amount = settlement.due;
    entry.detail = trail::settlementDetail(moment, settlement.received, settlement.change,
                                           settlement.way, gross);
    const auto covered = app::recordOnTrail(write, entry);
    store::Cursor& table = write.table(settled::kTable);
    if (!storeAdjustmentAmounts(write, settlement.number, gross)) return false;
    return covered && table.IsOpen() && table.BeginAdd() &&
           table.Write(settled::kNumber, settlement.number) &&
           table.Write(settled::kMoment, moment) && table.Write(settled::kDue, settlement.due) &&
           table.Write(settled::kReceived, settlement.received) &&
           table.Write(settled::kChange, settlement.change) &&
           table.Write(settled::kWay, settlement.way) &&
           table.Write(settled::kOperator, app.currentUser.name) &&
           table.Write(settled::kTrailEntry, *covered) && table.Commit() &&
           (!onlyPayment ||
            storePaymentRow(write, settlement.number, *onlyPayment, moment, *covered));
}

void refreshAfterSettling(app::Action& action) {
    app::App& app = action.app();
    // Every bill starts from the default way, so that one paid by phone does not carry over.
    app.checkoutScreen.comboBox("组合框_付款方式").setSelection(0);
    ordering::fillOrderList(action);
    if (app.orderScreen.isOpen()) {
        // The settled table is no longer open: no order is current on the order screen.
        ordering::fillOpenTables(action);
        ordering::showNoCurrentOrder(app);
    }
    // A read failure from any of the refills is reported once, after all of them.
    action.reportIfFailed(app::kReadFailed);
}

void afterSettled(app::Action& action, const std::string& number) {
    app::App& app = action.app();
    app.message(app.checkoutScreen, "结账成功！", ui::kInformationBox);
    // The hook, when set, receives the bill's number before the lists are refilled.
    if (app.onSettled) app.onSettled(number);
    refreshAfterSettling(action);
}

} // namespace checkout
