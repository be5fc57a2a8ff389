#include "ui/screens/screens.h"

namespace ui::screens {

// A bill paid in several ways or shares (AA): the payments taken so far and the next one.
WindowDef paymentsDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "PaymentsDialog";
    def.rect = {0, 0, 300, 170};
    def.backgroundColor = Color::rgb(0xECECEC);
    def.add(GroupBox, "分组框1", "", {1, -3, 298, 172});
    def.add(Button, "按钮_关闭", "分组框1", {160, 130, 80, 28}).withCaption("关闭");
    return def;
}

} // namespace ui::screens
