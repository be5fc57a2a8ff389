#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// The SHA-256 digest of the bytes, by the system's own cryptography (OpenSSL's libcrypto, or
// Windows' CNG), never by hand; nothing when the system could not compute it.
std::optional<std::array<unsigned char, 32>> sha256Digest(std::string_view bytes);

// The same as 64 lowercase hexadecimal digits; empty when it could not be computed.
std::string sha256Hex(std::string_view bytes);

} // namespace support
