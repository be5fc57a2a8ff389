// The orders' totals the trail's check looks settlements up in: numbers of digits kept as numbers,
// any other as its text, and no two numbers taken for one.

#include "trail/order_totals.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderTotals, FindsEachNumberAsAddedWhateverItsFormAndOrder) {
    trail::OrderTotals totals;
    totals.add("20230301120002", 24);
    totals.add("20230301120001", 12);
    totals.add("7", 70);
    totals.add("07", 7);
    totals.add("A-17", 17);
    totals.add("", 5);
    totals.add("123456789012345678", 18); // beyond the digits kept as a number
    totals.sort();

    EXPECT_EQ(totals.find("20230301120001"), 12);
    EXPECT_EQ(totals.find("20230301120002"), 24);
    EXPECT_EQ(totals.find("7"), 70);
    EXPECT_EQ(totals.find("07"), 7);
    EXPECT_EQ(totals.find("A-17"), 17);
    EXPECT_EQ(totals.find(""), 5);
    EXPECT_EQ(totals.find("123456789012345678"), 18);

    EXPECT_EQ(totals.find("20230301120003"), std::nullopt);
    EXPECT_EQ(totals.find("007"), std::nullopt);
    EXPECT_EQ(totals.find("a-17"), std::nullopt);
    EXPECT_EQ(totals.find("12345678901234567"), std::nullopt);
}

} // namespace
