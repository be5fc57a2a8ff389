#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace support {

// SipHash-2-4: a 64-bit digest keyed by 128 secret bits. Without the key nobody can choose two
// texts that digest alike, so digests under a key drawn afresh can stand for the texts in a check.
using SipKey = std::array<std::uint64_t, 2>;

std::uint64_t sipHash(const SipKey& key, std::string_view bytes);

// A key drawn from the system's source of randomness.
SipKey randomSipKey();

} // namespace support
