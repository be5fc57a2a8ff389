#pragma once

#include "trail/trail.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace trail {

// One line of a tally: what it counts (a kind, a member of staff), how many and how much.
struct Tally {
    std::string name;
    std::int64_t count = 0;
    std::int64_t amount = 0;
};

// What was given off a period's bills, by kind and by who gave it, and the 退菜 and 反结账 of the
// period as the trail has them: what a manager looks over at the close.
class AdjustmentTotals {
public:
    // A standing adjustment of a bill and what it took off as settled.
    void addAdjustment(const std::string& kind, const std::string& who, std::int64_t amount);
    // An entry of the trail; only 退菜 and 反结账 are tallied.
    void addEntry(const std::string& kind, std::int64_t amount);

    // The kinds in the order a bill is adjusted (a dish, then the bill, then 抹零), then any
    // other kind met, each only when it was given.
    std::vector<Tally> byKind() const;
    // By name.
    std::vector<Tally> byStaff() const;
    const Tally& returned() const { return returned_; }
    const Tally& reopened() const { return reopened_; }
    bool any() const { return !kinds_.empty() || returned_.count > 0 || reopened_.count > 0; }
    // A sum went beyond 64 bits: the tallies are not to be shown.
    bool overflow() const { return overflow_; }

private:
    void add(Tally& tally, std::int64_t amount);

    std::map<std::string, Tally> kinds_;
    std::map<std::string, Tally> staff_;
    Tally returned_{kReturned};
    Tally reopened_{kReopened};
    bool overflow_ = false;
};

} // namespace trail
