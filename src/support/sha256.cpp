/*
 * Spells the digest as lowercase hexadecimal, each byte as two digits, high half first; a failed
 * digest gives the empty text.
 */
#include "support/sha256.h"

namespace support {

std::string sha256Hex(std::string_view bytes) {
    const auto digest = sha256Digest(bytes);
    if (!digest) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : *digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

} // namespace support
