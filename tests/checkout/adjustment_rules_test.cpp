// The arithmetic of discounts, gifts, a service charge and 抹零: whole 元 at every step, each
// percentage rounded in the guest's favour with what it gave up kept, nothing below 0.
#include "checkout/adjustment_rules.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using checkout::AdjustedLine;
using checkout::BillAdjustments;
using checkout::dueOf;
using checkout::DueRefusal;
using checkout::LineAdjustment;
using checkout::payShare;
using checkout::RoundOffRule;
using Kind = LineAdjustment::Kind;

// The largest 64-bit value, used to push a sum or a product past 64 bits.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

TEST(AdjustmentRules, ASharePaidRoundsDownAndKeepsWhatItGaveUp) {
    EXPECT_EQ(payShare(1, 90)->kept, 0); // 9折 of 1 元: the guest pays nothing
    EXPECT_EQ(payShare(1, 90)->roundedAway, 90);
    EXPECT_EQ(payShare(127, 90)->kept, 114);
    EXPECT_EQ(payShare(127, 90)->roundedAway, 30);
    EXPECT_EQ(payShare(127, 0)->kept, 0);
    EXPECT_EQ(payShare(127, 100)->kept, 127);
    EXPECT_EQ(payShare(127, 100)->roundedAway, 0);
    // A percent outside 0 to 100, a negative amount, or a product that overflows each gives no
    // value.
    EXPECT_FALSE(payShare(127, 101));
    EXPECT_FALSE(payShare(127, -1));
    EXPECT_FALSE(payShare(-1, 50));
    EXPECT_FALSE(payShare(kLargest, 2)) << "a product beyond 64 bits";
}

TEST(AdjustmentRules, EachLineLosesAtMostItselfAndTheBillNeverGoesBelowNothing) {
    // Four lines: 127 at 9折 pays 114 (13 off). 20 with 50 off loses only its own 20. The gift of
    // 48 loses all 48. The 12 is untouched. Gross is 207 and the due is 114 + 12 = 126.
    const auto due = dueOf({{127, {Kind::Share, 90, 0}},
                            {20, {Kind::AmountOff, 100, 50}}, // more off than the line holds
                            {48, {Kind::Gift, 100, 0}},
                            {12, {}}},
                           {});
    ASSERT_TRUE(due.due);
    EXPECT_EQ(due.due->gross, 207);
    EXPECT_EQ(due.due->linesOff, 13 + 20 + 48);
    EXPECT_EQ(due.due->due, 114 + 12);
    EXPECT_EQ(due.due->roundedAway, 30);

    BillAdjustments everything;
    // percent holds the share paid, so 0 takes the whole bill off.
    everything.percent = 0; // 100 % off
    EXPECT_EQ(dueOf({{127, {}}}, everything).due->due, 0);
    BillAdjustments tooMuch;
    tooMuch.amountOff = 500;
    EXPECT_EQ(dueOf({{127, {}}}, tooMuch).due->due, 0);
    // The bill discount is capped at what remains, 127, so the due stops at 0.
    EXPECT_EQ(dueOf({{127, {}}}, tooMuch).due->billOff, 127);
}

TEST(AdjustmentRules, TheStepsComeInOrderLinesBillServiceThenRoundOff) {
    BillAdjustments bill;
    bill.percent = 90;
    bill.amountOff = 5;
    bill.serviceChargePercent = 10;
    bill.roundOff = RoundOffRule::DownToTen;
    // Gross 150. The gift takes 50. 9折 of 100 is 90, and 5 more off gives 85, a bill discount of
    // 15. Service of 10 % on 85 is 8.50, rounded down to 8 with 50 hundredths kept as rounded
    // away. 抹零 to ten takes 93 to 90.
    const auto due = dueOf({{100, {}}, {50, {Kind::Gift, 100, 0}}}, bill);
    ASSERT_TRUE(due.due);
    // 150, less the gift 100, 9折 90, less 5: 85; 10 % service 8.5 rounded down: 93; 抹零 to 90.
    EXPECT_EQ(due.due->linesOff, 50);
    EXPECT_EQ(due.due->billOff, 15);
    EXPECT_EQ(due.due->serviceCharge, 8);
    EXPECT_EQ(due.due->roundOff, 3);
    EXPECT_EQ(due.due->due, 90);
    EXPECT_EQ(due.due->roundedAway, 50);
}

TEST(AdjustmentRules, RoundOffTakesTheLastYuanByItsRuleAndNeverABillBelowOneStep) {
    // Builds a one-line bill of gross with only the round-off rule, and the amount by hand that
    // ByHand uses.
    const auto roundedOff = [](std::int64_t gross, RoundOffRule rule, std::int64_t byHand = 0) {
        BillAdjustments bill;
        bill.roundOff = rule;
        bill.roundOffByHand = byHand;
        return dueOf({{gross, {}}}, bill);
    };
    EXPECT_EQ(roundedOff(127, RoundOffRule::DownToFive).due->due, 125);
    EXPECT_EQ(roundedOff(127, RoundOffRule::DownToTen).due->due, 120);
    EXPECT_EQ(roundedOff(120, RoundOffRule::DownToTen).due->roundOff, 0);
    // A due below the rule's step (3 under 5, 9 under 10) keeps its amount.
    EXPECT_EQ(roundedOff(3, RoundOffRule::DownToFive).due->due, 3);
    EXPECT_EQ(roundedOff(9, RoundOffRule::DownToTen).due->due, 9);
    EXPECT_EQ(roundedOff(127, RoundOffRule::ByHand, 7).due->due, 120);
    EXPECT_EQ(roundedOff(127, RoundOffRule::ByHand, 9).due->due, 118);
    // By hand, 7 and 9 are taken off 127, while 10 is refused. So are -1, and 6 on a bill of 5.
    EXPECT_EQ(roundedOff(127, RoundOffRule::ByHand, 10).refusal, DueRefusal::RoundOffTooBig);
    EXPECT_EQ(roundedOff(5, RoundOffRule::ByHand, 6).refusal, DueRefusal::RoundOffTooBig);
    EXPECT_EQ(roundedOff(127, RoundOffRule::ByHand, -1).refusal, DueRefusal::RoundOffTooBig);
}

TEST(AdjustmentRules, SumsBeyondSixtyFourBitsAndSharesOutOfRangeAreRefused) {
    // kLargest + 1 overflows the gross, so the result is a refusal of OutOfRange with no due.
    EXPECT_EQ(dueOf({{kLargest, {}}, {1, {}}}, {}).refusal, DueRefusal::OutOfRange);
    EXPECT_FALSE(dueOf({{kLargest, {}}, {1, {}}}, {}).due);
    EXPECT_FALSE(dueOf({{10, {Kind::Share, 120, 0}}}, {}).due);
    EXPECT_FALSE(dueOf({{10, {Kind::AmountOff, 100, -5}}}, {}).due);
    BillAdjustments charge;
    charge.serviceChargePercent = 50;
    // Half of kLargest as a service charge overflows the due, so it is refused.
    EXPECT_FALSE(dueOf({{kLargest, {}}}, charge).due);
}

} // namespace
