/*
 * Checks the keyed hash against reference digests for empty, fifteen-byte and sixteen-byte
 * messages, that the digest follows the key, and that two drawn keys differ.
 */
#include "support/sip_hash.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The reference vectors: the key 00 01 … 0f, and messages of the bytes 00 01 … in turn.
TEST(SipHash, GivesTheReferenceDigestsAndDependsOnItsKey) {
    const support::SipKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    std::string message;
    EXPECT_EQ(support::sipHash(key, message), 0x726fdb47dd0e0e31ULL);
    // Bytes 00 through 0e make fifteen; adding 0f below then fills exactly two eight-byte words.
    for (char byte = 0; byte < 15; ++byte)
        message += byte;
    EXPECT_EQ(support::sipHash(key, message), 0xa129ca6149be45e5ULL);
    message += '\x0f';
    EXPECT_EQ(support::sipHash(key, message), 0x3f2acc7f57c29bdbULL);
    EXPECT_NE(support::sipHash({key[0] ^ 1, key[1]}, message), support::sipHash(key, message));
    EXPECT_NE(support::randomSipKey(), support::randomSipKey());
}

} // namespace
