/*
 * Turns a bill's stored lines, cashier settings, total and standing 优惠记录 rows (those with no 失效序号)
 * into the inputs of dueOf, and writes adjustments back. readBill gathers the data, dueOfBill maps
 * it onto AdjustedLine and BillAdjustments, and withAdjustment gives the bill as it would be with
 * one adjustment added or cancelled, for the dialog's preview and for adjust's check. adjust does
 * everything in one write: it refuses closed or paid-toward orders, records a trail entry, marks
 * replaced rows with that entry's number and inserts the new row, then commits.
 * storeAdjustmentAmounts writes each standing row's amount for a given total.
 */
#include "checkout/adjustments.h"

#include "app/app.h"
#include "app/trail_record.h"
#include "checkout/settling.h"
#include "store/query.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"
#include "trail/covered_rows.h"
#include "trail/trail.h"

#include <algorithm>

namespace checkout {
namespace {

namespace orders = store::schema::orders;

// The three kinds tied to a dish; the others belong to the whole bill.
bool ofLine(const std::string& kind) {
    return kind == trail::kLineDiscount || kind == trail::kLineAmountOff || kind == trail::kGift;
}

// A cancellation takes away what stands on its line, or everything on the bill.
bool cancels(const Adjustment& cancellation, const Adjustment& standing) {
    // A bill cancellation takes every bill-level row, round-off included; a line cancellation
    // takes only that dish's rows.
    return cancellation.dish.empty() ? standing.dish.empty() : standing.dish == cancellation.dish;
}

LineAdjustment lineAdjustment(const Adjustment& adjustment) {
    using Kind = LineAdjustment::Kind;
    if (adjustment.kind == trail::kGift) return {Kind::Gift, 100, 0};
    // Clamped to -1…101 before narrowing to int, so an out-of-range stored value is still refused
    // by payShare rather than wrapping: 1000 becomes 101.
    if (adjustment.kind == trail::kLineDiscount)
        return {Kind::Share, static_cast<int>(std::clamp<std::int64_t>(adjustment.value, -1, 101)),
                0};
    if (adjustment.kind == trail::kLineAmountOff) return {Kind::AmountOff, 100, adjustment.value};
    return {};
}

} // namespace

// Lines share a place per dish, so a gift replaces a discount on the same dish; a bill discount
// and a bill amount off share one place and round-off has its own, so at most two bill-level rows
// stand together.
bool samePlace(const Adjustment& a, const Adjustment& b) {
    if (ofLine(a.kind) || ofLine(b.kind))
        return ofLine(a.kind) && ofLine(b.kind) && a.dish == b.dish;
    const bool aRoundOff = a.kind == trail::kRoundOff;
    return a.dish.empty() && b.dish.empty() && aRoundOff == (b.kind == trail::kRoundOff);
}

app::ExtraPermission permissionFor(const std::string& kind) {
    if (kind == trail::kGift) return app::ExtraPermission::Gift;
    if (kind == trail::kRoundOff) return app::ExtraPermission::RoundOff;
    // Line and bill discounts and amounts off all fall under the same permission.
    return app::ExtraPermission::Discount;
}

std::optional<StoredBill> readBill(app::Action& action, const std::string& number,
                                   std::optional<std::int64_t> total) {
    StoredBill bill;
    bill.lines = ordering::storedLines(action, number);
    bill.settings = app::readCashierSettings(action);
    if (!action.openData()) return std::nullopt;
    // adjust passes the total it read from the order row; otherwise the first 流水 row's 金额 is used,
    // and 0 when there is none.
    if (!total) {
        store::Query order(action.app().database,
                           "SELECT 金额 FROM 流水 WHERE 单号 = ? ORDER BY rowid LIMIT 1");
        order.bind(number);
        if (order.next()) total = order.integer(0);
    }
    bill.total = total.value_or(0);
    store::Query standing(action.app().database,
                          "SELECT 菜品, 类别, 数值, 原因, 操作员 FROM 优惠记录 "
                          "WHERE 单号 = ? AND 失效序号 IS NULL ORDER BY 轨迹序号");
    standing.bind(number);
    while (standing.next())
        bill.adjustments.push_back({standing.text(0), standing.text(1), standing.integer(2),
                                    standing.text(3), standing.text(4)});
    if (action.failed()) return std::nullopt;
    return bill;
}

std::optional<bool> mayDifferFromTotal(app::Action& action, const std::string& number) {
    if (!action.openData()) return std::nullopt;
    // A single query: the count of standing rows and the service-charge setting; either above 0
    // means the due may differ.
    store::Query asked(action.app().database,
                       std::string("SELECT (SELECT COUNT(*) FROM 优惠记录 WHERE 单号 = ? AND "
                                   "失效序号 IS NULL), (SELECT 值 FROM 程序设置 WHERE 名称 = '") +
                           app::kServiceChargeSetting + "')");
    asked.bind(number);
    if (!asked.next() || action.failed()) return std::nullopt;
    return asked.integer(0) > 0 || support::textToInt(asked.text(1)) > 0;
}

DueCheck dueOfBill(const StoredBill& bill) {
    std::vector<AdjustedLine> lines;
    std::int64_t inLines = 0;
    for (const ordering::StoredLine& line : bill.lines) {
        const auto sum = support::checkedSum(inLines, line.amount);
        if (!sum) return {};
        inLines = *sum;
        AdjustedLine adjusted{line.amount, {}};
        // A later row for the same dish overrides an earlier one.
        for (const Adjustment& adjustment : bill.adjustments)
            if (ofLine(adjustment.kind) && adjustment.dish == line.dish)
                adjusted.adjustment = lineAdjustment(adjustment);
        lines.push_back(adjusted);
    }
    // What the total holds beyond its lines, written by another program: counted, not adjusted.
    if (bill.total != inLines) {
        // A total below the lines is taken as the due as it stands only when nothing would change
        // it; with adjustments or a service charge the due is refused.
        if (bill.total < inLines &&
            (!bill.adjustments.empty() || bill.settings.serviceChargePercent))
            return {};
        if (bill.total < inLines) return {Due{bill.total, 0, 0, 0, 0, bill.total, 0, {}}, {}};
        // Example: lines of 80 and a total of 100 add an unadjusted line of 20, so a bill discount
        // applies to all 100.
        lines.push_back({bill.total - inLines, {}});
    }
    BillAdjustments whole;
    whole.serviceChargePercent = bill.settings.serviceChargePercent;
    whole.roundOffLimit = bill.settings.roundOffLimit;
    for (const Adjustment& adjustment : bill.adjustments) {
        if (adjustment.kind == trail::kBillDiscount)
            whole.percent = static_cast<int>(std::clamp<std::int64_t>(adjustment.value, -1, 101));
        if (adjustment.kind == trail::kBillAmountOff) whole.amountOff = adjustment.value;
        if (adjustment.kind == trail::kRoundOff) {
            // The rule comes from the current settings; the stored value is used only by ByHand.
            whole.roundOff = bill.settings.roundOff;
            whole.roundOffByHand = adjustment.value;
        }
    }
    return dueOf(lines, whole);
}

StoredBill withAdjustment(StoredBill bill, const Adjustment& adjustment) {
    // The bill is taken by value; what the new adjustment replaces, or what a cancellation takes
    // away, is removed before the new one is appended last.
    std::erase_if(bill.adjustments, [&](const Adjustment& standing) {
        return adjustment.kind.empty() ? cancels(adjustment, standing)
                                       : samePlace(adjustment, standing);
    });
    if (!adjustment.kind.empty()) bill.adjustments.push_back(adjustment);
    return bill;
}

// Kind, then dish, then the percentage for discounts.
std::string adjustmentWords(const Adjustment& adjustment) {
    std::string words = adjustment.kind;
    if (!adjustment.dish.empty()) words += " " + adjustment.dish;
    if (adjustment.kind == trail::kLineDiscount || adjustment.kind == trail::kBillDiscount)
        words += " " + support::numberText(adjustment.value) + "%";
    return words;
}

// One amount per standing row in bill.adjustments' order; a line row takes its dish's entry in
// lineOffs (the last line when a dish appears twice), round-off takes roundOff, and a bill
// discount or amount off takes the whole billOff.
std::vector<std::int64_t> adjustmentAmounts(const StoredBill& bill, const Due& due) {
    std::vector<std::int64_t> amounts;
    for (const Adjustment& adjustment : bill.adjustments) {
        std::int64_t amount = 0;
        if (ofLine(adjustment.kind)) {
            for (std::size_t line = 0; line < bill.lines.size() && line < due.lineOffs.size();
                 ++line)
                if (bill.lines[line].dish == adjustment.dish) amount = due.lineOffs[line];
        } else {
            amount = adjustment.kind == trail::kRoundOff ? due.roundOff : due.billOff;
        }
        amounts.push_back(amount);
    }
    return amounts;
}

std::string dueText(const Due& due) {
    const std::int64_t off = due.linesOff + due.billOff + due.roundOff;
    // Empty when nothing comes off and nothing is added, so callers show their own text instead.
    if (off == 0 && due.serviceCharge == 0) return {};
    std::string text = "原价" + support::numberText(due.gross) + "元";
    if (off > 0) text += " 优惠-" + support::numberText(off) + "元";
    if (due.serviceCharge > 0) text += " 服务费+" + support::numberText(due.serviceCharge) + "元";
    text += " 应收" + support::numberText(due.due) + "元";
    if (due.roundedAway > 0) {
        // Example: 170 hundredths show as (舍1.70), and 5 as (舍0.05).
        const std::int64_t cents = due.roundedAway % 100;
        text += "(舍" + support::numberText(due.roundedAway / 100) + (cents < 10 ? ".0" : ".") +
                support::numberText(cents) + ")";
    }
    return text;
}

Adjusted adjust(app::App& app, ui::Window& screen, const std::string& number,
                const Adjustment& adjustment) {
    app::Action write(app, screen);
    store::Cursor& orderTable = write.table(orders::kTable);
    if (!orderTable.IsOpen() || !write.beginWrite()) return Adjusted::Failed;
    // Only an unsettled order is found; no match is a closed order unless the search itself
    // failed.
    if (!orderTable.FindFirst({{orders::kNumber, number}, {orders::kState, orders::kNotSettled}}))
        return write.failed() ? Adjusted::Failed : Adjusted::OrderClosed;
    // The payments taken were toward the due as it was: a bill being paid keeps it.
    const auto payments = storedPayments(write, number);
    if (!payments) return Adjusted::Failed;
    if (!payments->empty()) return Adjusted::PaymentsStarted;
    // The total comes from the order row read inside this write, so the checks below see the data
    // being written.
    const auto stored = readBill(write, number, orderTable.ReadInt(orders::kAmount));
    if (!stored) return Adjusted::Failed;
    if (!adjustment.dish.empty() && std::none_of(stored->lines.begin(), stored->lines.end(),
                                                 [&](const ordering::StoredLine& line) {
                                                     return line.dish == adjustment.dish;
                                                 }))
        return Adjusted::NoSuchLine;
    const StoredBill after = withAdjustment(*stored, adjustment);
    const DueCheck due = dueOfBill(after);
    // The write stops here when the result would have no due, before anything is recorded.
    if (!due.due) return Adjusted::Refused;

    const std::string moment = support::sortableMoment(app.desktop().clock().now());
    trail::Entry entry;
    entry.moment = moment;
    entry.number = number;
    entry.kind = adjustment.kind.empty() ? trail::kCancelled : adjustment.kind;
    entry.reason = adjustment.reason;
    if (adjustment.kind.empty()) {
        const auto before = dueOfBill(*stored);
        // Example: a due of 90 before and 100 after records +10; 0 when the earlier due could not
        // be worked out.
        entry.amount = before.due ? due.due->due - before.due->due : 0;
        entry.detail = "菜品=" + adjustment.dish;
    } else {
        const auto amounts = adjustmentAmounts(after, *due.due);
        // withAdjustment appends the new row, so the last amount is its own.
        entry.amount = amounts.empty() ? 0 : amounts.back();
        entry.detail = trail::adjustmentDetail(moment, adjustment.dish, adjustment.value);
    }
    const auto recorded = app::recordOnTrail(write, entry);
    if (!recorded) return Adjusted::Failed;

    // What stood in its place is kept, marked by the entry that replaced it.
    for (const Adjustment& standing : stored->adjustments) {
        const bool replaced = adjustment.kind.empty() ? cancels(adjustment, standing)
                                                      : samePlace(adjustment, standing);
        if (!replaced) continue;
        // Marks every standing row of that dish and kind with the new trail number, so dueOfBill
        // no longer counts them while they stay in the table.
        store::Query mark(app.database, "UPDATE 优惠记录 SET 失效序号 = ? WHERE 单号 = ? AND "
                                        "菜品 = ? AND 类别 = ? AND 失效序号 IS NULL");
        mark.bind(*recorded).bind(number).bind(standing.dish).bind(standing.kind);
        if (!mark.change()) return Adjusted::Failed;
    }
    if (!adjustment.kind.empty()) {
        store::Query add(app.database,
                         "INSERT INTO 优惠记录 (单号, 优惠时间, 操作员, 菜品, 类别, 数值, "
                         "原因, 轨迹序号) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        add.bind(number)
            .bind(moment)
            .bind(app.currentUser.name)
            .bind(adjustment.dish)
            .bind(adjustment.kind)
            .bind(adjustment.value)
            .bind(adjustment.reason)
            .bind(*recorded);
        if (!add.change()) return Adjusted::Failed;
    }
    // Done is returned only after the commit succeeds; any earlier return skips the commit.
    return write.commit() ? Adjusted::Done : Adjusted::Failed;
}

bool storeAdjustmentAmounts(app::Action& write, const std::string& number, std::int64_t total) {
    const auto bill = readBill(write, number, total);
    if (!bill) return false;
    // With no standing rows there is nothing to write.
    if (bill->adjustments.empty()) return true;
    const DueCheck due = dueOfBill(*bill);
    if (!due.due) return false;
    const auto amounts = adjustmentAmounts(*bill, *due.due);
    // Relies on adjustmentAmounts returning one amount per row in bill->adjustments' order, so
    // index i names the same row in both.
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        store::Query amount(write.app().database,
                            "UPDATE 优惠记录 SET 金额 = ? WHERE 单号 = ? AND 菜品 = ? AND 类别 = ? "
                            "AND 失效序号 IS NULL");
        amount.bind(amounts[i])
            .bind(number)
            .bind(bill->adjustments[i].dish)
            .bind(bill->adjustments[i].kind);
        if (!amount.change()) return false;
    }
    return true;
}

} // namespace checkout
