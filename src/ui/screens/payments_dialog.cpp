/*
 * Builds the 520-by-440 dialog for paying one bill in parts: a header of table, amount due, amount
 * paid and amount unpaid, the list of payments taken, a row to take the next payment by method and
 * amount, a row to split by head count, and a bottom row with delete, change due and close. Every
 * control hangs off the single group box named in box.
 */
#include "ui/screens/screens.h"

#include <string>
#include <vector>

namespace ui::screens {
namespace {

constexpr Color kWhite = Color::rgb(0xFFFFFF);
constexpr Color kRed = Color::rgb(0xFF0000);
constexpr int kFont = 15;

// Returns "2" through "20", nineteen entries; unlike the order screen's guest list it starts at 2,
// since a split needs at least two shares.
std::vector<std::string> shareCounts() {
    std::vector<std::string> counts;
    for (int guests = 2; guests <= 20; ++guests)
        counts.push_back(std::to_string(guests));
    return counts;
}

} // namespace

// A bill paid in several ways or shares (AA): the payments taken so far and the next one. The
// bill is settled by the payment that covers it.
WindowDef paymentsDialog() {
    using enum ControlKind;
    using enum Alignment;

    WindowDef def;
    def.name = "PaymentsDialog";
    def.rect = {0, 0, 520, 440};
    def.backgroundColor = Color::rgb(0xECECEC);

    const std::string box = "分组框1";
    def.add(GroupBox, box, "", {1, -3, 518, 442});
    def.add(TransLabel, "透明标签1", box, {20, 14, 240, 26})
        .withCaption("多种付款 / AA")
        .withFont(17, true);

    def.add(TransLabel, "透明标签2", box, {20, 50, 50, 24}).withCaption("台号：").withFont(kFont);
    // The table number stands out white on red, matching the unpaid amount's red text below it.
    def.add(Label, "标签_台号", box, {70, 49, 120, 24})
        .withFont(kFont, true)
        .withTextColor(kWhite)
        .withBackground(kRed);
    def.add(TransLabel, "透明标签3", box, {220, 50, 80, 24})
        .withCaption("应收金额：")
        .withFont(kFont);
    def.add(Label, "标签_应收", box, {300, 49, 80, 24}).withFont(kFont, true);
    def.add(TransLabel, "透明标签4", box, {20, 80, 50, 24}).withCaption("已付：").withFont(kFont);
    def.add(Label, "标签_已付", box, {70, 79, 120, 24}).withFont(kFont, true);
    def.add(TransLabel, "透明标签5", box, {220, 80, 80, 24})
        .withCaption("未付金额：")
        .withFont(kFont);
    def.add(Label, "标签_未付", box, {300, 79, 80, 24}).withFont(kFont, true).withTextColor(kRed);

    // The five columns total 476 of the list's 480 pixels.
    def.add(ListView, "超级列表框_付款", box, {20, 112, 480, 156})
        .withColumns({{"序号", 44, Left},
                      {"付款方式", 96, Center},
                      {"金额", 80, Right},
                      {"实收", 80, Right},
                      {"付款时间", 176, Center}})
        .asReportList()
        .withFont(kFont);

    def.add(TransLabel, "透明标签6", box, {20, 284, 80, 24})
        .withCaption("付款方式：")
        .withFont(kFont);
    def.add(ComboBox, "组合框_付款方式", box, {100, 282, 110, 24})
        .withComboType(ComboType::DropDownList)
        .withItems({"现金", "微信", "支付宝", "银行卡", "其他"}, 0)
        .withFont(kFont);
    def.add(TransLabel, "透明标签7", box, {226, 284, 50, 24}).withCaption("金额：").withFont(kFont);
    // The amount box takes whole numbers only, so payments are entered without fractions.
    def.add(EditBox, "编辑框_金额", box, {276, 282, 94, 24})
        .withInputMode(InputMode::WholeNumber)
        .withFont(kFont);
    def.add(Button, "按钮_收款", box, {390, 280, 110, 28}).withCaption("收款").withFont(kFont);

    def.add(TransLabel, "透明标签8", box, {20, 326, 80, 24})
        .withCaption("AA人数：")
        .withFont(kFont);
    def.add(ComboBox, "组合框_AA人数", box, {100, 324, 110, 24})
        .withComboType(ComboType::DropDownList)
        .withItems(shareCounts(), 0)
        .withFont(kFont);
    def.add(Button, "按钮_AA", box, {226, 322, 144, 28}).withCaption("AA分摊").withFont(kFont);
    // 标签_AA spans the dialog's full 480-pixel content width, left-aligned and with no caption.
    def.add(Label, "标签_AA", box, {20, 358, 480, 24}).withFont(kFont).withAlignment(Left);

    def.add(Button, "按钮_删除", box, {20, 396, 110, 28}).withCaption("删除付款").withFont(kFont);
    def.add(TransLabel, "透明标签9", box, {226, 398, 50, 24}).withCaption("找零：").withFont(kFont);
    // 找零 sits on the same row as 删除付款 and 关闭, between them at x 276 to 370.
    def.add(Label, "标签_找零", box, {276, 397, 94, 24}).withFont(kFont, true);
    def.add(Button, "按钮_关闭", box, {390, 396, 110, 28}).withCaption("关闭").withFont(kFont);
    return def;
}

} // namespace ui::screens
