/*
 * Builds the detail text that trail entries carry for settlements, payments, adjustments and 反结账.
 * The same builders serve the writer and the check, so a row changed after its entry yields
 * different text. Each builder joins labelled fields with ";" in a fixed order.
 */
#include "trail/covered_rows.h"

#include <charconv>
#include <iterator>

namespace trail {

namespace {

// A detail's text built in one piece: the check builds one for each of a decade's rows.
class Detail {
public:
    explicit Detail(std::size_t size) { text_.reserve(size); }
    Detail& operator<<(std::string_view part) {
        text_ += part;
        return *this;
    }
    Detail& operator<<(std::int64_t number) {
        char digits[24];
        // The 24 characters hold any int64, whose longest form is 20 characters with the sign.
        const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        text_.append(digits, end);
        return *this;
    }
    // Moves the text out, so each Detail yields its text once.
    std::string text() { return std::move(text_); }

private:
    std::string text_;
};

} // namespace

std::string settlementDetail(std::string_view moment, std::int64_t received, std::int64_t change,
                             std::string_view way) {
    return (Detail(96 + way.size()) << "结账时间=" << moment << ";实收=" << received
                                    << ";找零=" << change << ";付款方式=" << way)
        .text();
}

std::string settlementDetail(std::string_view moment, std::int64_t received, std::int64_t change,
                             std::string_view way, std::int64_t gross) {
    // The gross goes last, after ";金额=", so a reader can split it off at the last such mark and
    // check it apart from the rest.
    return settlementDetail(moment, received, change, way) + ";金额=" + std::to_string(gross);
}

std::string paymentDetail(std::string_view moment, std::string_view way, std::int64_t received) {
    return (Detail(80 + way.size())
            << "付款时间=" << moment << ";付款方式=" << way << ";实收=" << received)
        .text();
}

std::string adjustmentDetail(std::string_view moment, std::string_view dish, std::int64_t value) {
    return (Detail(80 + dish.size())
            << "优惠时间=" << moment << ";菜品=" << dish << ";数值=" << value)
        .text();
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
    // A bill a close had counted ends with kReopenedClosedDay; any other ends with ";已日结=0".
    return "结账序号=" + numbersText(settlements) + ";付款序号=" + numbersText(payments) +
           (closedDay ? kReopenedClosedDay : ";已日结=0");
}

} // namespace trail
