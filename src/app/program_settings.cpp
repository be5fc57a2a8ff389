#include "app/program_settings.h"

#include "app/action.h"
#include "store/schema.h"

namespace app {
namespace {

namespace settings = store::schema::programSettings;

bool storeOne(store::Cursor& table, const std::string& name, const std::string& value) {
    // An empty value is stored as none: the cursor writes an empty text as NULL.
    if (table.FindFirst({{settings::kName, name}}))
        return table.BeginEdit() && store::writeTextOrNothing(table, settings::kValue, value) &&
               table.Commit();
    return table.BeginAdd() && table.Write(settings::kName, name) &&
           store::writeTextOrNothing(table, settings::kValue, value) && table.Commit();
}

} // namespace

std::optional<std::string> readSetting(Action& action, const std::string& name) {
    store::Cursor& table = action.table(settings::kTable);
    std::optional<std::string> value;
    if (table.IsOpen() && table.FindFirst({{settings::kName, name}}))
        value = table.ReadText(settings::kValue);
    return action.failed() ? std::nullopt : value;
}

std::optional<std::string> readSetting(App& app, const std::string& name) {
    // The work tells nothing: the window it names owns no message.
    Action action(app, app.mainWindow);
    return readSetting(action, name);
}

bool storeSettings(Action& action, const SettingValues& values) {
    // A write of its own inside the caller's work: a caller that tells the outcome does so with
    // no transaction held.
    Action write(action.app(), action.screen());
    store::Cursor& table = write.table(settings::kTable);
    bool stored = table.IsOpen() && write.beginWrite();
    for (const auto& [name, value] : values)
        stored = stored && storeOne(table, name, value);
    return stored && write.commit();
}

bool storeSettings(App& app, const SettingValues& values) {
    Action action(app, app.mainWindow);
    return storeSettings(action, values);
}

} // namespace app
