#include "support/gbk.h"

#include "support/code_page.h"
#include "support/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace support {
namespace {

enum class HeldByGbk : std::uint8_t { Unknown, Yes, No };

// The answers of this thread's converter, made on the first need; read through a plain pointer,
// which costs no check of its own at every read.
constinit thread_local HeldByGbk* knownAnswers = nullptr;

std::vector<HeldByGbk>& knownCharacters() {
    thread_local std::vector<HeldByGbk> known(0x10000, HeldByGbk::Unknown);
    knownAnswers = known.data();
    return known;
}

// Whether GBK holds the character `code` of the basic plane, `length` bytes at `offset`: each is
// asked of the converter once.
bool held(std::string_view utf8, std::size_t offset, std::size_t length, char32_t code) {
    HeldByGbk& answer = knownCharacters()[code];
    if (answer == HeldByGbk::Unknown)
        answer = utf8ToGbk(utf8.substr(offset, length)) ? HeldByGbk::Yes : HeldByGbk::No;
    return answer == HeldByGbk::Yes;
}

constexpr std::uint64_t kBeyondAscii = 0x8080808080808080ULL;

// Where the first byte beyond ASCII lies among eight read at once (some of them beyond ASCII).
std::size_t firstBeyondAscii(std::uint64_t eight) {
    const std::uint64_t beyond = eight & kBeyondAscii;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(beyond)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(beyond)) / 8;
}

// Whether GBK holds the character beyond ASCII at `offset`, its length going to `length`: the
// unified ideographs it holds whole (U+4E00 to U+9FA5) by their code, a character of three bytes
// asked before by the answer kept, any other by asking the converter once.
bool heldCharacter(std::string_view utf8, std::size_t offset, std::size_t& length) {
    if (utf8.size() - offset >= 3) {
        const auto* at = reinterpret_cast<const unsigned char*>(utf8.data()) + offset;
        // A lead of 1110xxxx and two trail bytes of 10xxxxxx; overlong forms and surrogates are
        // told by their code.
        if ((at[0] & 0xF0) == 0xE0 && (at[1] & 0xC0) == 0x80 && (at[2] & 0xC0) == 0x80) {
            const auto code =
                static_cast<char32_t>((at[0] & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
            length = 3;
            if (code >= 0x4E00 && code <= 0x9FA5) return true;
            if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return false;
            return held(utf8, offset, length, code);
        }
    }
    const auto decoded = decodeUtf8(utf8, offset);
    if (!decoded || decoded->length > 3) return false;
    length = decoded->length;
    return held(utf8, offset, length, decoded->code);
}

// The text from `offset` on, one character at a time, runs of ASCII eight bytes at a time.
[[gnu::noinline]] bool heldOneByOne(std::string_view utf8, std::size_t offset) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    while (offset < size) {
        if (size - offset >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, bytes + offset, sizeof eight);
            if ((eight & kBeyondAscii) == 0) {
                offset += 8;
                continue;
            }
            offset += firstBeyondAscii(eight);
        }
        if (bytes[offset] < 0x80) {
            ++offset;
            continue;
        }
        std::size_t length = 0;
        if (!heldCharacter(utf8, offset, length)) return false;
        offset += length;
    }
    return true;
}

#if defined(__SSE2__)
// Sixteen bytes, and those of them beyond ASCII, leading a character of three bytes, trailing,
// and leading a common ideograph (E5 to E8: all of U+5000 to U+8FFF, which GBK holds) as masks.
struct Sixteen {
    std::uint32_t beyondAscii = 0;
    std::uint32_t leads = 0;
    std::uint32_t trails = 0;
    std::uint32_t commonLeads = 0;
};

std::uint32_t byteMask(__m128i equal) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(equal));
}

Sixteen classify(__m128i bytes, std::uint32_t mine) {
    const auto all = [](unsigned value) { return _mm_set1_epi8(static_cast<char>(value)); };
    const __m128i fromCommonLead = _mm_sub_epi8(bytes, all(0xE5));
    return {byteMask(bytes) & mine,
            byteMask(_mm_cmpeq_epi8(_mm_and_si128(bytes, all(0xF0)), all(0xE0))) & mine,
            byteMask(_mm_cmpeq_epi8(_mm_and_si128(bytes, all(0xC0)), all(0x80))) & mine,
            byteMask(_mm_cmpeq_epi8(_mm_min_epu8(fromCommonLead, all(3)), fromCommonLead))};
}

// A text shorter than sixteen bytes as sixteen, zeros after it: read in a few words instead of
// byte by byte.
__m128i sixteenOfShort(const unsigned char* text, std::size_t size) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (size >= 8) {
        std::memcpy(&low, text, 8);
        if (size > 8) {
            std::memcpy(&high, text + size - 8, 8);
            high >>= 8 * (16 - size);
        }
    } else if (size >= 4) {
        // Two words of four that overlap where the text is shorter than eight.
        std::uint32_t first;
        std::uint32_t second;
        std::memcpy(&first, text, 4);
        std::memcpy(&second, text + size - 4, 4);
        low = first | static_cast<std::uint64_t>(second) << (8 * (size - 4));
    } else {
        for (std::size_t at = 0; at < size; ++at)
            low |= static_cast<std::uint64_t>(text[at]) << (8 * at);
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// Every byte of `mine` beyond ASCII leads or trails a character of three bytes, each lead with
// its two trails.
bool wholeCharacters(const Sixteen& bytes) {
    return (bytes.leads | bytes.trails) == bytes.beyondAscii &&
           bytes.trails == ((bytes.leads << 1) | (bytes.leads << 2));
}

// The characters of three bytes leading at the bits of `leads` (each lead of 1110xxxx with its two
// trail bytes), the sixteen standing at `offset`.
[[gnu::noinline]] bool heldLeading(std::string_view utf8, std::size_t offset, std::uint32_t leads) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data()) + offset;
    const HeldByGbk* const known = knownAnswers ? knownAnswers : knownCharacters().data();
    for (; leads != 0; leads &= leads - 1) {
        const auto place = static_cast<std::size_t>(std::countr_zero(leads));
        const unsigned char* const at = bytes + place;
        const auto code =
            static_cast<char32_t>((at[0] & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
        if ((code >= 0x4E00 && code <= 0x9FA5) || (code >= 0x800 && known[code] == HeldByGbk::Yes))
            continue;
        std::size_t length = 0;
        if (!heldCharacter(utf8, offset + place, length)) return false;
    }
    return true;
}
#endif

} // namespace

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    return fromUtf8(utf8, CodePage::Gbk);
}

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    return toUtf8(gbk, CodePage::Gbk);
}

bool isGbkText(std::string_view utf8) {
    // GBK keeps no state from one character to the next, so a text converts exactly when each of
    // its characters does. Years of orders pass through here at every read, and what restaurants
    // store is ASCII, the common Chinese characters and a little punctuation: those go sixteen
    // bytes at a time where the machine allows, told by their bytes, and any other character of
    // three bytes is looked up among those already asked. Other lengths, and bytes out of place,
    // go one character at a time.
#if defined(__SSE2__)
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    if (size < 16) {
        const Sixteen sixteen = classify(sixteenOfShort(bytes, size), 0xFFFF);
        if (sixteen.beyondAscii == 0) return true;
        if (!wholeCharacters(sixteen)) return heldOneByOne(utf8, 0);
        const std::uint32_t others = sixteen.leads & ~sixteen.commonLeads;
        return others == 0 || heldLeading(utf8, 0, others);
    }
    for (std::size_t at = 0;;) {
        // The last sixteen bytes of the text end it, those before `at` among them passed already.
        const bool last = size - at <= 16;
        const std::size_t from = last ? size - 16 : at;
        Sixteen sixteen = classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from)),
                                   0xFFFFU & ~((1U << (at - from)) - 1));
        std::size_t passed = 16;
        if (sixteen.beyondAscii != 0) {
            // A character cut by the end of the sixteen goes with the next sixteen.
            if (const std::uint32_t cut = sixteen.leads & 0xC000U; cut != 0 && !last) {
                passed = static_cast<std::size_t>(std::countr_zero(cut));
                const std::uint32_t before = (1U << passed) - 1;
                sixteen.beyondAscii &= before;
                sixteen.leads &= before;
                sixteen.trails &= before;
            }
            if (!wholeCharacters(sixteen)) return heldOneByOne(utf8, at);
            const std::uint32_t others = sixteen.leads & ~sixteen.commonLeads;
            if (others != 0 && !heldLeading(utf8, from, others)) return false;
        }
        if (last) return true;
        at = from + passed;
    }
#else
    return heldOneByOne(utf8, 0);
#endif
}

} // namespace support
