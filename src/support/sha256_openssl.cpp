#include "support/sha256.h"

#include <openssl/evp.h>

namespace support {

std::optional<std::array<unsigned char, 32>> sha256Digest(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length != digest.size())
        return std::nullopt;
    return digest;
}

} // namespace support
