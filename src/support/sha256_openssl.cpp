#include "support/sha256.h"

#include <memory>
#include <openssl/evp.h>

namespace support {
namespace {

// The digest's method, fetched once: fetching it on every digest, as EVP_Digest does, costs more
// than the digest of a short text.
const EVP_MD* sha256Method() {
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> method(
        EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
    return method.get();
}

} // namespace

std::optional<std::array<unsigned char, 32>> sha256Digest(std::string_view bytes) {
    // One context a thread, kept for the next digest: a chain of a million entries is checked
    // without a million allocations.
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    const EVP_MD* method = sha256Method();
    if (!context || !method || EVP_DigestInit_ex2(context.get(), method, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
        return std::nullopt;
    return digest;
}

} // namespace support
