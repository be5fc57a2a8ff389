#pragma once

#include "support/date_time.h"

#include <string>
#include <string_view>
#include <tuple>

namespace records {

// A calendar date as year, month and day: days compare as their tuples do.
using Day = std::tuple<int, int, int>;

// A calendar date, the time of day dropped; moments outside 1 January 100 to 31 December 9999
// count as the nearer end.
Day calendarDate(support::DateTime moment);

// The day an order was opened, from its stored time text: a text that cannot be read (or that
// read as empty) counts as 1 January 100.
Day openingDay(std::string_view timeText);

// An SQL condition on the orders' time (plain SQL, the same on every engine) that holds for every
// order whose opening day lies from `first` to `last`, and for few others: the rows it lets
// through still go through openingDay. Empty when it can leave nothing out, as when the range
// reaches 1 January 100, the day of every unreadable text.
std::string openingDayFilter(const Day& first, const Day& last);

} // namespace records
