/*
 * Reads the day-start hour from its stored "HH:00" text and maps a moment to the business date it
 * counts for.
 */
#include "app/business_day.h"

#include "app/program_settings.h"

#include <cstdio>

namespace app {

int dayStartOf(const std::optional<std::string>& text) {
    // Only two digits followed by ":00" are read; "5:00" or "05:30" gives the default.
    if (!text || text->size() != 5 || text->substr(2) != ":00") return kDefaultDayStart;
    const char tens = (*text)[0];
    const char ones = (*text)[1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return kDefaultDayStart;
    const int hour = (tens - '0') * 10 + (ones - '0');
    return hour < 24 ? hour : kDefaultDayStart;
}

std::string dayStartText(int hour) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:00", hour);
    return text;
}

int dayStartHour(App& app) {
    return dayStartOf(readSetting(app, kDayStartSetting));
}

std::string businessDate(const support::CalendarTime& moment, int startHour) {
    if (!support::isValidCalendarTime(moment)) return {};
    // Moves back by the start hour as a fraction of a day: with 5, 03:00 on the 2nd becomes 22:00
    // on the 1st, so the date kept is the 1st.
    const auto day = support::toCalendarTime(support::toDateTime(moment) - startHour / 24.0);
    return day ? support::sortableMoment(*day).substr(0, 10) : std::string();
}

} // namespace app
