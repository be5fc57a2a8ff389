/*
 * Builds the kitchen-ticket window as a WindowDef: a title row with 关闭 above a rule, a filter row
 * for business day and printer with 刷新, the ticket list, and 重打 with a red note under it. Every
 * control after the group box names 分组框1 as its parent by string, so renaming that box means
 * renaming it in each add call.
 */
#include "ui/screens/screens.h"

namespace ui::screens {

// The business day's kitchen tickets, printer by printer, with their state: the ones a printer
// still owes in red, and 重打 for the chosen one.
WindowDef kitchenTicketsScreen() {
    using enum ControlKind;
    using enum Alignment;
    constexpr Color kLine = Color::rgb(0x808080);
    constexpr Color kRed = Color::rgb(0xFF0000);

    WindowDef def;
    def.name = "KitchenTicketsScreen";
    def.rect = {0, 0, 780, 550};

    def.add(GroupBox, "分组框1", "", {2, -2, 776, 525});
    def.add(TransLabel, "透明标签1", "分组框1", {16, 18, 120, 24})
        .withCaption("厨房单")
        .withFont(16, true);
    def.add(Button, "按钮_关闭", "分组框1", {656, 16, 95, 25}).withCaption("关闭");
    // A 745-by-1 shape box drawn in kLine serves as the rule under the title.
    def.add(ShapeBox, "外形框1", "分组框1", {15, 50, 745, 1}).withTextColor(kLine);

    def.add(TransLabel, "透明标签2", "分组框1", {16, 62, 60, 24}).withCaption("营业日：");
    def.add(Label, "标签_营业日", "分组框1", {76, 62, 110, 24});
    def.add(TransLabel, "透明标签3", "分组框1", {200, 62, 60, 24}).withCaption("打印机：");
    def.add(ComboBox, "组合框_打印机", "分组框1", {260, 60, 150, 22})
        .withComboType(ComboType::DropDownList);
    def.add(Label, "标签_待打印", "分组框1", {430, 62, 200, 24}).withTextColor(kRed);
    def.add(Button, "按钮_刷新", "分组框1", {656, 58, 95, 25}).withCaption("刷新");

    // The seven column widths add up to 726 pixels, inside the 746-pixel list.
    def.add(ListView, "超级列表框_厨房单", "分组框1", {14, 94, 746, 372})
        .withColumns({{"票号", 96, Right},
                      {"打印机", 90, Left},
                      {"时间", 70, Center},
                      {"台号", 70, Left},
                      {"类别", 70, Center},
                      {"菜品", 200, Left},
                      {"状态", 130, Left}})
        .asReportList();
    def.add(Button, "按钮_重打", "分组框1", {14, 476, 95, 30}).withCaption("重打");
    def.add(TransLabel, "透明标签4", "分组框1", {124, 482, 630, 24})
        .withCaption("红色为打印机尚未打出的厨房单：接好打印机后会自动补打，送厨时也会补打。");
    return def;
}

} // namespace ui::screens
