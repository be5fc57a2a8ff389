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

// One character that is not ASCII nor a common ideograph, at `offset`: its length when GBK holds
// it, 0 when it does not or it is no character. Each character of the basic plane is asked of the
// converter once.
std::size_t heldCharacterLength(std::string_view utf8, std::size_t offset) {
    thread_local std::vector<HeldByGbk> knownCharacters(0x10000, HeldByGbk::Unknown);
    const auto decoded = decodeUtf8(utf8, offset);
    if (!decoded || decoded->length > 3) return 0;
    HeldByGbk& held = knownCharacters[decoded->code];
    if (held == HeldByGbk::Unknown)
        held = utf8ToGbk(utf8.substr(offset, decoded->length)) ? HeldByGbk::Yes : HeldByGbk::No;
    return held == HeldByGbk::Yes ? decoded->length : 0;
}

} // namespace

bool isGbkText(std::string_view utf8) {
    // GBK keeps no state from one character to the next, so a text converts exactly when each of
    // its characters does. Years of orders pass through here at every read, and what restaurants
    // store is ASCII and the common Chinese characters: runs of ASCII go eight bytes at a time,
    // and the unified ideographs GBK holds whole (U+4E00 to U+9FA5, E4 B8 80 to E9 BE A5) are told
    // by their bytes alone, without decoding them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t offset = 0;
    while (offset < size) {
        const unsigned char lead = bytes[offset];
        if (lead < 0x80) {
            ++offset;
            for (std::uint64_t eight = 0; offset + 8 <= size; offset += 8) {
                std::memcpy(&eight, bytes + offset, sizeof eight);
                if ((eight & 0x8080808080808080ULL) != 0) break;
            }
            continue;
        }
        if (lead >= 0xE4 && lead <= 0xE9 && offset + 2 < size) {
            const unsigned char second = bytes[offset + 1];
            const unsigned char third = bytes[offset + 2];
            const bool ideograph =
                (second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 &&
                (lead == 0xE4   ? second >= 0xB8
                 : lead == 0xE9 ? second < 0xBE || (second == 0xBE && third <= 0xA5)
                                : true);
            if (ideograph) {
                offset += 3;
                continue;
            }
        }
        const std::size_t length = heldCharacterLength(utf8, offset);
        if (length == 0) return false;
        offset += length;
    }
    return true;
}

} // namespace support
