#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trail {

// The totals of many orders, looked up by number. The program numbers its orders with fourteen
// digits: those are kept as numbers in a sorted list, which half a million orders fill and sort
// several times faster than a table of texts; any other number is kept as its text.
class OrderTotals {
public:
    void add(std::string_view number, std::int64_t total);
    // Once every total is added, before the first lookup.
    void sort();
    std::optional<std::int64_t> find(std::string_view number) const;

private:
    std::vector<std::pair<std::uint64_t, std::int64_t>> numbered_;
    std::unordered_map<std::string, std::int64_t> others_;
};

} // namespace trail
