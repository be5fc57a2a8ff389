#pragma once

#include "store/cursor.h"
#include "store/fault_log.h"
#include "ui/desktop.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Window;
}

namespace app {

class App;

// One handler's database work. It watches for the engine's faults from its start, opens the
// cursors the work asks for (the data too, never creating the file), holds the work's write
// transaction, and on every way out (a return, a refusal, a failure, an exception) rolls back
// what was not committed and closes its cursors. The handler tells a failure once, through it.
//
// Work that calls other work (a screen refilled after a change) may make an action inside an
// action: the inner one shares the data and the transaction and leaves both to the outer one.
// The outermost action closes the data at its end, the connection kept for the next; so nothing
// stays open between two handlers, and no handler finds a cursor another left positioned.
class Action {
public:
    // `screen` owns the warnings this work tells.
    Action(App& app, ui::Window& screen);
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    ~Action();

    // The cursor on the table, opened when it is not: the same one for the same table throughout
    // the action. One that cannot be opened is a closed cursor, and the work has failed.
    store::Cursor& table(const char* name);
    // The data open, for reads that need no cursor (queries); false when it could not be opened.
    bool openData();

    // Takes the write lock for work that reads and then writes (see Database). Commit ends it;
    // anything else rolls it back at the action's end.
    bool beginWrite();
    bool commit();

    // Whether anything failed since the action began: a step the engine refused or a table that
    // could not be opened.
    bool failed() const { return failed_ || watch_.failed(); }
    // Tells that the work failed, with this warning (or the damage, or the server out of reach,
    // as App::reportFailure tells them). Only the first call of an action tells anything.
    void reportFailure(std::string_view text, int flags = ui::kWarningBox);
    // The same when anything failed; true when it did.
    bool reportIfFailed(std::string_view text, int flags = ui::kWarningBox);

    App& app() const { return app_; }
    ui::Window& screen() const { return screen_; }

private:
    App& app_;
    ui::Window& screen_;
    store::FaultWatch watch_;
    std::map<std::string, std::unique_ptr<store::Cursor>, std::less<>> cursors_;
    bool outermost_;
    bool beganTransaction_ = false;
    bool failed_ = false;
    bool reported_ = false;
};

} // namespace app
