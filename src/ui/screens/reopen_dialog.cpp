#include "ui/screens/screens.h"

namespace ui::screens {

// 反结账: the settled order chosen on the records screen, and why it is reopened.
WindowDef reopenDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "ReopenDialog";
    def.rect = {0, 0, 340, 236};
    def.backgroundColor = Color::rgb(0xECECEC);

    def.add(GroupBox, "分组框1", "", {1, -3, 338, 238});
    def.add(TransLabel, "透明标签1", "分组框1", {24, 16, 120, 24})
        .withCaption("反结账")
        .withFont(16, true);
    def.add(TransLabel, "透明标签2", "分组框1", {24, 52, 80, 24}).withCaption("单号：");
    def.add(Label, "标签_单号", "分组框1", {110, 51, 200, 24});
    def.add(TransLabel, "透明标签3", "分组框1", {24, 84, 80, 24}).withCaption("台号：");
    def.add(Label, "标签_台号", "分组框1", {110, 83, 200, 24});
    def.add(TransLabel, "透明标签4", "分组框1", {24, 116, 80, 24}).withCaption("金额：");
    def.add(Label, "标签_金额", "分组框1", {110, 115, 200, 24});
    def.add(TransLabel, "透明标签5", "分组框1", {24, 150, 80, 24}).withCaption("原因：");
    // The restaurant's reasons to pick from, or one typed.
    def.add(ComboBox, "组合框_原因", "分组框1", {110, 149, 200, 22})
        .withComboType(ComboType::Editable)
        .withMaxLength(50);
    def.add(Button, "按钮_确定", "分组框1", {84, 190, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {180, 190, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
