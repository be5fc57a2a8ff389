/*
 * Builds the 300-by-170 换台 dialog: the current table shown as a label, a drop-down list of tables
 * to move to, and 确定 and 取消.
 */
#include "ui/screens/screens.h"

namespace ui::screens {

// 换台: the current order's table, and the free table it moves to.
WindowDef moveTableDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "MoveTableDialog";
    def.rect = {0, 0, 300, 170};
    def.backgroundColor = Color::rgb(0xECECEC);

    def.add(GroupBox, "分组框1", "", {1, -3, 298, 172});
    def.add(TransLabel, "透明标签1", "分组框1", {24, 20, 120, 24})
        .withCaption("换台")
        .withFont(16, true);
    def.add(TransLabel, "透明标签2", "分组框1", {24, 56, 80, 24}).withCaption("当前台号：");
    def.add(Label, "标签_原台号", "分组框1", {110, 55, 150, 24});
    def.add(TransLabel, "透明标签3", "分组框1", {24, 92, 80, 24}).withCaption("换到台号：");
    def.add(ComboBox, "组合框_新台号", "分组框1", {110, 92, 150, 22})
        .withComboType(ComboType::DropDownList);
    // The two 80-pixel buttons span x 64 to 240, leaving about equal margins in the 300-pixel
    // dialog.
    def.add(Button, "按钮_确定", "分组框1", {64, 130, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {160, 130, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
