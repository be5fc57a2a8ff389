#include "ui/screens/screens.h"

namespace ui::screens {

// A line's discount, amount off or gift (单品优惠), or the bill's discount, amount off or 抹零
// (整单优惠): how, how much, why, and what the bill comes to.
WindowDef adjustmentDialog() {
    using enum ControlKind;

    WindowDef def;
    def.name = "AdjustmentDialog";
    def.rect = {0, 0, 360, 290};
    def.backgroundColor = Color::rgb(0xECECEC);

    def.add(GroupBox, "分组框1", "", {1, -3, 358, 292});
    def.add(TransLabel, "透明标签_标题", "分组框1", {24, 16, 200, 26}).withFont(16, true);
    def.add(TransLabel, "透明标签1", "分组框1", {24, 54, 60, 22}).withCaption("对象：");
    def.add(Label, "标签_对象", "分组框1", {84, 54, 256, 22});
    def.add(TransLabel, "透明标签2", "分组框1", {24, 88, 60, 22}).withCaption("方式：");
    def.add(ComboBox, "组合框_方式", "分组框1", {84, 88, 120, 22})
        .withComboType(ComboType::DropDownList);
    def.add(TransLabel, "透明标签3", "分组框1", {24, 122, 60, 22}).withCaption("数值：");
    def.add(EditBox, "编辑框_数值", "分组框1", {84, 122, 70, 22})
        .withInputMode(InputMode::WholeNumber);
    def.add(TransLabel, "标签_单位", "分组框1", {160, 122, 180, 22});
    def.add(TransLabel, "透明标签4", "分组框1", {24, 156, 60, 22}).withCaption("原因：");
    def.add(ComboBox, "组合框_原因", "分组框1", {84, 156, 256, 22})
        .withComboType(ComboType::Editable);
    def.add(Label, "标签_结果", "分组框1", {24, 192, 316, 22}).withTextColor(Color::rgb(0xFF0000));
    def.add(Button, "按钮_确定", "分组框1", {84, 240, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {196, 240, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
