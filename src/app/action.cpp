/*
 * Scopes one handler's database work. The constructor counts the action on App and notes whether
 * it is the outermost one. The destructor rolls back a transaction this action began, drops its
 * cursors, and closes the data only for the outermost action.
 */
#include "app/action.h"

#include "app/app.h"

namespace app {

Action::Action(App& app, ui::Window& screen)
    : app_(app), screen_(screen), watch_(app.database.Faults()),
      outermost_(app.actionsUnderWay_ == 0) {
    ++app.actionsUnderWay_;
}

Action::~Action() {
    store::Database& database = app_.database;
    if (beganTransaction_ && database.InTransaction()) database.RollbackTransaction();
    // Cursors go before the data is closed.
    cursors_.clear();
    --app_.actionsUnderWay_;
    if (outermost_) database.Close();
}

bool Action::openData() {
    // Data that is already open counts as success; only a failed open marks the action failed.
    if (app_.database.IsOpen() || app_.openData(app_.database)) return true;
    failed_ = true;
    return false;
}

store::Cursor& Action::table(const char* name) {
    auto found = cursors_.find(std::string_view(name));
    if (found == cursors_.end())
        found = cursors_.emplace(name, std::make_unique<store::Cursor>()).first;
    store::Cursor& cursor = *found->second;
    if (cursor.IsOpen()) return cursor;
    // The data was closed under the work (a screen it opened ended its own work): it is opened
    // again, unless a transaction holds it.
    if (!openData() || !cursor.Open(name, app_.database)) failed_ = true;
    return cursor;
}

bool Action::beginWrite() {
    if (!openData() || !app_.database.BeginWriteTransaction()) return false;
    // Set only once the engine has begun the transaction, so a failed begin leaves nothing to roll
    // back.
    beganTransaction_ = true;
    return true;
}

bool Action::commit() {
    return app_.database.CommitTransaction();
}

void Action::reportFailure(std::string_view text, int flags) {
    if (reported_) return;
    reported_ = true;
    app_.reportFailure(screen_, text, flags);
}

bool Action::reportIfFailed(std::string_view text, int flags) {
    if (!failed()) return false;
    reportFailure(text, flags);
    return true;
}

} // namespace app
