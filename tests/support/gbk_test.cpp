#include "support/code_page.h"
#include "support/gbk.h"
#include "support/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

TEST(Gbk, ConvertsBothWays) {
    EXPECT_EQ(support::utf8ToGbk("中"), std::string("\xD6\xD0"));
    EXPECT_EQ(support::utf8ToGbk("a中b"), std::string("a\xD6\xD0"
                                                      "b"));
    EXPECT_EQ(support::gbkToUtf8("\xD6\xD0"), std::string("中"));
    EXPECT_EQ(support::utf8ToGbk(""), std::string());
    const std::string text = "宫保鸡丁/28元 ａ１";
    const auto gbk = support::utf8ToGbk(text);
    ASSERT_TRUE(gbk.has_value());
    EXPECT_EQ(support::gbkToUtf8(*gbk), text);
}

TEST(Gbk, RefusesWhatItCannotConvert) {
    EXPECT_FALSE(support::utf8ToGbk("😀").has_value());
    EXPECT_FALSE(support::utf8ToGbk("\xFF").has_value());
    EXPECT_FALSE(support::gbkToUtf8("\xD6").has_value()); // a lead byte without its trail
}

TEST(Gbk, TellsWhetherGbkCanHoldTheText) {
    EXPECT_TRUE(support::isGbkText(""));
    EXPECT_TRUE(support::isGbkText("Table 1"));
    EXPECT_TRUE(support::isGbkText("大厅一号桌"));
    EXPECT_TRUE(support::isGbkText("\u3000全角"));
    EXPECT_FALSE(support::isGbkText("餐桌😀"));
    EXPECT_FALSE(support::isGbkText("\xE4\xB8")); // cut in the middle of a character
    EXPECT_FALSE(support::isGbkText("\xC0\x80")); // overlong form
    EXPECT_FALSE(support::isGbkText("\u0E01"));   // Thai: valid UTF-8 but not in GBK
    // Three-byte forms that are no character: overlong, a surrogate, a broken trail byte.
    EXPECT_FALSE(support::isGbkText("a\xE0\x80\xAF"
                                    "b"));
    EXPECT_FALSE(support::isGbkText("\xED\xA0\x80"));
    EXPECT_FALSE(support::isGbkText("大\xE5\x8E"
                                    "A"));
    EXPECT_TRUE(support::isGbkText("A大厅\u00B7\u20AC1")); // two-byte middle dot, euro sign
}

// The check skips the converter for ASCII and the common ideographs: every character of the basic
// plane must still get the converter's own answer, alone and amid ASCII that the check reads eight
// bytes at a time.
TEST(Gbk, TheCheckAgreesWithTheConverterOnEveryCharacterOfTheBasicPlane) {
    for (char32_t code = 1; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        std::string character;
        support::appendUtf8(character, code);
        const bool converts = support::utf8ToGbk(character).has_value();
        ASSERT_EQ(support::isGbkText(character), converts)
            << std::hex << static_cast<unsigned>(code);
        ASSERT_EQ(support::isGbkText("Table 12" + character + "号桌 seat"), converts)
            << std::hex << static_cast<unsigned>(code);
    }
}

// ASCII and the common ideographs go many bytes at a time, and the last bytes of a text are read
// together: a character is judged the same at every place among ASCII or ideographs, before and
// after, whatever the length of the text. (The overlong form of the middle dot comes after the
// middle dot, whose answer is kept by then.)
TEST(Gbk, ACharacterIsJudgedTheSameWhereverItStands) {
    const std::pair<std::string, bool> characters[] = {{"桌", true},
                                                       {"一", true},
                                                       {"零", true},
                                                       {"\uFF1A", true},
                                                       {"\u00B7", true},
                                                       {"\u3000", true},
                                                       {"😀", false},
                                                       {"\u0E01", false},
                                                       {"\xE4\xB8", false},
                                                       {"\xFF", false},
                                                       {"\xC0\x80", false},
                                                       {"\x80", false},
                                                       {"\xED\xA0\x80", false},
                                                       {"\xE5\x8E", false},
                                                       {"\xE0\x82\xB7", false}};
    const auto filler = [](const char* unit, std::size_t count) {
        std::string text;
        for (std::size_t n = 0; n < count; ++n)
            text += unit;
        return text;
    };
    for (const auto& [character, held] : characters)
        for (const char* unit : {"a", "年", "7年"})
            for (std::size_t before = 0; before <= 12; ++before)
                for (std::size_t after = 0; after <= 12; ++after) {
                    const std::string text =
                        filler(unit, before) + character + filler(after % 2 ? "号" : "9", after);
                    ASSERT_EQ(support::isGbkText(text), held)
                        << unit << " " << before << " " << after;
                    ASSERT_EQ(support::isGbkText(text + "z"), held)
                        << unit << " " << before << " " << after;
                }
}

} // namespace

namespace {

// The printers' code page holds every character: what GBK cannot hold goes in four bytes, and
// comes back whole; GBK's own characters are the same bytes in both.
TEST(CodePage, Gb18030HoldsWhatGbkCannotAndAgreesWithGbkOnItsOwn) {
    using support::CodePage;
    EXPECT_EQ(support::fromUtf8("中a", CodePage::Gb18030), support::fromUtf8("中a", CodePage::Gbk));
    EXPECT_EQ(support::fromUtf8("😀", CodePage::Gb18030), std::string("\x94\x39\xFC\x36"));
    EXPECT_EQ(support::toUtf8("\x94\x39\xFC\x36", CodePage::Gb18030), std::string("😀"));
    EXPECT_EQ(support::fromUtf8("\u0E01", CodePage::Gb18030)->size(), 4u);
    EXPECT_FALSE(support::fromUtf8("\xFF", CodePage::Gb18030).has_value()) << "not UTF-8";
    EXPECT_FALSE(support::toUtf8("\x81", CodePage::Gb18030).has_value()) << "a lead byte alone";
}

} // namespace
