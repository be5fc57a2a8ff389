/*
 * Works a bill from its gross total to its due in whole 元: each line's adjustment, then the bill's
 * share and amount off, then the service charge on what remains, then 抹零. payShare is the
 * percentage step used for both kinds of discount, and every fraction it or the service charge
 * drops is added to roundedAway in hundredths. Negative input, a share outside 0…100 or an
 * overflow gives an empty DueCheck, which means OutOfRange; only a hand round-off yields
 * RoundOffTooBig.
 */
#include "checkout/adjustment_rules.h"

#include "support/checked_math.h"

#include <algorithm>

namespace checkout {
namespace {

// What a line's adjustment takes off it, and what its share rounded away.
std::optional<PaidShare> lineOff(const AdjustedLine& line) {
    using Kind = LineAdjustment::Kind;
    // Example: gross 33 at a share of 90 gives 2970 hundredths, so 29 is paid, 4 comes off the
    // line and 70 hundredths are rounded away.
    if (line.gross < 0) return std::nullopt;
    switch (line.adjustment.kind) {
    case Kind::None:
        return PaidShare{0, 0};
    case Kind::Gift:
        return PaidShare{line.gross, 0};
    case Kind::AmountOff:
        if (line.adjustment.amountOff < 0) return std::nullopt;
        // Capped at the gross, so a line never goes below 0.
        return PaidShare{std::min(line.adjustment.amountOff, line.gross), 0};
    case Kind::Share: {
        const auto paid = payShare(line.gross, line.adjustment.percent);
        if (!paid) return std::nullopt;
        return PaidShare{line.gross - paid->kept, paid->roundedAway};
    }
    }
    return std::nullopt;
}

// The last 元 rounded off: down to a whole step, or by hand within the limit; a due below one
// step keeps what it is, and nothing goes below 0.
std::optional<std::int64_t> roundOffOf(std::int64_t due, const BillAdjustments& bill) {
    switch (bill.roundOff) {
    case RoundOffRule::None:
        return 0;
    case RoundOffRule::DownToFive:
    case RoundOffRule::DownToTen: {
        const std::int64_t step = bill.roundOff == RoundOffRule::DownToFive ? 5 : 10;
        // Example: a due of 37 with DownToFive takes 2 off, leaving 35; a due of 4 takes nothing.
        return due < step ? 0 : due % step;
    }
    case RoundOffRule::ByHand:
        // By hand is refused when negative, above the limit or more than the whole due.
        if (bill.roundOffByHand < 0 || bill.roundOffByHand > bill.roundOffLimit ||
            bill.roundOffByHand > due)
            return std::nullopt;
        return bill.roundOffByHand;
    }
    return std::nullopt;
}

} // namespace

std::optional<PaidShare> payShare(std::int64_t amount, int percent) {
    if (amount < 0 || percent < 0 || percent > 100) return std::nullopt;
    const auto hundredths = support::checkedProduct(amount, percent);
    if (!hundredths) return std::nullopt;
    // Example: 95 at 90 gives 8550, so 85 is kept and 50 hundredths are dropped in the guest's
    // favour.
    return PaidShare{*hundredths / 100, *hundredths % 100};
}

DueCheck dueOf(const std::vector<AdjustedLine>& lines, const BillAdjustments& bill) {
    Due due;
    for (const AdjustedLine& line : lines) {
        const auto off = lineOff(line);
        const auto gross = support::checkedSum(due.gross, line.gross);
        const auto linesOff = off ? support::checkedSum(due.linesOff, off->kept) : std::nullopt;
        if (!gross || !linesOff) return {};
        due.gross = *gross;
        due.linesOff = *linesOff;
        due.lineOffs.push_back(off->kept);
        due.roundedAway += off->roundedAway;
    }
    std::int64_t left = due.gross - due.linesOff;

    // The bill's share applies to what the lines left, not to the gross.
    if (bill.percent) {
        const auto paid = payShare(left, *bill.percent);
        if (!paid) return {};
        due.billOff = left - paid->kept;
        due.roundedAway += paid->roundedAway;
        left = paid->kept;
    }
    if (bill.amountOff < 0) return {};
    // Capped at what is left, so the due cannot go below 0.
    const std::int64_t amountOff = std::min(bill.amountOff, left);
    due.billOff += amountOff;
    left -= amountOff;

    if (bill.serviceChargePercent < 0) return {};
    // Example: 95 left at 10 % gives 950, so the charge is 9, 50 hundredths go to roundedAway, and
    // 104 remains.
    const auto charge = support::checkedProduct(left, bill.serviceChargePercent);
    if (!charge) return {};
    due.serviceCharge = *charge / 100;
    due.roundedAway += *charge % 100;
    const auto charged = support::checkedSum(left, due.serviceCharge);
    if (!charged) return {};
    left = *charged;

    // Round-off is worked on the amount after the service charge.
    const auto roundOff = roundOffOf(left, bill);
    if (!roundOff) return {std::nullopt, DueRefusal::RoundOffTooBig};
    due.roundOff = *roundOff;
    due.due = left - *roundOff;
    return {due, {}};
}

} // namespace checkout
