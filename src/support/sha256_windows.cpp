/*
 * Computes SHA-256 through CNG by opening the algorithm provider, creating a hash object, feeding
 * it the bytes and finishing into a 32-byte array.
 */
#include "support/sha256.h"

// bcrypt.h needs the types windows.h defines first.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

namespace support {

std::optional<std::array<unsigned char, 32>> sha256Digest(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // Each step runs only when every earlier one succeeded, a non-negative status counting as
    // success; whatever handles were made are freed below either way.
    bool done = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0;
    done = done && BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
    done = done && BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                  static_cast<ULONG>(bytes.size()), 0) >= 0;
    done = done && BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) >= 0;
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!done) return std::nullopt;
    return digest;
}

} // namespace support
