#include "dayclose/day_close_screen.h"

#include "app/action.h"
#include "app/permissions.h"
#include "app/work_screens.h"
#include "dayclose/day_figures.h"
#include "records/export.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dayclose {
namespace {

// The closes listed at a time: a decade of closes is not read to open the screen.
constexpr int kClosesAPage = 100;

// What the screen holds between its handlers: the page since the last close, and the closes
// listed, the newest first, row for row.
struct ScreenState {
    std::optional<DayFigures> current;
    std::vector<DayClose> closes;
};

ui::Window& screenOf(app::App& app) {
    return app.dayCloseScreen;
}

void warn(app::App& app, std::string_view text) {
    app.message(screenOf(app), text, ui::kWarningBox);
}

// "整单折扣（2笔）": a tally's name with its count, its amount then in a cell of its own.
std::string tallyItem(const trail::Tally& tally, std::string_view unit) {
    return tally.name + "（" + support::numberText(tally.count) + std::string(unit) + "）";
}

// Bills an earlier close counted and reopened since: taken back from this page, their cash paid
// back out of this drawer, hence just above the cash expected.
void addReopenedRows(ui::ListView::RowBurst& rows, const DayFigures& day) {
    if (day.reopenedBills == 0) return;
    const std::string count = "反结账更正（" + support::numberText(day.reopenedBills) + "单）";
    rows.add({count, support::numberText(-day.reopenedAmount), "元"});
    rows.add({"反结账退现金", support::numberText(-day.reopenedCash), "元"});
}

// What was given off the page's bills by kind and by staff, then the period's 退菜 and 反结账,
// each only when there was any.
void addAdjustmentRows(ui::ListView::RowBurst& rows, const DayFigures& day) {
    const trail::AdjustmentTotals& adjustments = day.adjustments;
    const auto tallies = [&](std::string_view heading, const std::vector<trail::Tally>& list) {
        if (list.empty()) return;
        rows.add({heading});
        for (const trail::Tally& tally : list)
            rows.add({"　" + tallyItem(tally, "笔"), support::numberText(tally.amount), "元"});
    };
    tallies("优惠按类别", adjustments.byKind());
    tallies("优惠按人员", adjustments.byStaff());
    // A day without them keeps its page short enough to be read without scrolling.
    if (adjustments.returned().count > 0)
        rows.add({tallyItem(adjustments.returned(), "笔"),
                  support::numberText(adjustments.returned().amount), "元"});
    if (adjustments.reopened().count > 0)
        rows.add({tallyItem(adjustments.reopened(), "单"),
                  support::numberText(adjustments.reopened().amount), "元"});
}

// The page's rows: the period and its orders, the ways of paying, the drawer, what is still open
// and what was deleted. A stored close adds the drawer as counted and who closed it. Figures stand
// in a cell of their own, their unit beside, so that an exported page adds up in a spreadsheet.
void showPage(app::App& app, const std::string& heading, const DayFigures& day,
              const DayClose* stored) {
    ui::Window& screen = screenOf(app);
    screen.label("标签_页面").setCaption(heading);
    ui::ListView& page = screen.listView("超级列表框_本次");
    page.deleteAllRows();
    ui::ListView::RowBurst rows(page);
    const auto row = [&](std::string_view item, const std::string& value) {
        rows.add({item, value});
    };
    const auto yuan = [&](std::string_view item, std::int64_t amount) {
        rows.add({item, support::numberText(amount), "元"});
    };
    row("开始", day.from.empty() ? "首次日结" : day.from);
    row("结束", day.until);
    row("首单", day.firstOrder);
    row("末单", day.lastOrder);
    row("结账单数", support::numberText(day.bills));
    row("人数", support::numberText(day.guests));
    yuan("应收合计", day.due);
    for (std::size_t way = 0; way < kWayCount; ++way)
        yuan(kWays[way], day.dueByWay[way]);
    yuan("现金实收", day.cashReceived);
    yuan("现金找零", day.cashChange);
    yuan("备用金", day.openingFloat);
    addReopenedRows(rows, day);
    yuan("应有现金", day.expectedCash);
    if (stored) {
        yuan("实点现金", stored->countedCash);
        yuan("差额", stored->difference);
        yuan("留备用金", stored->nextFloat);
    }
    row("未结台数", support::numberText(day.openOrders));
    yuan("未结金额", day.openAmount);
    row("删除单数", support::numberText(day.deletedOrders));
    yuan("删除金额", day.deletedAmount);
    addAdjustmentRows(rows, day);
    // A close's moment is its page's 结束, and the list of closes shows it again.
    if (stored) row("日结人", stored->closedBy);
}

// "Z12": how a close is named on the screen and on its page.
std::string zNumber(std::int64_t number) {
    return "Z" + support::numberText(number);
}

std::string now(app::App& app) {
    return support::sortableMoment(app.desktop().clock().now());
}

void showDifference(app::App& app, const ScreenState& state) {
    ui::Window& screen = screenOf(app);
    const std::string counted = screen.editBox("编辑框_实点现金").content();
    const auto amount = support::digitsValue(counted);
    std::string text;
    if (state.current && amount) {
        if (const auto difference =
                support::checkedDifference(*amount, state.current->expectedCash))
            text = support::numberText(*difference);
    }
    screen.label("标签_差额").setCaption(text);
}

// Whether the trail since the last close is whole; a break is shown in red, and left to whoever
// looks after the data: the close still counts the money.
void showTrail(app::App& app, const std::optional<trail::ChainCheck>& check) {
    ui::Window& screen = screenOf(app);
    ui::Label& whole = screen.label("标签_轨迹");
    ui::Label& broken = screen.label("标签_轨迹改动");
    const bool fine = check && check->read && !check->broken;
    const std::string text = check ? trail::chainCheckText(*check) : "";
    whole.setCaption(fine ? text : "");
    whole.setVisible(fine);
    broken.setCaption(fine ? "" : text);
    broken.setVisible(!fine && check);
}

// The page of everything since the last close, up to now, and the trail since then.
void showCurrentPage(app::App& app, ScreenState& state) {
    app::Action action(app, screenOf(app));
    const ComputedDay day = computeDay(action, now(app));
    state.current = day.figures;
    if (!day.figures) {
        screenOf(app).listView("超级列表框_本次").deleteAllRows();
        showDifference(app, state);
        showTrail(app, std::nullopt);
        return action.reportFailure("日结数据计算失败：" + day.failure + "，请检查！");
    }
    showTrail(app, checkTrailSinceLastClose(action));
    showPage(app, "本次日结", *day.figures, nullptr);
    showDifference(app, state);
}

// Adds the page of closes before the last listed to the list; the button for more is offered while
// any are left.
void listOlderCloses(app::App& app, ScreenState& state) {
    ui::Window& screen = screenOf(app);
    app::Action action(app, screen);
    const auto page = listCloses(
        action, state.closes.empty() ? std::nullopt : std::optional(state.closes.back().number),
        kClosesAPage);
    if (!page) return action.reportFailure(app::kReadFailed);
    screen.control("按钮_更早").setDisabled(!page->more);
    ui::ListView::RowBurst rows(screen.listView("超级列表框_日结"));
    for (const DayClose& close : page->closes) {
        rows.add({zNumber(close.number), close.closedAt, support::numberText(close.figures.bills),
                  support::numberText(close.figures.due), support::numberText(close.difference),
                  close.closedBy});
        state.closes.push_back(close);
    }
}

// The newest closes, from the top.
void fillHistory(app::App& app, ScreenState& state) {
    screenOf(app).listView("超级列表框_日结").deleteAllRows();
    state.closes.clear();
    listOlderCloses(app, state);
}

void open(app::App& app, ScreenState& state) {
    app::placeOverMainWindow(app, screenOf(app));
    app::applyGates(app, screenOf(app));
    showCurrentPage(app, state);
    fillHistory(app, state);
}

void confirm(app::App& app, ScreenState& state) {
    ui::Window& screen = screenOf(app);
    const auto counted = support::digitsValue(screen.editBox("编辑框_实点现金").content());
    if (!counted) return warn(app, "请正确输入实点现金！");
    // The float left for tomorrow is counted money like the rest: an empty box is not a zero.
    const auto nextFloat = support::digitsValue(screen.editBox("编辑框_备用金").content());
    if (!nextFloat) return warn(app, "请正确输入留备用金，不留请输入0！");
    showCurrentPage(app, state);
    if (!state.current) return;
    if (state.current->bills == 0 && state.current->deletedOrders == 0 &&
        app.message(screen, "上次日结以来没有结账的单，确定仍要日结吗？", ui::kQuestionOkCancel) !=
            ui::kOk)
        return;
    if (state.current->openOrders > 0 &&
        app.message(screen,
                    "还有" + support::numberText(state.current->openOrders) +
                        "张单未结账，它们将计入下次日结。确定现在日结吗？",
                    ui::kQuestionOkCancel) != ui::kOk)
        return;

    ClosedDay closed;
    {
        app::Action telling(app, screen);
        {
            // The close's own work, rolled back when it failed before the failure is told.
            app::Action work(app, screen);
            closed = closeDay(work, now(app), *counted, *nextFloat);
        }
        if (!closed.close)
            return telling.reportFailure("日结失败：" + closed.failure + "，请检查！");
    }
    const std::string z = zNumber(closed.close->number);
    screen.editBox("编辑框_实点现金").setContent("");
    screen.editBox("编辑框_备用金").setContent("");
    fillHistory(app, state);
    state.current.reset();
    showPage(app, "日结 " + z, closed.close->figures, &*closed.close);
    app.message(screen, "日结成功：" + z + "！", ui::kInformationBox);
    if (app.backUpNow) app.backUpNow();
}

// A past close's page, shown again as it was stored.
void showChosenClose(app::App& app, ScreenState& state) {
    const int row = screenOf(app).listView("超级列表框_日结").selectedRow();
    if (row < 0 || row >= static_cast<int>(state.closes.size()))
        return warn(app, "请选择要查看的日结！");
    DayClose close = state.closes[static_cast<std::size_t>(row)];
    state.current.reset();
    showDifference(app, state);
    {
        app::Action action(app, screenOf(app));
        if (!readCloseDetails(action, close)) return action.reportFailure(app::kReadFailed);
    }
    // The check is of the entries since the last close, not of the page shown.
    showTrail(app, std::nullopt);
    showPage(app, "日结 " + zNumber(close.number), close.figures, &close);
}

void exportPage(app::App& app) {
    ui::Window& screen = screenOf(app);
    const std::string heading = screen.label("标签_页面").caption();
    // "日结 Z3" on the screen, "日结Z3" in a file name: no space for a command line to split.
    std::string inName = heading;
    std::erase(inName, ' ');
    records::exportList(app, screen, "超级列表框_本次", "Veltrano_" + inName + "_",
                        [heading] { return "Veltrano_" + heading; });
}

} // namespace

void bindDayCloseScreen(app::App& app) {
    auto state = std::make_shared<ScreenState>();
    ui::WindowDef& def = screenOf(app).definition();
    def.on.created = [&app, state] { open(app, *state); };
    def.control("编辑框_实点现金").on.contentChanged = [&app, state] {
        showDifference(app, *state);
    };
    def.control("按钮_刷新").on.clicked = [&app, state] { showCurrentPage(app, *state); };
    def.control("按钮_确认日结").on.clicked = [&app, state] { confirm(app, *state); };
    def.control("按钮_查看").on.clicked = [&app, state] { showChosenClose(app, *state); };
    def.control("按钮_导出").on.clicked = [&app] { exportPage(app); };
    def.control("按钮_更早").on.clicked = [&app, state] { listOlderCloses(app, *state); };
}

} // namespace dayclose
