#pragma once

#include "app/action.h"
#include "app/cashier_settings.h"
#include "app/current_user.h"
#include "checkout/adjustment_rules.h"
#include "ordering/stored_lines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The discounts, gifts and 抹零 of a bill, as stored in 优惠记录, and the due they leave.
namespace checkout {

// One adjustment: of a line (its dish) or of the whole bill (no dish). `value` is the share paid
// in percent for a discount, the 元 taken off for an amount off or 抹零 by hand, 0 otherwise.
struct Adjustment {
    std::string dish;
    std::string kind; // a trail kind: 单品折扣, 单品减免, 赠送, 整单折扣, 整单减免, 抹零
    std::int64_t value = 0;
    std::string reason;
    std::string who;
};

// Whether two adjustments take the same place, so that the later replaces the earlier: a line
// has one, the bill one discount or amount off and one 抹零.
bool samePlace(const Adjustment& a, const Adjustment& b);
// The extra permission an adjustment of this kind needs: 折扣, 赠送 or 抹零.
app::ExtraPermission permissionFor(const std::string& kind);

// An order's bill as stored: its total (流水.金额, which another program may have written apart
// from its lines), its lines, its standing adjustments, and the cashier's settings.
struct StoredBill {
    std::int64_t total = 0;
    std::vector<ordering::StoredLine> lines;
    std::vector<Adjustment> adjustments;
    app::CashierSettings settings;
};

// Within the caller's action; nothing when it could not read everything. The total is the one
// the caller read of the order's record, or without one its first record's.
std::optional<StoredBill> readBill(app::Action& action, const std::string& number,
                                   std::optional<std::int64_t> total = std::nullopt);

// Whether anything may stand between the order's total and its due, an adjustment or a service
// charge, asked in one read: the order screen asks it at every line change, and reads the whole
// bill only when it must. Nothing when it could not be read.
std::optional<bool> mayDifferFromTotal(app::Action& action, const std::string& number);

// The bill's due, from its gross total through its adjustments and service charge. A total that
// differs from its lines' sum counts as it is, the difference taking no line's adjustment; one
// below its lines' sum with anything to adjust is refused.
DueCheck dueOfBill(const StoredBill& bill);
// The same with `adjustment` in the place of the one standing there (one with no kind takes away
// what it cancels).
StoredBill withAdjustment(StoredBill bill, const Adjustment& adjustment);

// The adjustment in the words of a receipt: "单品折扣 红烧肉 85%", "赠送 拍黄瓜", "抹零".
std::string adjustmentWords(const Adjustment& adjustment);

// What each standing adjustment took off the bill, in the order of bill.adjustments.
std::vector<std::int64_t> adjustmentAmounts(const StoredBill& bill, const Due& due);

// The bill's account for the staff, "原价127元 优惠-13元 服务费+11元 应收125元(舍0.30)" with
// what a percentage rounded away in the guest's favour; empty when nothing changed the total.
std::string dueText(const Due& due);

enum class Adjusted { Done, OrderClosed, PaymentsStarted, NoSuchLine, Refused, Failed };

// The adjustment stored on the open order in one write transaction of its own, with its entry on
// the trail, the one standing in its place marked as replaced. One with no kind cancels what
// stands on its line, or with no dish every adjustment of the whole bill. Everything is looked at
// again inside the transaction: the order still open, no payment taken yet, the line still there,
// the due still within the rules.
Adjusted adjust(app::App& app, ui::Window& screen, const std::string& number,
                const Adjustment& adjustment);

// The standing adjustments' amounts written as the bill is settled, in the settling transaction.
bool storeAdjustmentAmounts(app::Action& write, const std::string& number, std::int64_t total);

} // namespace checkout
