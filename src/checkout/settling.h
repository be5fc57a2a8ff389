#pragma once

#include "app/action.h"
#include "checkout/payment_rules.h"

#include <optional>
#include <string>
#include <vector>

namespace checkout {

// The payments stored for an order, in the order they were taken; nothing when they cannot be
// read. Within the caller's action (a write's, when the payments decide what it writes).
std::optional<std::vector<Payment>> storedPayments(app::Action& action, const std::string& number);

// A payment's row with its entry on the trail, written in the caller's write transaction.
bool storePayment(app::Action& write, const std::string& number, const Payment& payment);

// How a bill was settled: its due, what was handed over in all, the change and the way.
struct Settlement {
    std::string number;
    std::int64_t due = 0;
    std::int64_t received = 0;
    std::int64_t change = 0;
    std::string way;
};

// The settlement of a bill paid by `payments` (the one that covers it last); nothing when their
// sum does not fit.
std::optional<Settlement> settlementOf(const std::string& number, std::int64_t due,
                                       const std::vector<Payment>& payments);

// The order the cursor stands on settled, with its remark (the account of the money, then the
// cashier's own), and its settlement row, in the caller's write transaction. Given the one
// payment that settles it, that payment's row too, both under one entry of the trail.
bool storeSettlement(app::Action& write, store::Cursor& order, const Settlement& settlement,
                     const std::string& remark, const Payment* onlyPayment = nullptr);

// The account of the money a settled order's remark starts with: what was received and the
// change, as typed.
std::string paymentRemark(const std::string& received, std::int64_t change);

// After a bill was settled, its transaction ended: told, its receipt printed, and the lists that
// showed it open refilled.
void afterSettled(app::Action& action, const std::string& number);
// The lists refilled after a bill was settled, here or elsewhere, and the checkout back to its
// default way of paying.
void refreshAfterSettling(app::Action& action);

} // namespace checkout
