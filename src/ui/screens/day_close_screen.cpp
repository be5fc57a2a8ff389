#include "ui/screens/screens.h"

#include <string>

namespace ui::screens {
namespace {

constexpr int kFont = 16;
constexpr int kListFont = 16;
constexpr int kPageFont = 15;

} // namespace

WindowDef dayCloseScreen() {
    using enum ControlKind;
    using enum Alignment;

    WindowDef def;
    def.name = "DayCloseScreen";
    def.rect = {0, 0, 1024, 630};

    const std::string frame = "分组框1";
    def.add(GroupBox, frame, "", {4, -1, 1016, 627});

    // The page: since the last close, or a past close chosen on the right; tall enough for every
    // row of a stored close.
    def.add(TransLabel, "标签_页面", frame, {14, 12, 300, 24})
        .withCaption("本次日结")
        .withFont(kFont, true);
    def.add(ListView, "超级列表框_本次", frame, {10, 36, 480, 588})
        .withColumns({{"项目", 190, Left}, {"数值", 230, Right}, {"单位", 36, Left}})
        .asReportList()
        .withFont(kPageFont);

    // The closes, the newest first, a page at a time.
    def.add(TransLabel, "透明标签6", frame, {510, 12, 200, 24})
        .withCaption("历次日结")
        .withFont(kFont, true);
    def.add(ListView, "超级列表框_日结", frame, {506, 40, 500, 392})
        .withColumns({{"Z号", 50, Left},
                      {"日结时间", 160, Left},
                      {"单数", 60, Right},
                      {"应收合计", 90, Right},
                      {"差额", 60, Right},
                      {"操作员", 70, Center}})
        .asReportList()
        .withFont(kListFont);
    def.add(Button, "按钮_查看", frame, {506, 442, 90, 30}).withCaption("查看").withFont(kFont);
    def.add(Button, "按钮_导出", frame, {606, 442, 90, 30}).withCaption("导出").withFont(kFont);
    def.add(Button, "按钮_打印", frame, {706, 442, 90, 30}).withCaption("打印").withFont(kFont);
    def.add(Button, "按钮_更早", frame, {886, 442, 120, 30})
        .withCaption("更早的日结")
        .withFont(kFont);

    // The drawer as counted, and the close.
    def.add(TransLabel, "透明标签1", frame, {510, 494, 96, 24})
        .withCaption("实点现金：")
        .withFont(kFont);
    def.add(EditBox, "编辑框_实点现金", frame, {608, 492, 100, 26})
        .withInputMode(InputMode::WholeNumber)
        .withFont(kFont);
    def.add(TransLabel, "透明标签2", frame, {714, 494, 24, 24}).withCaption("元").withFont(kFont);
    def.add(TransLabel, "透明标签3", frame, {758, 494, 56, 24})
        .withCaption("差额：")
        .withFont(kFont);
    def.add(Label, "标签_差额", frame, {814, 494, 100, 24}).withFont(kFont);
    def.add(TransLabel, "透明标签4", frame, {510, 534, 96, 24})
        .withCaption("留备用金：")
        .withFont(kFont);
    def.add(EditBox, "编辑框_备用金", frame, {608, 532, 100, 26})
        .withInputMode(InputMode::WholeNumber)
        .withFont(kFont);
    def.add(TransLabel, "透明标签5", frame, {714, 534, 24, 24}).withCaption("元").withFont(kFont);
    def.add(Button, "按钮_刷新", frame, {758, 530, 90, 30}).withCaption("刷新").withFont(kFont);
    def.add(Button, "按钮_确认日结", frame, {858, 530, 128, 30})
        .withCaption("确认日结")
        .withFont(kFont);
    def.add(TransLabel, "透明标签7", frame, {506, 580, 500, 24})
        .withCaption("确认日结后，本次页面存为下一个Z号，并立即备份数据。")
        .withTextColor(Color::rgb(0xFF0000));
    // The trail of changes since the last close, under everything else: whole in the page's
    // colour, broken in red; the page beside is counted either way.
    def.add(TransLabel, "标签_轨迹", frame, {506, 602, 500, 20});
    def.add(TransLabel, "标签_轨迹改动", frame, {506, 602, 500, 20})
        .withTextColor(Color::rgb(0xFF0000))
        .withFont(12, true)
        .hidden();
    return def;
}

} // namespace ui::screens
