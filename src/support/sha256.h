#pragma once

#include <string>
#include <string_view>

namespace support {

// The SHA-256 digest of the bytes, as 64 lowercase hexadecimal digits; computed by the system's
// own cryptography (OpenSSL's libcrypto, or Windows' CNG), never by hand.
std::string sha256Hex(std::string_view bytes);

} // namespace support
