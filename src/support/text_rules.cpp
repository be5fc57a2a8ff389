/*
 * Holds the rules for reading and tidying typed texts: parsing numbers leniently or strictly,
 * writing them, testing for blanks, trimming, replacing and searching. textToInt first folds
 * full-width forms through foldFullWidth, then reads the result as ASCII. The UTF-8 walkers step
 * by each decoded character's length.
 */
#include "support/text_rules.h"

#include "support/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace support {
namespace {

constexpr char32_t kIdeographicSpace = 0x3000;

// Full-width forms U+FF01..U+FF5E become ASCII, the full-width space a space; every other
// character, and any byte that is not valid UTF-8, is kept as it stands.
std::string foldFullWidth(std::string_view text) {
    std::string folded;
    // The folded text is never longer than the input, since each full-width form of three bytes
    // becomes one byte.
    folded.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decodeUtf8(text, offset);
        if (!decoded) {
            // A byte that does not decode is copied alone, so decoding resumes at the very next
            // byte.
            folded.push_back(text[offset++]);
            continue;
        }
        // Subtracting 0xFEE0 maps U+FF01..U+FF5E onto 0x21..0x7E: U+FF11 becomes '1', U+FF0D
        // becomes '-'.
        if (decoded->code >= 0xFF01 && decoded->code <= 0xFF5E)
            folded.push_back(static_cast<char>(decoded->code - 0xFEE0));
        else if (decoded->code == kIdeographicSpace)
            folded.push_back(' ');
        else
            folded.append(text.substr(offset, decoded->length));
        offset += decoded->length;
    }
    return folded;
}

// The same six characters that isspace accepts in the C locale.
bool isLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::int64_t textToInt(std::string_view text) {
    // Folding first lets a full-width sign, digit or space count as its ASCII form.
    const std::string folded = foldFullWidth(text);
    std::size_t i = 0;
    while (i < folded.size() && isLeadingSpace(folded[i]))
        ++i;
    bool negative = false;
    // At most one sign is taken; "--5" gives 0, since no digit follows the first sign.
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) negative = folded[i++] == '-';

    // Counted towards the negative end, which reaches one further than the positive one.
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool beyond = false;
    for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        const int digit = folded[i] - '0';
        // Truncation toward zero rounds this bound up, so value * 10 - digit stays at or above the
        // lowest value exactly when value is not below it; once beyond, the remaining digits are
        // still consumed but not added.
        if (value < (kLowest + digit) / 10) beyond = true;
        if (!beyond) value = value * 10 - digit;
    }
    // With no digits value stays 0 and 0 is returned.
    if (beyond) return negative ? kLowest : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    // "9223372036854775808" reaches the lowest value, which has no positive counterpart, so it
    // gives the highest.
    return value == kLowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::optional<std::int64_t> digitsValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Checked before multiplying: for the last digit of "9223372036854775808", (max - 8) / 10
        // is 922337203685477579, below the value 922337203685477580, so nothing is returned.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string numberText(long long number) {
    return std::to_string(number);
}

std::string_view numberInto(char (&buffer)[24], long long number) {
    // The longest long long needs 20 characters with its sign, so 24 never run short; the view
    // points into `buffer` and lasts as long as it does.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    return {buffer, static_cast<std::size_t>(written.ptr - buffer)};
}

bool isBlank(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decodeUtf8(text, offset);
        // Invalid UTF-8 makes a text not blank, while the empty text is blank; a tab or line end
        // is not counted as a space here.
        if (!decoded) return false;
        if (decoded->code != U' ' && decoded->code != kIdeographicSpace) return false;
        offset += decoded->length;
    }
    return true;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    // An empty `from` skips the loop and returns the text unchanged.
    for (auto at = text.find(from); !from.empty() && at != std::string_view::npos;
         at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        // The search resumes after the match, so matches never overlap: "aaa" with "aa" replaced
        // by "b" gives "ba".
        start = at + from.size();
    }
    return result.append(text.substr(start));
}

int findText(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
    // A start one past the end is accepted but finds nothing.
    if (text.empty() || sought.empty() || start < 1 ||
        static_cast<std::size_t>(start) > text.size() + 1)
        return -1;
    // The comparison is byte by byte, so positions count bytes, not characters.
    for (std::size_t at = static_cast<std::size_t>(start) - 1; at + sought.size() <= text.size();
         ++at) {
        const std::string_view candidate = text.substr(at, sought.size());
        if (ignoreCase ? equalsIgnoringAsciiCase(candidate, sought) : candidate == sought)
            return static_cast<int>(at) + 1;
    }
    return -1;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only a to z are upper-cased; bytes at or above 0x80 must match exactly.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

std::string trimmedSpaces(std::string_view text) {
    constexpr std::string_view kSpaces[] = {" ", "\t", "\r", "\n", "\u3000"};
    // Removes one space from either end per call, trying each kind at the front, then the back;
    // the full-width space is its three UTF-8 bytes.
    const auto cutOne = [&] {
        for (const std::string_view space : kSpaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                return true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                return true;
            }
        }
        return false;
    };
    // Repeats until neither end starts or ends with a space; an all-space text ends empty.
    while (cutOne()) {
    }
    return std::string(text);
}

} // namespace support
