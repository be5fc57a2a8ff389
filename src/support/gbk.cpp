#include "support/gbk.h"

#include "support/utf8.h"

#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <vector>

// iconv is part of the C library on Linux and comes as libiconv elsewhere; one dependency-free
// path serves both the conversion and the "can GBK hold it" test, which is a conversion attempt.

namespace support {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (isValid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> convert(std::string_view in, std::size_t maxOutPerInByte) const {
        if (!isValid()) return std::nullopt;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * maxOutPerInByte, '\0');
        std::string input(in);
        char* inPtr = input.data();
        std::size_t inLeft = input.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    bool isValid() const {
        return handle_ != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
    }
    iconv_t handle_;
};

enum class HeldByGbk : std::uint8_t { Unknown, Yes, No };

const Converter& toGbk() {
    thread_local const Converter converter("GBK", "UTF-8");
    return converter;
}

const Converter& fromGbk() {
    thread_local const Converter converter("UTF-8", "GBK");
    return converter;
}

} // namespace

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    // A GBK character never takes more bytes than its UTF-8 form.
    return toGbk().convert(utf8, 1);
}

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    // The single byte 0x80 (the euro sign) grows to three bytes; nothing grows more.
    return fromGbk().convert(gbk, 3);
}

namespace {

std::vector<HeldByGbk>& knownCharacters() {
    thread_local std::vector<HeldByGbk> known(0x10000, HeldByGbk::Unknown);
    return known;
}

// Whether GBK holds the character `code` of the basic plane, `length` bytes at `offset`: each is
// asked of the converter once.
bool held(std::vector<HeldByGbk>& known, std::string_view utf8, std::size_t offset,
          std::size_t length, char32_t code) {
    HeldByGbk& answer = known[code];
    if (answer == HeldByGbk::Unknown)
        answer = utf8ToGbk(utf8.substr(offset, length)) ? HeldByGbk::Yes : HeldByGbk::No;
    return answer == HeldByGbk::Yes;
}

} // namespace

bool isGbkText(std::string_view utf8) {
    // GBK keeps no state from one character to the next, so a text converts exactly when each of
    // its characters does. Years of orders pass through here at every read, and what restaurants
    // store is ASCII, the common Chinese characters and a little punctuation: long runs of ASCII
    // go eight bytes at a time, the unified ideographs GBK holds whole (U+4E00 to U+9FA5, E4 B8 80
    // to E9 BE A5) are told by their bytes alone, and any other character is decoded and looked
    // up among those already asked.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::vector<HeldByGbk>* known = nullptr;
    std::size_t offset = 0;
    while (offset + 8 <= size) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes + offset, sizeof eight);
        if ((eight & 0x8080808080808080ULL) != 0) break;
        offset += 8;
    }
    while (offset < size) {
        const unsigned char lead = bytes[offset];
        if (lead < 0x80) {
            ++offset;
            continue;
        }
        if ((lead & 0xF0) == 0xE0 && offset + 2 < size) {
            const unsigned char second = bytes[offset + 1];
            const unsigned char third = bytes[offset + 2];
            if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return false;
            if (lead >= 0xE5 && lead <= 0xE8) {
                offset += 3;
                continue;
            }
            const auto code =
                static_cast<char32_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F));
            if (code >= 0x4E00 && code <= 0x9FA5) {
                offset += 3;
                continue;
            }
            if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return false;
            if (!known) known = &knownCharacters();
            if (!held(*known, utf8, offset, 3, code)) return false;
            offset += 3;
            continue;
        }
        const auto decoded = decodeUtf8(utf8, offset);
        if (!decoded || decoded->length > 3) return false;
        if (!known) known = &knownCharacters();
        if (!held(*known, utf8, offset, decoded->length, decoded->code)) return false;
        offset += decoded->length;
    }
    return true;
}

} // namespace support
