/*
 * Stamps a trail entry with the logged-in user and, lacking a moment, now, then appends it once
 * the action's data opens.
 */
#include "app/trail_record.h"

#include "app/action.h"
#include "app/app.h"
#include "support/date_time.h"

namespace app {

std::optional<std::int64_t> recordOnTrail(Action& write, trail::Entry entry) {
    App& app = write.app();
    if (!write.openData()) return std::nullopt;
    if (entry.moment.empty()) entry.moment = support::sortableMoment(app.desktop().clock().now());
    entry.who = app.currentUser.name;
    return trail::append(app.database, entry);
}

} // namespace app
