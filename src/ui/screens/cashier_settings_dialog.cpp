/*
 * Describes the 收银设置 dialog as data: a 440 by 420 window whose group box is the parent, by the
 * name "分组框1", of every other control. The dialog holds a drop-down for the way of rounding off,
 * whole-number boxes for the rounding limit and the service charge, two multi-line boxes for
 * reasons, and save and cancel buttons. The returned WindowDef only places and labels these
 * controls.
 */
#include "ui/screens/screens.h"

namespace ui::screens {

// 收银设置: how the bill's last 元 are rounded off, the service charge, and the reasons offered
// for 退菜 and for discounts, one a line.
WindowDef cashierSettingsDialog() {
    using enum ControlKind;
    // Grey for the hint under the two reason boxes.
    constexpr Color kHint = Color::rgb(0x808080);

    WindowDef def;
    def.name = "CashierSettingsDialog";
    def.rect = {0, 0, 440, 420};
    def.backgroundColor = Color::rgb(0xECECEC);

    // Starts 3 pixels above the window's top edge and ends at 419, one pixel inside its bottom.
    def.add(GroupBox, "分组框1", "", {1, -3, 438, 422});
    def.add(TransLabel, "透明标签1", "分组框1", {24, 18, 120, 24})
        .withCaption("收银设置")
        .withFont(16, true);
    def.add(TransLabel, "透明标签2", "分组框1", {24, 58, 80, 24}).withCaption("抹零方式：");
    def.add(ComboBox, "组合框_抹零方式", "分组框1", {110, 58, 140, 22})
        .withComboType(ComboType::DropDownList);
    def.add(TransLabel, "透明标签3", "分组框1", {24, 92, 80, 24}).withCaption("抹零上限：");
    // At most six digits, so the limit reaches 999999 元.
    def.add(EditBox, "编辑框_抹零上限", "分组框1", {110, 91, 80, 24})
        .withInputMode(InputMode::WholeNumber)
        .withMaxLength(6);
    def.add(TransLabel, "透明标签4", "分组框1", {198, 92, 200, 24})
        .withCaption("元（手动抹零最多抹去）");
    def.add(TransLabel, "透明标签5", "分组框1", {24, 126, 80, 24}).withCaption("服务费：");
    // At most three digits, so the charge reaches 999%.
    def.add(EditBox, "编辑框_服务费", "分组框1", {110, 125, 80, 24})
        .withInputMode(InputMode::WholeNumber)
        .withMaxLength(3);
    def.add(TransLabel, "透明标签6", "分组框1", {198, 126, 200, 24})
        .withCaption("%（0 为不收服务费）");
    def.add(TransLabel, "透明标签7", "分组框1", {24, 164, 120, 24}).withCaption("退菜原因：");
    // Each reason box is 150 pixels tall and ends at 340, just above the hint at 346 that tells
    // the reasons go one a line.
    def.add(EditBox, "编辑框_退菜原因", "分组框1", {24, 190, 186, 150}).withMultiLine();
    def.add(TransLabel, "透明标签8", "分组框1", {228, 164, 120, 24}).withCaption("优惠原因：");
    def.add(EditBox, "编辑框_优惠原因", "分组框1", {228, 190, 186, 150}).withMultiLine();
    def.add(TransLabel, "透明标签9", "分组框1", {24, 346, 390, 20})
        .withCaption("每行一个原因，点菜和结账时可从中选择，也可另行输入。")
        .withTextColor(kHint);
    def.add(Button, "按钮_保存", "分组框1", {126, 376, 80, 28}).withCaption("保存");
    def.add(Button, "按钮_取消", "分组框1", {234, 376, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
