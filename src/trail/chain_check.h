#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace store {
class Database;
}

namespace trail {

// Where the trail first shows a change made behind the program's back.
struct Break {
    std::int64_t sequence =
        0;            // the first entry found changed or missing; 0 for a row no entry covers
    std::string what; // what was found, for the staff
};

struct ChainCheck {
    bool read = false;           // false when the trail or the rows could not be read
    std::int64_t entries = 0;    // how many entries were checked
    std::optional<Break> broken; // nothing while the chain is whole
};

// Checks the entries from `from` on: each follows the one before without a gap, carries its hash
// and the previous one's; and each settlement, payment and adjustment they cover still reads as
// its entry says, with none of them missing and none written after the trail began without one.
// A read of its own, fit for a thread off the screen with a connection of its own. Given a way to
// open more connections on the same data, a check of at least `severalReadersFrom` entries reads
// on five at once: the chain in two halves, the rows in two parts and the orders' totals.
inline constexpr std::int64_t kSeveralReadersFrom = 65536;
ChainCheck checkChain(store::Database& database, std::int64_t from = 1,
                      const std::function<bool(store::Database&)>& openAnother = {},
                      std::int64_t severalReadersFrom = kSeveralReadersFrom);

// The check in the staff's words: whole, with how many entries, or where it breaks.
std::string chainCheckText(const ChainCheck& check);

} // namespace trail
