#include "app/skins.h"

#include "app/action.h"
#include "store/schema.h"

namespace app {

namespace users = store::schema::users;

void applyAndStoreSkin(App& app) {
    const int skin = app.mainWindow.comboBox("组合框_皮肤").selection();
    if (skin >= 0 && skin <= 4) app.desktop().applySkin(skin);

    // Stored whether or not a look was applied; a missing user stores nothing, and a skin already
    // stored is not written again.
    Action action(app, app.mainWindow);
    store::Cursor& table = action.table(users::kTable);
    bool stored = true;
    if (table.IsOpen() &&
        table.FindFirst({{users::kName, app.mainWindow.label("标签_用户").caption()}}) &&
        table.ReadInt(users::kSkin) != skin) {
        stored = table.BeginEdit() && table.Write(users::kSkin, skin) && table.Commit();
    }
    if (!stored || action.failed()) action.reportFailure("皮肤保存失败，请检查！");
}

} // namespace app
