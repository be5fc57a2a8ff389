#include "trail/covered_rows.h"

namespace trail {

std::string settlementDetail(const std::string& moment, std::int64_t received, std::int64_t change,
                             const std::string& way) {
    return "结账时间=" + moment + ";实收=" + std::to_string(received) +
           ";找零=" + std::to_string(change) + ";付款方式=" + way;
}

std::string settlementDetail(const std::string& moment, std::int64_t received, std::int64_t change,
                             const std::string& way, std::int64_t gross) {
    return settlementDetail(moment, received, change, way) + ";金额=" + std::to_string(gross);
}

std::string paymentDetail(const std::string& moment, const std::string& way,
                          std::int64_t received) {
    return "付款时间=" + moment + ";付款方式=" + way + ";实收=" + std::to_string(received);
}

std::string adjustmentDetail(const std::string& moment, const std::string& dish,
                             std::int64_t value) {
    return "优惠时间=" + moment + ";菜品=" + dish + ";数值=" + std::to_string(value);
}

namespace {

std::string numbersText(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (const std::int64_t number : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(number);
    return text;
}

} // namespace

std::string reopenDetail(const std::vector<std::int64_t>& settlements,
                         const std::vector<std::int64_t>& payments, bool closedDay) {
    return "结账序号=" + numbersText(settlements) + ";付款序号=" + numbersText(payments) +
           (closedDay ? kReopenedClosedDay : ";已日结=0");
}

} // namespace trail
