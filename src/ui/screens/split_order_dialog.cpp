/*
 * Builds the 拆单 dialog's definition as plain data: a fixed 460×400 window with one group box
 * holding a bold title, the current table, a four-column report list of the order's lines, a
 * whole-number box for the count to split out with a 全部 button beside it, a drop-down of target
 * tables, and the 确定 and 取消 buttons.
 */
#include "ui/screens/screens.h"

namespace ui::screens {

// 拆单: the current order's lines, how many of each go to the new order, and where it sits.
WindowDef splitOrderDialog() {
    using enum ControlKind;
    using enum Alignment;

    WindowDef def;
    def.name = "SplitOrderDialog";
    def.rect = {0, 0, 460, 400};
    def.backgroundColor = Color::rgb(0xECECEC);

    // Every control below is added with 分组框1 as its container; the box runs from y −3 to 399,
    // three pixels above the window's top.
    def.add(GroupBox, "分组框1", "", {1, -3, 458, 402});
    def.add(TransLabel, "透明标签1", "分组框1", {24, 16, 120, 24})
        .withCaption("拆单")
        .withFont(16, true);
    def.add(TransLabel, "透明标签2", "分组框1", {24, 52, 80, 24}).withCaption("当前台号：");
    def.add(Label, "标签_原台号", "分组框1", {110, 51, 150, 24});
    def.add(ListView, "超级列表框_拆单", "分组框1", {24, 84, 412, 196})
        .withColumns({{"菜品名称", 170, Center},
                      {"单价", 70, Right},
                      {"数量", 70, Right},
                      {"拆出数量", 80, Right}})
        .asReportList();
    def.add(TransLabel, "透明标签3", "分组框1", {24, 294, 80, 24}).withCaption("拆出数量：");
    // The split count is entered here as a whole number of at most 10 characters, on the same row
    // as 全部.
    def.add(EditBox, "编辑框_拆出数量", "分组框1", {110, 293, 100, 22})
        .withInputMode(InputMode::WholeNumber)
        .withMaxLength(10);
    def.add(Button, "按钮_全部", "分组框1", {222, 291, 60, 26}).withCaption("全部");
    def.add(TransLabel, "透明标签4", "分组框1", {24, 328, 80, 24}).withCaption("拆到台号：");
    // DropDownList, unlike an editable combo, limits the target table to the listed items.
    def.add(ComboBox, "组合框_新台号", "分组框1", {110, 327, 150, 22})
        .withComboType(ComboType::DropDownList);
    def.add(Button, "按钮_确定", "分组框1", {144, 360, 80, 28}).withCaption("确定");
    def.add(Button, "按钮_取消", "分组框1", {240, 360, 80, 28}).withCaption("取消");
    return def;
}

} // namespace ui::screens
