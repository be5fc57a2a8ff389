#include "ui/screens/screens.h"

namespace ui::screens {

// 退菜: a dish the kitchen has had is taken back, with a reason picked from the restaurant's list
// or typed.
WindowDef returnDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "ReturnDialog";
    def.rect = {0, 0, 320, 206};
    def.backgroundColor = Color::rgb(0xECECEC);

    def.add(GroupBox, "分组框1", "", {1, -3, 318, 208});
    def.add(TransLabel, "透明标签1", "分组框1", {24, 20, 120, 24})
        .withCaption("退菜")
        .withFont(16, true);
    def.add(TransLabel, "透明标签2", "分组框1", {24, 56, 80, 24}).withCaption("菜品：");
    def.add(Label, "标签_菜品", "分组框1", {110, 55, 180, 24});
    def.add(TransLabel, "透明标签3", "分组框1", {24, 88, 80, 24}).withCaption("退菜数量：");
    def.add(Label, "标签_数量", "分组框1", {110, 87, 180, 24});
    def.add(TransLabel, "透明标签4", "分组框1", {24, 122, 80, 24}).withCaption("退菜原因：");
    def.add(ComboBox, "组合框_原因", "分组框1", {110, 122, 180, 22})
        .withComboType(ComboType::Editable);
    def.add(Button, "按钮_确定", "分组框1", {74, 164, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {170, 164, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
