#include "trail/order_totals.h"

#include <algorithm>

namespace trail {
namespace {

// A number of up to seventeen digits as one integer, its length in the lowest bits so that "07"
// and "7" stay apart; nothing for any other text.
std::optional<std::uint64_t> digitsKey(std::string_view number) {
    if (number.empty() || number.size() > 17) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value << 5 | number.size();
}

} // namespace

void OrderTotals::add(std::string_view number, std::int64_t total) {
    if (const auto key = digitsKey(number))
        numbered_.emplace_back(*key, total);
    else
        others_.emplace(number, total);
}

void OrderTotals::sort() {
    // Orders are read in the order they were opened, their numbers mostly rising already.
    if (!std::is_sorted(numbered_.begin(), numbered_.end()))
        std::stable_sort(numbered_.begin(), numbered_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<std::int64_t> OrderTotals::find(std::string_view number) const {
    if (const auto key = digitsKey(number)) {
        const auto at =
            std::lower_bound(numbered_.begin(), numbered_.end(), *key,
                             [](const auto& entry, std::uint64_t k) { return entry.first < k; });
        if (at == numbered_.end() || at->first != *key) return std::nullopt;
        return at->second;
    }
    const auto at = others_.find(std::string(number));
    if (at == others_.end()) return std::nullopt;
    return at->second;
}

} // namespace trail
