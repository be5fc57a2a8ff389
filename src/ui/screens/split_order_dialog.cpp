#include "ui/screens/screens.h"

namespace ui::screens {

// 拆单: chosen lines, or part of a line's quantity, go to a new order.
WindowDef splitOrderDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "SplitOrderDialog";
    def.rect = {0, 0, 300, 170};
    def.backgroundColor = Color::rgb(0xECECEC);
    def.add(GroupBox, "分组框1", "", {1, -3, 298, 172});
    def.add(Button, "按钮_确定", "分组框1", {64, 130, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {160, 130, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
