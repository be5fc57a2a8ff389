// The digest the trail of changes will chain with: the system's SHA-256, checked against the
// standard's own examples.
#include "support/sha256.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Sha256, TheStandardsExamplesAndChineseTextDigestAsPublished) {
    EXPECT_EQ(support::sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(support::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(support::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million 'a': a digest over many blocks.
    EXPECT_EQ(support::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Bytes as they are, a NUL among them: nothing stops at the first.
    EXPECT_NE(support::sha256Hex(std::string("a\0b", 3)), support::sha256Hex("a"));
    EXPECT_EQ(support::sha256Hex("并台").size(), 64u);
    EXPECT_NE(support::sha256Hex("并台"), support::sha256Hex("拆单"));
}

} // namespace
