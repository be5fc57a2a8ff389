#include "ui/screens/screens.h"

namespace ui::screens {

// 并台: another open order joins the current order. Wider than 换台: a table holding two open
// orders is offered with an order number beside its name.
WindowDef mergeTablesDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "MergeTablesDialog";
    def.rect = {0, 0, 360, 170};
    def.backgroundColor = Color::rgb(0xECECEC);

    def.add(GroupBox, "分组框1", "", {1, -3, 358, 172});
    def.add(TransLabel, "透明标签1", "分组框1", {24, 20, 120, 24})
        .withCaption("并台")
        .withFont(16, true);
    def.add(TransLabel, "透明标签2", "分组框1", {24, 56, 80, 24}).withCaption("当前台号：");
    def.add(Label, "标签_台号", "分组框1", {110, 55, 220, 24});
    def.add(TransLabel, "透明标签3", "分组框1", {24, 92, 80, 24}).withCaption("并入台号：");
    def.add(ComboBox, "组合框_并入台号", "分组框1", {110, 92, 220, 22})
        .withComboType(ComboType::DropDownList);
    def.add(Button, "按钮_确定", "分组框1", {94, 130, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {190, 130, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
