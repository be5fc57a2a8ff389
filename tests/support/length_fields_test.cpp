// Texts joined with their lengths come apart exactly, whatever they hold, and a text that is not
// such a join is refused rather than read wrongly.

#include "support/length_fields.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(LengthFields, TextsOfAnyContentSplitBackExactly) {
    const std::vector<std::string> fields{"红烧肉", "", "3:ab", "a\nb\tc", std::string("x\0y", 3)};
    std::string joined;
    for (const std::string& field : fields)
        support::appendLengthField(joined, field);
    EXPECT_EQ(joined.substr(0, 11), "9:红烧肉");

    std::vector<std::string> back;
    for (std::size_t at = 0; at < joined.size();) {
        const auto field = support::nextLengthField(joined, at);
        ASSERT_TRUE(field);
        back.emplace_back(*field);
    }
    EXPECT_EQ(back, fields);
}

TEST(LengthFields, ABrokenJoinIsRefused) {
    for (const std::string broken :
         {"5:abc", "x:abc", ":abc", "abc", "-1:a", "99999999999999999999:"}) {
        std::size_t at = 0;
        EXPECT_FALSE(support::nextLengthField(broken, at)) << broken;
        EXPECT_EQ(at, 0u) << broken;
    }
}

} // namespace
