#pragma once

#include "app/cashier_settings.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace checkout {

// A discount kept as the share the guest pays, in percent: 9折 is 90, 100 % off is 0.
struct PaidShare {
    std::int64_t kept = 0;        // whole 元, rounded down: in the guest's favour
    std::int64_t roundedAway = 0; // the part of a 元 given up, in hundredths of a 元
};
// Nothing for a share outside 0…100, a negative amount, or a product beyond 64 bits.
std::optional<PaidShare> payShare(std::int64_t amount, int percent);

// What is taken off one line: a share, an amount, or the whole line (赠送). Nothing below 0.
struct LineAdjustment {
    enum class Kind { None, Share, AmountOff, Gift };
    Kind kind = Kind::None;
    int percent = 100;          // for Share
    std::int64_t amountOff = 0; // for AmountOff
};

using app::RoundOffRule;

struct BillAdjustments {
    std::optional<int> percent;   // the bill's discount as the share paid
    std::int64_t amountOff = 0;   // the bill's amount off
    int serviceChargePercent = 0; // added after the discounts, rounded down
    RoundOffRule roundOff = RoundOffRule::None;
    std::int64_t roundOffByHand = 0; // with ByHand: what the cashier takes off
    std::int64_t roundOffLimit = 9;  // with ByHand: the most that may be taken off
};

struct AdjustedLine {
    std::int64_t gross = 0; // 单价 × 数量, as stored
    LineAdjustment adjustment;
};

// The bill from its gross total to its due, each step in whole 元: the lines' discounts and
// gifts, the bill's discount, its service charge, then 抹零. What a percentage rounded away in the
// guest's favour is kept in hundredths, to be shown.
struct Due {
    std::int64_t gross = 0;
    std::int64_t linesOff = 0;
    std::int64_t billOff = 0;
    std::int64_t serviceCharge = 0;
    std::int64_t roundOff = 0;
    std::int64_t due = 0;
    std::int64_t roundedAway = 0;
    std::vector<std::int64_t> lineOffs; // what each line lost, in the order of the lines
};

enum class DueRefusal {
    OutOfRange,    // a share outside 0…100, a negative amount, or a sum beyond 64 bits
    RoundOffTooBig // 抹零 by hand beyond its limit or beyond the bill
};

struct DueCheck {
    std::optional<Due> due;
    DueRefusal refusal = DueRefusal::OutOfRange;
};

DueCheck dueOf(const std::vector<AdjustedLine>& lines, const BillAdjustments& bill);

} // namespace checkout
