/*
 * Binds the 营业报表 screen and fills it from a report worked out away from the screen thread. On open
 * it selects the stored day start, shows the period's dates and, for a user granted Query, starts
 * a query. A query saves a changed day start, marks the shared ScreenState busy and computes the
 * report on a background worker with its own database connection; back on the screen thread it
 * stores the result in the state and shows the summary and the chosen breakdown. Choosing another
 * breakdown redraws from the stored report without querying again. The state is held by
 * shared_ptr, so a query that finishes after the screen closes still has it.
 */
#include "reports/reports_screen.h"

#include "app/business_day.h"
#include "app/permissions.h"
#include "app/program_settings.h"
#include "app/work_screens.h"
#include "records/export.h"
#include "reports/report_figures.h"
#include "store/database.h"
#include "support/text_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reports {
namespace {

// Selection 6 takes its days from the two date pickers; every other selection index is cast
// straight to a PeriodKind.
constexpr int kCustomPeriod = 6; // 自定义 in 组合框_期间
constexpr std::size_t kTen = 10;

// The breakdowns of 组合框_分析, in its order.
enum class View {
    TopDishes,
    BottomDishes,
    Categories,
    Hours,
    Days,
    Tables,
    Operators,
    Ways,
    AdjustmentKinds,
    AdjustmentStaff,
};

// The report stays empty until a query succeeds and is reset on each open; busy is set from the
// start of a query until its completion runs, so a second click meanwhile does nothing.
struct ScreenState {
    std::optional<Report> report;
    bool busy = false;
};

ui::Window& screenOf(app::App& app) {
    return app.reportsScreen;
}

void warn(app::App& app, std::string_view text) {
    app.message(screenOf(app), text, ui::kWarningBox);
}

// To the fen, halves up as a cashier rounds.
std::string decimalText(double value) {
    char text[32];
    // Rounds to whole fen before formatting: 12.3456 becomes 1234.56, rounds to 1235, and prints
    // as "12.35".
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
    return text;
}

std::string changeText(double before, double now) {
    const std::optional<double> change = changePercent(before, now);
    // When changePercent gives no value, a dash is shown instead of a number.
    if (!change) return "—";
    char text[32];
    // The "+" flag always prints a sign, so a rise of 12.5 shows as "+12.5%" and a fall as
    // "-12.5%".
    std::snprintf(text, sizeof text, "%+.1f%%", *change);
    return text;
}

std::string shareText(std::int64_t amount, std::int64_t revenue) {
    // With no revenue the share would divide by zero, so it shows a dash; otherwise 2500 of 10000
    // gives "25.0%".
    if (revenue == 0) return "—";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  static_cast<double>(amount) / static_cast<double>(revenue) * 100);
    return text;
}

int selectedDayStart(app::App& app) {
    // The selection index is the start hour. With no selection the index is -1, and it is taken as
    // hour 0.
    return std::max(screenOf(app).comboBox("组合框_营业日开始").selection(), 0);
}

int dayOfPicker(app::App& app, const char* name) {
    // Any fraction of the picker's value is dropped, leaving a whole day number.
    return static_cast<int>(std::floor(screenOf(app).datePicker(name).value()));
}

// The days the screen asks for: a named period around today's business day, or the two dates.
DayRange chosenDays(app::App& app) {
    ui::Window& screen = screenOf(app);
    const int today = businessDay(app.desktop().clock().now(), selectedDayStart(app));
    const int period = screen.comboBox("组合框_期间").selection();
    if (period == kCustomPeriod)
        return periodDays(PeriodKind::Dates, today, dayOfPicker(app, "日期框1"),
                          dayOfPicker(app, "日期框2"));
    // A negative selection falls back to PeriodKind 0.
    return periodDays(static_cast<PeriodKind>(std::max(period, 0)), today);
}

// The dates follow a named period and may be chosen only for 自定义.
void showPeriodDates(app::App& app) {
    ui::Window& screen = screenOf(app);
    // The pickers can be edited only for 自定义. For any other period they are refilled from the
    // computed range, so they always show the days a query will use.
    const bool custom = screen.comboBox("组合框_期间").selection() == kCustomPeriod;
    for (const char* picker : {"日期框1", "日期框2"})
        screen.control(picker).setDisabled(!custom);
    if (custom) return;
    const DayRange days = chosenDays(app);
    screen.datePicker("日期框1").setValue(days.first);
    screen.datePicker("日期框2").setValue(days.last);
}

std::string periodText(const DayRange& days) {
    // Reads as "first 至 last（N天）", where N is the range's length.
    return dayText(days.first) + " 至 " + dayText(days.last) + "（" +
           support::numberText(days.length()) + "天）";
}

void showSummary(app::App& app, const Report& report) {
    ui::Window& screen = screenOf(app);
    screen.label("标签_期间")
        .setCaption("本期：" + periodText(report.days) + "　上期：" +
                    periodText(report.daysBefore) + "　营业日从 " +
                    app::dayStartText(report.startHour) + " 开始");
    ui::ListView& summary = screen.listView("超级列表框_概况");
    summary.deleteAllRows();
    ui::ListView::RowBurst rows(summary);
    const Totals& now = report.totals;
    const Totals& before = report.totalsBefore;
    // Columns in order: item, this period, the period before, and the change from before to now.
    const auto whole = [&](std::string_view item, std::int64_t earlier, std::int64_t current) {
        rows.add({item, support::numberText(current), support::numberText(earlier),
                  changeText(static_cast<double>(earlier), static_cast<double>(current))});
    };
    const auto decimal = [&](std::string_view item, double earlier, double current) {
        rows.add({item, decimalText(current), decimalText(earlier), changeText(earlier, current)});
    };
    whole("单数", before.orders, now.orders);
    whole("人数", before.guests, now.guests);
    whole("营业额（元）", before.revenue, now.revenue);
    // Averages are doubles, so they go through the fen rounding rather than whole-number text.
    decimal("单均（元）", before.perOrder(), now.perOrder());
    decimal("人均（元）", before.perGuest(), now.perGuest());
}

// The rows a view shows, the chart's kind and its title.
struct Shown {
    std::vector<ReportRow> rows;
    ui::ChartKind chart = ui::ChartKind::Bars;
    std::string title;
    // Whether the quantity column is filled; only the dish and category views set it.
    bool quantities = false;
};

std::vector<ReportRow> soldDishes(const Report& report) {
    std::vector<ReportRow> dishes;
    // Rows named kNotInLines are left out of both dish views.
    for (const ReportRow& row : report.dishes)
        if (row.name != kNotInLines) dishes.push_back(row);
    return dishes;
}

std::vector<ReportRow> tallyRows(const std::vector<trail::Tally>& tallies) {
    std::vector<ReportRow> rows;
    for (const trail::Tally& tally : tallies)
        rows.push_back({tally.name, tally.count, 0, tally.amount});
    return rows;
}

// Each kind given, then 退菜 and 反结账 always, so that none of them is missed for being 0.
std::vector<ReportRow> adjustmentKinds(const trail::AdjustmentTotals& adjustments) {
    std::vector<ReportRow> rows = tallyRows(adjustments.byKind());
    // Appended after the per-kind rows, so these two always come last.
    for (const trail::Tally& tally : {adjustments.returned(), adjustments.reopened()})
        rows.push_back({tally.name, tally.count, 0, tally.amount});
    return rows;
}

Shown shownFor(const Report& report, View view) {
    switch (view) {
    case View::TopDishes: {
        // The best sellers are dishes that sold: a quiet week does not fill them up with the
        // menu at 0.
        std::vector<ReportRow> dishes = soldDishes(report);
        // Rows with neither quantity nor amount are dropped; the list is then cut to at most ten.
        std::erase_if(dishes,
                      [](const ReportRow& row) { return row.quantity == 0 && row.amount == 0; });
        dishes.resize(std::min(dishes.size(), kTen));
        return {dishes, ui::ChartKind::Bars, "菜品销量前十（金额，元）", true};
    }
    case View::BottomDishes: {
        std::vector<ReportRow> dishes = soldDishes(report);
        // The last rows of the dish list, last first. Unlike the top view, dishes at 0 are kept.
        std::reverse(dishes.begin(), dishes.end());
        dishes.resize(std::min(dishes.size(), kTen));
        return {dishes, ui::ChartKind::Bars, "菜品销量后十（金额，元）", true};
    }
    case View::Categories:
        return {report.categories, ui::ChartKind::Pie, "分类（金额占比）", true};
    case View::Hours:
        return {report.hours, ui::ChartKind::Bars, "时段（金额，元）"};
    case View::Days:
        // A line needs at least two points, so a single day is drawn as a bar.
        return {report.daily, report.daily.size() > 1 ? ui::ChartKind::Line : ui::ChartKind::Bars,
                "日期（金额，元）"};
    case View::Tables:
        return {report.tables, ui::ChartKind::Bars, "餐台（金额，元）"};
    case View::Operators:
        return {report.operators, ui::ChartKind::Bars, "操作员（金额，元）"};
    case View::Ways:
        return {report.ways, ui::ChartKind::Pie, "付款方式（金额占比）"};
    case View::AdjustmentKinds:
        return {adjustmentKinds(report.adjustments), ui::ChartKind::Bars, "优惠类别（金额，元）"};
    case View::AdjustmentStaff:
        return {tallyRows(report.adjustments.byStaff()), ui::ChartKind::Bars,
                "优惠人员（金额，元）"};
    }
    // A selection beyond the last view gives no rows, bars and an empty title.
    return {};
}

// The chosen breakdown, the same rows in the table and in the chart.
void showBreakdown(app::App& app, const ScreenState& state) {
    ui::Window& screen = screenOf(app);
    ui::ListView& table = screen.listView("超级列表框_分析");
    ui::Chart& chart = screen.chart("图表_分析");
    table.deleteAllRows();
    // Without a report the table stays empty and the chart is cleared.
    if (!state.report) return chart.clear();
    // A negative selection shows the first view.
    const View view = static_cast<View>(std::max(screen.comboBox("组合框_分析").selection(), 0));
    const Shown shown = shownFor(*state.report, view);
    std::vector<ui::ChartPoint> points;
    {
        ui::ListView::RowBurst rows(table);
        for (const ReportRow& row : shown.rows) {
            // The share is of the period's total revenue, not of this view's sum. Quantity is left
            // blank for views that have none.
            rows.add({row.name, support::numberText(row.orders),
                      shown.quantities ? support::numberText(row.quantity) : "",
                      support::numberText(row.amount),
                      shareText(row.amount, state.report->totals.revenue)});
            // A pie has no slice for nothing: its label would only sit on its neighbour's.
            if (shown.chart != ui::ChartKind::Pie || row.amount != 0)
                points.push_back({row.name, static_cast<double>(row.amount)});
        }
    }
    chart.show(shown.chart, shown.title, std::move(points));
}

void showReport(app::App& app, ScreenState& state) {
    // Needs state.report to hold a report; query calls it only after storing one.
    showSummary(app, *state.report);
    showBreakdown(app, state);
}

// Works the report out on a worker with a connection of its own; the screen shows it when done,
// if it is still open.
void query(app::App& app, const std::shared_ptr<ScreenState>& state) {
    // While a query runs, further requests are ignored rather than queued.
    if (state->busy) return;
    ui::Window& screen = screenOf(app);
    const int dayStart = selectedDayStart(app);
    // The day start is saved only when it differs. A failed save warns, but the query still uses
    // the selected hour.
    if (app::dayStartHour(app) != dayStart &&
        !app::storeSettings(app, {{app::kDayStartSetting, app::dayStartText(dayStart)}}))
        warn(app, "营业日开始时间保存失败，本次仍按所选时间统计。");
    // Refreshed first, so that a named period's dates follow today's business day before the days
    // are read.
    showPeriodDates(app);
    const DayRange days = chosenDays(app);
    state->busy = true;
    screen.control("按钮_查询").setDisabled(true);
    screen.label("标签_期间").setCaption("正在统计 " + periodText(days) + "…");
    // Shared by the worker, which fills it, and the completion, which reads it on the screen
    // thread.
    auto computed = std::make_shared<ComputedReport>();
    app.desktop().runInBackground(
        [computed, setting = app.databaseSetting, file = app.databasePath(), days, dayStart] {
            store::Database database;
            database.WorkOffScreen();
            if (!store::openData(database, setting, file)) {
                // The report stays empty, and the completion reports this text.
                computed->failure = "无法打开数据库";
                return;
            }
            *computed = computeReport(database, days, dayStart);
        },
        [&app, state, computed] {
            // Cleared even when the screen has closed, so the next open can query again.
            state->busy = false;
            ui::Window& shown = screenOf(app);
            // A result that arrives after the screen has closed is dropped.
            if (!shown.isOpen()) return;
            // The button comes back only for a user who still holds Query.
            shown.control("按钮_查询")
                .setDisabled(!app.currentUser.granted(app::Permission::Query));
            // Without a report, the "正在统计" caption is cleared and the failure text is shown.
            if (!computed->report) {
                shown.label("标签_期间").setCaption("");
                return warn(app, "统计失败：" + computed->failure + "，请检查！");
            }
            state->report = std::move(computed->report);
            showReport(app, *state);
        });
}

void open(app::App& app, const std::shared_ptr<ScreenState>& state) {
    // A report from an earlier opening must not show before the new query finishes.
    state->report.reset();
    ui::Window& screen = screenOf(app);
    app::placeOverMainWindow(app, screen);
    app::applyGates(app, screen);
    // The stored hour is used as the combo's index, matching how selectedDayStart reads it back.
    screen.comboBox("组合框_营业日开始").setSelection(app::dayStartHour(app));
    showPeriodDates(app);
    if (app.currentUser.granted(app::Permission::Query)) query(app, state);
}

void exportBreakdown(app::App& app) {
    ui::Window& screen = screenOf(app);
    // The file title combines the breakdown's name with the two picker dates as they stand.
    const std::string title = "营业报表_" + screen.comboBox("组合框_分析").content() + "_" +
                              dayText(dayOfPicker(app, "日期框1")) + "_" +
                              dayText(dayOfPicker(app, "日期框2"));
    records::exportList(app, screen, "超级列表框_分析", "Veltrano_" + title + "_",
                        [title] { return "Veltrano_" + title; });
}

} // namespace

// One ScreenState serves every handler for as long as the bindings last.
void bindReportsScreen(app::App& app) {
    auto state = std::make_shared<ScreenState>();
    ui::WindowDef& def = screenOf(app).definition();
    def.on.created = [&app, state] { open(app, state); };
    def.control("组合框_期间").on.selectionChanged = [&app] { showPeriodDates(app); };
    // Redraws from the stored report; no new query is made.
    def.control("组合框_分析").on.selectionChanged = [&app, state] { showBreakdown(app, *state); };
    def.control("按钮_查询").on.clicked = [&app, state] { query(app, state); };
    def.control("按钮_导出").on.clicked = [&app] { exportBreakdown(app); };
}

} // namespace reports
