#include "records/reopening.h"

#include "app/action.h"
#include "app/cashier_settings.h"
#include "app/trail_record.h"
#include "ordering/order_list.h"
#include "ordering/order_screen.h"
#include "records/deletion_log.h"
#include "store/query.h"
#include "store/schema.h"
#include "support/text_rules.h"
#include "trail/covered_rows.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace records {
namespace {

namespace orders = store::schema::orders;

constexpr char kNotSettled[] = "此单未结账，不能反结账！";
constexpr char kTableTaken[] = "此台已有未结账的单，不能反结账！";
constexpr char kClosedDay[] = "该单所在的营业日已日结，只有管理员可以反结账！";
constexpr char kClosedMeanwhile[] = "该单所在的营业日刚刚日结，请重新反结账！";

void warn(app::App& app, std::string_view text) {
    app.message(app.recordsScreen, text, ui::kWarningBox);
}

// What may stop a bill from being reopened, or nothing (Allowed).
enum class Verdict { Allowed, NotSettled, TableTaken, ClosedDay, ClosedMeanwhile, Failed };

struct Bill {
    std::string number;
    std::string table;
    std::int64_t due = 0;   // its standing settlement's, or the order's total without one
    bool closedDay = false; // a day close counted it
};

// Looks at the bill as it is now: settled, no other order open at its table, and a bill a close
// counted only for the administrator. Fills in the bill's table, due and day.
Verdict checkBill(app::Action& action, Bill& bill) {
    if (!action.openData()) return Verdict::Failed;
    const store::Database& database = action.app().database;
    {
        store::Query order(database, "SELECT 状态, 台号, 金额 FROM 流水 WHERE 单号 = ? LIMIT 1");
        order.bind(bill.number);
        if (!order.next() || order.integer(0) == orders::kNotSettled)
            return action.failed() ? Verdict::Failed : Verdict::NotSettled;
        bill.table = order.text(1);
        bill.due = order.integer(2);
    }
    {
        store::Query settled(database, "SELECT 应收 FROM 结账记录 WHERE 单号 = ? AND 冲销序号 "
                                       "IS NULL ORDER BY 结账时间 DESC LIMIT 1");
        settled.bind(bill.number);
        if (settled.next()) bill.due = settled.integer(0);
    }
    {
        // A table has one open order at a time: the bill cannot come back to a table in use.
        store::Query open(database, "SELECT COUNT(*) FROM 流水 WHERE 台号 = ? AND 状态 = ?");
        open.bind(bill.table).bind(std::int64_t{orders::kNotSettled});
        if (open.next() && open.integer(0) > 0) return Verdict::TableTaken;
    }
    const auto closed = belongsToClosedDay(action, bill.number);
    if (!closed) return Verdict::Failed;
    bill.closedDay = *closed;
    if (bill.closedDay && !isAdministrator(action)) return Verdict::ClosedDay;
    return action.failed() ? Verdict::Failed : Verdict::Allowed;
}

// The trail entries of the bill's standing rows of `table`, oldest first.
std::vector<std::int64_t> standingEntries(const store::Database& database, const char* table,
                                          const char* moment, const std::string& number) {
    std::vector<std::int64_t> entries;
    store::Query rows(database, std::string("SELECT 轨迹序号 FROM ") + table +
                                    " WHERE 单号 = ? AND 冲销序号 IS NULL ORDER BY " + moment);
    rows.bind(number);
    while (rows.next())
        if (!rows.isNull(0)) entries.push_back(rows.integer(0));
    return entries;
}

// Marks the bill's standing rows of `table` as reversed by the entry.
bool reverseRows(const store::Database& database, const char* table, std::int64_t entry,
                 const std::string& number) {
    store::Query reverse(database, std::string("UPDATE ") + table +
                                       " SET 冲销序号 = ? WHERE 单号 = ? AND 冲销序号 IS NULL");
    reverse.bind(entry).bind(number);
    return reverse.change();
}

// The reopening in one write transaction, which looks at the bill again: another counter may
// have reopened it, opened its table, or closed the day since it was first looked at. An action
// of its own, ended before anything is told.
Verdict reopen(app::App& app, Bill& bill, const std::string& reason) {
    app::Action write(app, app.recordsScreen);
    if (!write.beginWrite()) return Verdict::Failed;
    const bool closedWhenAsked = bill.closedDay;
    const Verdict verdict = checkBill(write, bill);
    if (verdict != Verdict::Allowed) return verdict;
    // The administrator was not asked about reopening a closed day's bill.
    if (bill.closedDay && !closedWhenAsked) return Verdict::ClosedMeanwhile;

    const store::Database& database = app.database;
    trail::Entry entry;
    entry.number = bill.number;
    entry.kind = trail::kReopened;
    entry.amount = bill.due;
    entry.reason = reason;
    entry.detail = trail::reopenDetail(
        standingEntries(database, "结账记录", "结账时间", bill.number),
        standingEntries(database, "付款记录", "付款时间", bill.number), bill.closedDay);
    if (write.failed()) return Verdict::Failed;
    const auto recorded = app::recordOnTrail(write, entry);
    if (!recorded) return Verdict::Failed;
    // The remark stays until the new settlement writes its own.
    store::Query open(database, "UPDATE 流水 SET 状态 = ? WHERE 单号 = ?");
    open.bind(std::int64_t{orders::kNotSettled}).bind(bill.number);
    const bool done = reverseRows(database, "结账记录", *recorded, bill.number) &&
                      reverseRows(database, "付款记录", *recorded, bill.number) && open.change() &&
                      !write.failed() && write.commit();
    return done ? Verdict::Allowed : Verdict::Failed;
}

void tellRefusal(app::App& app, Verdict verdict) {
    switch (verdict) {
    case Verdict::NotSettled:
        return warn(app, kNotSettled);
    case Verdict::TableTaken:
        return warn(app, kTableTaken);
    case Verdict::ClosedDay:
        return warn(app, kClosedDay);
    case Verdict::ClosedMeanwhile:
        return warn(app, kClosedMeanwhile);
    case Verdict::Allowed:
    case Verdict::Failed:
        return;
    }
}

// The order is open again: the order screen and the checkout list it, as after any change of
// what is open.
void showReopened(app::App& app) {
    app::Action action(app, app.recordsScreen);
    bool read = true;
    if (app.orderScreen.isOpen()) read = ordering::fillOpenTables(action) && read;
    if (app.checkoutScreen.isOpen()) read = ordering::fillOrderList(action) && read;
    if (!read) action.reportFailure(app::kReadFailed);
}

void reopenSelectedOrder(app::App& app, std::optional<std::string>& reason,
                         const std::function<void()>& reopened) {
    ui::Window& screen = app.recordsScreen;
    if (!app.currentUser.granted(app::ExtraPermission::Reopen))
        return warn(app, "您没有反结账的权限！");
    const ui::ListView& list = screen.listView("超级列表框_流水");
    const int selected = list.selectedRow();
    if (selected < 0) return warn(app, "请选择要反结账的单！");

    Bill bill;
    bill.number = list.cellText(selected, 1);
    std::vector<std::string> reasons;
    {
        app::Action checking(app, screen);
        const Verdict verdict = checkBill(checking, bill);
        if (verdict == Verdict::Failed) return checking.reportFailure(app::kReadFailed);
        if (verdict != Verdict::Allowed) return tellRefusal(app, verdict);
        reasons = app::readCashierSettings(checking).adjustmentReasons;
    }
    if (bill.closedDay &&
        app.message(screen, "该单所在的营业日已日结，反结账将在下次日结中列为更正。确定反结账吗？",
                    ui::kQuestionOkCancel) != ui::kOk)
        return;

    ui::Window& dialog = app.reopenDialog;
    reason.reset();
    dialog.definition().on.created = [&dialog, bill, reasons] {
        dialog.label("标签_单号").setCaption(bill.number);
        dialog.label("标签_台号").setCaption(bill.table);
        dialog.label("标签_金额").setCaption(support::numberText(bill.due));
        ui::ComboBox& why = dialog.comboBox("组合框_原因");
        why.clearItems();
        for (const std::string& text : reasons)
            why.addItem(text);
        why.setContent("");
    };
    dialog.open(app.desktop(), &screen, true);
    if (!reason) return;

    const Verdict verdict = reopen(app, bill, *reason);
    if (verdict == Verdict::Failed) {
        app::Action action(app, screen);
        return action.reportFailure("反结账失败，请检查！");
    }
    if (verdict != Verdict::Allowed) {
        tellRefusal(app, verdict);
        return reopened();
    }
    app.message(screen, "反结账成功，请到" + bill.table + "修改后重新结账！", ui::kInformationBox);
    showReopened(app);
    reopened();
}

} // namespace

void bindReopening(app::App& app, std::function<void()> reopened) {
    // Why the dialog reopens the bill, or nothing when it was cancelled or closed.
    auto reason = std::make_shared<std::optional<std::string>>();
    ui::WindowDef& dialog = app.reopenDialog.definition();
    dialog.control("按钮_确定").on.clicked = [&app, reason] {
        ui::Window& window = app.reopenDialog;
        const std::string why = window.comboBox("组合框_原因").content();
        if (support::isBlank(why))
            return void(app.message(window, "请填写反结账原因！", ui::kWarningBox));
        *reason = why;
        window.close();
    };
    dialog.control("按钮_取消").on.clicked = [&app] { app.reopenDialog.close(); };
    app.recordsScreen.definition().control("按钮_反结账").on.clicked =
        [&app, reason, reopened = std::move(reopened)] {
            reopenSelectedOrder(app, *reason, reopened);
        };
}

} // namespace records
