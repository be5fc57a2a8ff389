#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an entry of the trail says of the rows it covers, in one form for the writer and the
// check: a settlement, a payment or an adjustment changed afterwards reads differently from its
// entry.
namespace trail {

// A settlement of 结账记录; `gross` is the order's 流水.金额 when it was settled.
std::string settlementDetail(std::string_view moment, std::int64_t received, std::int64_t change,
                             std::string_view way);
std::string settlementDetail(std::string_view moment, std::int64_t received, std::int64_t change,
                             std::string_view way, std::int64_t gross);

// A payment of 付款记录; the entry's amount is its 金额.
std::string paymentDetail(std::string_view moment, std::string_view way, std::int64_t received);

// An adjustment of 优惠记录; the entry's kind is its 类别 and its reason its 原因.
std::string adjustmentDetail(std::string_view moment, std::string_view dish, std::int64_t value);

// A 反结账: the entries of the settlement and the payments it reversed, and whether a day close
// had counted the bill (ending with kReopenedClosedDay then), for the next close's correction.
std::string reopenDetail(const std::vector<std::int64_t>& settlements,
                         const std::vector<std::int64_t>& payments, bool closedDay);
inline constexpr char kReopenedClosedDay[] = ";已日结=1";

} // namespace trail
