#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace checkout {

// One payment toward a bill: the amount it counts for, and what was handed over (more only for
// the cash that gets change); when it was taken, once it is stored.
struct Payment {
    std::string way;
    std::int64_t amount = 0;
    std::int64_t received = 0;
    std::string moment;
};

// What a typed payment does to a bill whose payments so far count `paid` of `due`.
struct PaymentTaken {
    Payment payment;
    std::int64_t change = 0; // from cash only
    bool covers = false;     // the bill is paid in full with it
};

enum class PaymentRefusal {
    NothingLeft,     // the payments so far already cover the bill
    NotPositive,     // nothing typed, or 0
    BeyondWhatIsLeft // a way other than cash may not pay more than what is left
};

struct PaymentCheck {
    std::optional<PaymentTaken> taken;
    PaymentRefusal refusal = PaymentRefusal::NothingLeft;
};

// Cash may exceed what is left, the difference being the change; any other way pays at most what
// is left. Amounts are whole 元.
PaymentCheck takePayment(std::int64_t due, std::int64_t paid, const std::string& way,
                         std::int64_t typed);

// `amount` shared among `guests`: whole 元 each, the remainder one 元 more on each of the first
// shares (100 among 3: 34, 33, 33). Nothing for fewer than one guest or a negative amount.
std::vector<std::int64_t> evenShares(std::int64_t amount, int guests);

// The way a settlement records: the one way of all its payments, or 混合 when they differ.
std::string settlementWay(const std::vector<Payment>& payments);

} // namespace checkout
