/*
 * Computes SipHash-2-4 over a byte text: the key is mixed into four state words, each whole
 * eight-byte word is absorbed, a last word carries the tail and the length, and four more rounds
 * finish it.
 */
#include "support/sip_hash.h"

#include <bit>
#include <cstring>
#include <random>

namespace support {
namespace {

struct State {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    // Two rounds per word make the 2 of SipHash-2-4; the word is xored into v3 before them and
    // into v0 after.
    void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
};

// The bytes as a little-endian word, whatever the machine's order.
std::uint64_t littleEndianWord(const unsigned char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes, count);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            word |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return word;
}

} // namespace

std::uint64_t sipHash(const SipKey& key, std::string_view text) {
    State state{key[0] ^ 0x736f6d6570736575ULL, key[1] ^ 0x646f72616e646f6dULL,
                key[0] ^ 0x6c7967656e657261ULL, key[1] ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t whole = text.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8)
        state.absorb(littleEndianWord(bytes + at, 8));
    // The length's low byte fills the top byte of the last word and the zero to seven left-over
    // bytes the low ones: an 11-byte text absorbs one whole word, then 11 << 56 with bytes 8 to
    // 10.
    std::uint64_t last = std::uint64_t{text.size() & 0xff} << 56;
    last |= littleEndianWord(bytes + whole, text.size() - whole);
    state.absorb(last);
    // Xoring 0xff into v2 begins the finish, and the four rounds are the 4 of SipHash-2-4.
    state.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

SipKey randomSipKey() {
    std::random_device source;
    const auto word = [&source] {
        // The first draw shifted up by 32 bits and xored with the second makes one 64-bit word.
        return (std::uint64_t{source()} << 32) ^ std::uint64_t{source()};
    };
    return {word(), word()};
}

} // namespace support
