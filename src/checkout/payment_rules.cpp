#include "checkout/payment_rules.h"

#include "store/schema.h"

#include <algorithm>

namespace checkout {

PaymentCheck takePayment(std::int64_t due, std::int64_t paid, const std::string& way,
                         std::int64_t typed) {
    // `paid` never exceeds `due` (a bill is settled by the payment that covers it), so what is
    // left fits; a bill lowered below its payments meanwhile has nothing left.
    const std::int64_t left = paid >= due ? 0 : due - paid;
    if (left == 0) return {std::nullopt, PaymentRefusal::NothingLeft};
    if (typed <= 0) return {std::nullopt, PaymentRefusal::NotPositive};
    const bool cash = way == store::schema::kCash;
    if (!cash && typed > left) return {std::nullopt, PaymentRefusal::BeyondWhatIsLeft};
    const std::int64_t amount = std::min(typed, left);
    return {PaymentTaken{{way, amount, typed, {}}, typed - amount, amount == left}, {}};
}

std::vector<std::int64_t> evenShares(std::int64_t amount, int guests) {
    if (guests < 1 || amount < 0) return {};
    const std::int64_t each = amount / guests;
    const std::int64_t remainder = amount % guests;
    std::vector<std::int64_t> shares(static_cast<std::size_t>(guests), each);
    for (std::int64_t share = 0; share < remainder; ++share)
        ++shares[static_cast<std::size_t>(share)];
    return shares;
}

std::string settlementWay(const std::vector<Payment>& payments) {
    if (payments.empty()) return {};
    const std::string& first = payments.front().way;
    const bool oneWay = std::all_of(payments.begin(), payments.end(),
                                    [&](const Payment& payment) { return payment.way == first; });
    return oneWay ? first : store::schema::kMixedWay;
}

} // namespace checkout
