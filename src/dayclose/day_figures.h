#pragma once

#include "app/action.h"
#include "app/app.h"
#include "trail/adjustment_totals.h"
#include "trail/chain_check.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dayclose {

// The ways of paying a page counts, in its order: the five of the checkout, then 未记录 for
// orders settled before the way was recorded.
inline constexpr std::size_t kWayCount = 6;
extern const std::array<const char*, kWayCount> kWays;

// One page of the day close: what was settled in its period, after 开始 up to and with 结束
// (sortable moments), and the drawer. Amounts are whole 元.
struct DayFigures {
    std::string from; // empty before the first close: from the first settlement on
    std::string until;
    std::string firstOrder; // the smallest and largest order number settled in the period
    std::string lastOrder;
    std::int64_t bills = 0;
    std::int64_t guests = 0;
    std::int64_t due = 0;
    std::array<std::int64_t, kWayCount> dueByWay{};
    std::int64_t cashReceived = 0;
    std::int64_t cashChange = 0;
    std::int64_t openingFloat = 0; // typed at the previous close
    // The float + cash received − change − the cash of the bills reopened below.
    std::int64_t expectedCash = 0;
    std::int64_t openOrders = 0; // still at the tables when the page was made
    std::int64_t openAmount = 0;
    std::int64_t deletedOrders = 0;
    std::int64_t deletedAmount = 0;
    // Bills an earlier close had counted, reopened (反结账) in this period: taken back here, their
    // new settlement counting as any other. The cash they had brought in goes back out of this
    // drawer.
    std::int64_t reopenedBills = 0;
    std::int64_t reopenedAmount = 0;
    std::int64_t reopenedCash = 0;
    // What was given off the page's bills, by kind and by staff, and the period's 退菜 and 反结账.
    trail::AdjustmentTotals adjustments;
    // The period on the trail: after the previous close's last entry, up to and with this one.
    std::int64_t trailUntil = 0;
};

struct ComputedDay {
    std::optional<DayFigures> figures;
    // Why there are none: the file could not be read, or a sum went beyond 64 bits.
    std::string failure;
};

// The figures of everything since the last close up to the moment `until`, read by the action.
// The overloads on the App make an action of their own, for work outside a screen's handlers.
ComputedDay computeDay(app::Action& action, const std::string& until);
ComputedDay computeDay(app::App& app, const std::string& until);

// A stored close: its Z number, when and by whom, its page, and the drawer as counted.
struct DayClose {
    std::int64_t number = 0;
    std::string closedAt;
    std::string closedBy;
    DayFigures figures;
    std::int64_t countedCash = 0;
    std::int64_t difference = 0; // counted − expected
    std::int64_t nextFloat = 0;
};

struct ClosedDay {
    std::optional<DayClose> close;
    std::string failure;
};

// Closes the day at the moment `until`: the figures are worked out again inside the write
// transaction that stores them under the next Z number, so the stored page is exactly the
// orders of its period and the numbers never have a gap. What was not committed is rolled back
// when the action ends.
ClosedDay closeDay(app::Action& action, const std::string& until, std::int64_t countedCash,
                   std::int64_t nextFloat);
ClosedDay closeDay(app::App& app, const std::string& until, std::int64_t countedCash,
                   std::int64_t nextFloat);

// The trail of changes since the last close: from the entry after the one the close saw last (from
// the first when no close saw any), so that each close checks its own part of the chain and the
// chain as a whole is checked once, close by close.
trail::ChainCheck checkTrailSinceLastClose(app::Action& action);

// A page of the closes, the newest first, and whether older ones are left after it.
struct ClosesPage {
    std::vector<DayClose> closes;
    bool more = false;
};

// At most `count` closes numbered below `below` (from the newest when nothing), the newest first;
// nothing when they could not be read.
std::optional<ClosesPage> listCloses(app::Action& action, std::optional<std::int64_t> below,
                                     int count);
// Every close, the newest first; nothing when they could not be read.
std::optional<std::vector<DayClose>> listCloses(app::App& app);

// A stored close's reopened bills and adjustments, worked out again from the trail and the rows
// its period counted (the list of closes does not read them); false when they could not be read.
bool readCloseDetails(app::Action& action, DayClose& close);

} // namespace dayclose
