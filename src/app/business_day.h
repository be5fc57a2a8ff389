#pragma once

#include "app/app.h"
#include "support/date_time.h"

#include <optional>
#include <string>

namespace app {

// The business day starts at a whole hour of the morning, so that orders after midnight count
// for the evening before: the reports count by it, and the kitchen numbers its tickets by it.
// The setting holds the hour as "05:00"; anything else is the default.
inline constexpr char kDayStartSetting[] = "营业日开始";
inline constexpr int kDefaultDayStart = 5;

int dayStartOf(const std::optional<std::string>& text);
std::string dayStartText(int hour);

// The restaurant's day start as stored, the default when it cannot be read.
int dayStartHour(App& app);

// The business day a moment belongs to, as "2026-12-31".
std::string businessDate(const support::CalendarTime& moment, int startHour);

} // namespace app
