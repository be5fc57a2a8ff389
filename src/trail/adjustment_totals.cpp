/*
 * Keeps running counts and sums of adjustments, by kind and by member of staff, and of returned
 * and reopened entries, raising one lasting overflow flag when a sum would pass 64 bits. byKind
 * lists the known kinds in a fixed order before any others.
 */
#include "trail/adjustment_totals.h"

#include "support/checked_math.h"

#include <algorithm>
#include <iterator>

namespace trail {
namespace {

// A sum past 64 bits is told, not wrapped.
bool addInto(std::int64_t& total, std::int64_t value) {
    const auto sum = support::checkedSum(total, value);
    // On overflow the total is left at its last good value.
    if (sum) total = *sum;
    return sum.has_value();
}

} // namespace

void AdjustmentTotals::add(Tally& tally, std::int64_t amount) {
    // The count is added first; when it overflows the amount is not added, and overflow_ stays set
    // once set.
    if (!addInto(tally.count, 1) || !addInto(tally.amount, amount)) overflow_ = true;
}

void AdjustmentTotals::addAdjustment(const std::string& kind, const std::string& who,
                                     std::int64_t amount) {
    // The entry is made on first use, and its name is filled from the key so that each listed
    // tally carries its own label.
    Tally& byKind = kinds_[kind];
    byKind.name = kind;
    add(byKind, amount);
    Tally& byWho = staff_[who];
    byWho.name = who;
    add(byWho, amount);
}

void AdjustmentTotals::addEntry(const std::string& kind, std::int64_t amount) {
    // Any other kind of entry is ignored.
    if (kind == kReturned)
        add(returned_, amount);
    else if (kind == kReopened)
        add(reopened_, amount);
}

std::vector<Tally> AdjustmentTotals::byKind() const {
    static const char* const kOrder[] = {kLineDiscount, kLineAmountOff, kGift,
                                         kBillDiscount, kBillAmountOff, kRoundOff};
    std::vector<Tally> tallies;
    for (const char* kind : kOrder)
        if (const auto found = kinds_.find(kind); found != kinds_.end())
            tallies.push_back(found->second);
    // Kinds outside the fixed order follow it, in the order kinds_ holds them; a kind never added
    // is not listed.
    for (const auto& [kind, tally] : kinds_)
        if (std::find(std::begin(kOrder), std::end(kOrder), kind) == std::end(kOrder))
            tallies.push_back(tally);
    return tallies;
}

std::vector<Tally> AdjustmentTotals::byStaff() const {
    std::vector<Tally> tallies;
    for (const auto& [who, tally] : staff_)
        tallies.push_back(tally);
    return tallies;
}

} // namespace trail
