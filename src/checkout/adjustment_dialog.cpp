/*
 * Binds the adjustment dialog to two buttons: the order screen's, for the selected dish line, and
 * the checkout's, for the selected bill. All handlers share one Target held by a shared_ptr; a
 * button fills it, open reads the bill into it and opens the dialog, and every change of way or
 * value reruns preview on that bill. confirm checks permission and input, then hands the
 * adjustment to adjust, which reads the bill again inside its own write, and refreshes the screen
 * the dialog came from. showOrderDue is hooked to the order screen so that its due label follows
 * each shown total.
 */
#include "checkout/adjustment_dialog.h"

#include "checkout/adjustments.h"
#include "checkout/checkout_screen.h"
#include "ordering/order_editing.h"
#include "support/gbk.h"
#include "support/text_rules.h"
#include "trail/trail.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace checkout {
namespace {

// The fourth way on both lists: shownAdjustment sets no kind for it, and an empty kind is what
// withAdjustment and adjust treat as a cancellation.
constexpr char kCancel[] = "取消优惠";

// What the dialog adjusts: an order's line, or (with no dish) its whole bill; the screen it was
// opened from; and the bill as it was read when the dialog opened, for the preview.
struct Target {
    // The order's 单号, taken from the order screen's label or from column 1 of the checkout list.
    std::string number;
    // Empty for the whole bill; this choice decides which ways are offered and which standing
    // adjustments a cancellation takes away.
    std::string dish;
    // The window that opened the dialog: it owns the opening action and decides which refresh
    // confirm runs.
    ui::Window* screen = nullptr;
    // Filled by open; preview reads only this copy, so it shows the bill as it was at opening,
    // while adjust works on a fresh read.
    StoredBill bill;
};

// Only a line can be given away and only a bill rounded off; open selects item 0, so 折扣 is always
// the first way shown.
std::vector<std::string> waysFor(const Target& target) {
    if (!target.dish.empty()) return {"折扣", "减免", "赠送", kCancel};
    return {"折扣", "减免", "抹零", kCancel};
}

// Returns the selected item's text, so the comparisons below rely on it matching waysFor's texts
// exactly.
std::string chosenWay(const ui::Window& dialog) {
    const ui::ComboBox& way = dialog.comboBox("组合框_方式");
    return way.itemText(way.selection());
}

// The adjustment the dialog shows now, its kind empty for a cancellation.
Adjustment shownAdjustment(const ui::Window& dialog, const Target& target) {
    const std::string way = chosenWay(dialog);
    const bool line = !target.dish.empty();
    Adjustment adjustment;
    adjustment.dish = target.dish;
    // An empty box or one without digits gives -1, so a missing value stays apart from 0: preview
    // shows nothing for it and confirm refuses it.
    adjustment.value = support::digitsValue(dialog.editBox("编辑框_数值").content()).value_or(-1);
    adjustment.reason = support::trimmedSpaces(dialog.comboBox("组合框_原因").content());
    if (way == "折扣") adjustment.kind = line ? trail::kLineDiscount : trail::kBillDiscount;
    if (way == "减免") adjustment.kind = line ? trail::kLineAmountOff : trail::kBillAmountOff;
    if (way == "赠送") {
        adjustment.kind = trail::kGift;
        adjustment.value = 0;
    }
    if (way == "抹零") {
        adjustment.kind = trail::kRoundOff;
        // With a stepped rule the typed value is dropped: roundOffOf works out what comes off from
        // the due.
        if (target.bill.settings.roundOff != app::RoundOffRule::ByHand) adjustment.value = 0;
    }
    return adjustment;
}

// Caption beside the value box; 赠送 and a cancellation get none, and 抹零 with no rule warns here
// before confirm refuses it.
std::string unitFor(const std::string& way, const app::CashierSettings& settings) {
    if (way == "折扣") return "%（9折填90）";
    if (way == "减免") return "元";
    if (way != "抹零") return {};
    switch (settings.roundOff) {
    case app::RoundOffRule::None:
        return "未启用抹零";
    case app::RoundOffRule::DownToFive:
        return "抹到5元，不必填写";
    case app::RoundOffRule::DownToTen:
        return "抹到10元，不必填写";
    case app::RoundOffRule::ByHand:
        return "元（最多" + support::numberText(settings.roundOffLimit) + "元）";
    }
    return {};
}

// The box is enabled only when its value counts; a stepped 抹零 needs nothing typed.
bool needsValue(const std::string& way, const app::CashierSettings& settings) {
    return way == "折扣" || way == "减免" ||
           (way == "抹零" && settings.roundOff == app::RoundOffRule::ByHand);
}

// What the bill would come to, as the dialog shows it now.
void preview(app::App& app, const Target& target) {
    ui::Window& dialog = app.adjustmentDialog;
    const std::string way = chosenWay(dialog);
    dialog.label("标签_单位").setCaption(unitFor(way, target.bill.settings));
    dialog.editBox("编辑框_数值").setDisabled(!needsValue(way, target.bill.settings));
    const Adjustment adjustment = shownAdjustment(dialog, target);
    std::string result;
    // A needed value that is missing or invalid leaves the result blank rather than showing a due
    // for -1.
    if (!needsValue(way, target.bill.settings) || adjustment.value >= 0) {
        // Example: a bill of 100 元 with no service charge and 折扣 90 shows "调整后：原价100元 优惠-10元
        // 应收90元"; a value the rules refuse, such as 150, shows 超出范围.
        const DueCheck due = dueOfBill(withAdjustment(target.bill, adjustment));
        result = due.due ? "调整后：" + (dueText(*due.due).empty()
                                             ? "应收" + support::numberText(due.due->due) + "元"
                                             : dueText(*due.due))
                         : "超出范围";
    }
    dialog.label("标签_结果").setCaption(result);
}

// Text of the first line holding the dish; the dish name alone when none does.
std::string lineText(const StoredBill& bill, const std::string& dish) {
    for (const ordering::StoredLine& line : bill.lines)
        if (line.dish == dish)
            return dish + " ×" + support::numberText(line.quantity) + " = " +
                   support::numberText(line.amount) + "元";
    return dish;
}

void open(app::App& app, Target& target) {
    {
        // The read happens in its own scope, so its action ends before the dialog opens; on
        // failure it is reported and the dialog stays closed.
        app::Action action(app, *target.screen);
        const auto bill = readBill(action, target.number);
        if (!bill) return action.reportFailure(app::kReadFailed);
        target.bill = *bill;
    }
    ui::Window& dialog = app.adjustmentDialog;
    // Set again on every open and capturing target by reference: target is the object shared by
    // bindAdjustmentDialog's handlers, so it outlives the dialog.
    dialog.definition().on.created = [&app, &target] {
        ui::Window& window = app.adjustmentDialog;
        window.label("透明标签_标题").setCaption(target.dish.empty() ? "整单优惠" : "单品优惠");
        window.label("标签_对象")
            .setCaption(target.dish.empty() ? "单号 " + target.number
                                            : lineText(target.bill, target.dish));
        ui::ComboBox& way = window.comboBox("组合框_方式");
        way.clearItems();
        for (const std::string& item : waysFor(target))
            way.addItem(item);
        way.setSelection(0);
        // The reason list comes from the cashier settings and its content is emptied, so a reason
        // from the previous adjustment is never carried over.
        ui::ComboBox& reason = window.comboBox("组合框_原因");
        reason.clearItems();
        for (const std::string& item : target.bill.settings.adjustmentReasons)
            reason.addItem(item);
        reason.setContent("");
        window.editBox("编辑框_数值").setContent("");
        // Sets the unit, the box's enabled state and the first result for 折扣.
        preview(app, target);
    };
    dialog.open(app.desktop(), target.screen, true);
}

// Whether the user may make this adjustment, or cancel what stands in its place.
bool permitted(const app::App& app, const Target& target, const Adjustment& adjustment) {
    if (!adjustment.kind.empty()) return app.currentUser.granted(permissionFor(adjustment.kind));
    for (const Adjustment& standing : target.bill.adjustments)
        if ((target.dish.empty() ? standing.dish.empty() : standing.dish == target.dish) &&
            !app.currentUser.granted(permissionFor(standing.kind)))
            return false;
    return true;
}

// Failed and Done give no text: confirm reports Failed itself and never warns on Done.
std::string refusalText(Adjusted adjusted) {
    switch (adjusted) {
    case Adjusted::OrderClosed:
        return "此单已结账或已删除！";
    case Adjusted::PaymentsStarted:
        return "此单已有付款，不能再调整优惠！";
    case Adjusted::NoSuchLine:
        return "此菜品已不在单上，请核对！";
    case Adjusted::Refused:
        return "优惠超出允许的范围，请核对！";
    default:
        return {};
    }
}

void confirm(app::App& app, Target& target) {
    ui::Window& dialog = app.adjustmentDialog;
    const auto warn = [&](std::string_view text) { app.message(dialog, text, ui::kWarningBox); };
    const std::string way = chosenWay(dialog);
    Adjustment adjustment = shownAdjustment(dialog, target);
    // Checks run in this order: permission, round-off enabled, value range, reason given, reason
    // in GBK; the first that fails warns and keeps the dialog open.
    if (!permitted(app, target, adjustment)) return warn("您没有此项优惠的权限！");
    if (way == "抹零" && target.bill.settings.roundOff == app::RoundOffRule::None)
        return warn("收银设置中未启用抹零！");
    // A discount may be 0 to 100, 0 making the bill free; an amount off or hand round-off must be
    // above 0.
    if (needsValue(way, target.bill.settings) &&
        (adjustment.value < 0 || (way == "折扣" && adjustment.value > 100) ||
         (way != "折扣" && adjustment.value == 0)))
        return warn(way == "折扣" ? "请输入0到100之间的折扣（9折填90）！" : "请正确输入金额！");
    if (adjustment.reason.empty()) return warn("请选择或输入原因！");
    if (!support::isGbkText(adjustment.reason)) return warn("原因中有无法保存的字符，请修改！");

    const Adjusted adjusted = adjust(app, dialog, target.number, adjustment);
    if (adjusted == Adjusted::Failed) {
        app::Action action(app, dialog);
        return action.reportFailure("优惠失败，请检查！");
    }
    // Only Refused keeps the dialog open to correct the value; a closed order, started payments or
    // a vanished line close it, since the screen behind it is out of date.
    if (adjusted != Adjusted::Done) {
        warn(refusalText(adjusted));
        if (adjusted == Adjusted::Refused) return;
    }
    dialog.close();
    // The order screen follows its current order; on the checkout a Done redraws only the selected
    // bill, and any other refusal calls followOtherCounters.
    if (target.screen == &app.orderScreen) {
        app::Action action(app, app.orderScreen);
        ordering::followCurrentOrder(action);
    } else if (adjusted == Adjusted::Done) {
        // Only this bill changed: its due is shown again, the list left as it is.
        showSelectedOrder(app);
    } else {
        followOtherCounters(app);
    }
}

// What the order screen's current order comes to after its adjustments and service charge.
void showOrderDue(app::App& app) {
    ui::Window& screen = app.orderScreen;
    const std::string number = screen.label("标签_单号").caption();
    // The label is cleared when no order is shown, when nothing may differ from the total (no
    // standing adjustment and no service charge), or when the bill cannot be read.
    if (number.empty()) return screen.label("标签_优惠").setCaption("");
    app::Action action(app, screen);
    // A cheap count first, so most orders never have their whole bill read.
    const auto differs = mayDifferFromTotal(action, number);
    if (!differs || !*differs) return screen.label("标签_优惠").setCaption("");
    const auto bill = readBill(action, number);
    const DueCheck due = bill ? dueOfBill(*bill) : DueCheck{};
    screen.label("标签_优惠").setCaption(due.due ? dueText(*due.due) : "");
}

} // namespace

void bindAdjustmentDialog(app::App& app) {
    // One Target for both buttons: each click overwrites it before open, so the dialog always
    // works on the latest choice.
    auto target = std::make_shared<Target>();
    ui::WindowDef& def = app.adjustmentDialog.definition();
    def.control("组合框_方式").on.selectionChanged = [&app, target] { preview(app, *target); };
    def.control("编辑框_数值").on.contentChanged = [&app, target] { preview(app, *target); };
    def.control("按钮_确定").on.clicked = [&app, target] { confirm(app, *target); };
    // Closing writes nothing; the bill is only changed by confirm.
    def.control("按钮_取消").on.clicked = [&app] { app.adjustmentDialog.close(); };

    app.orderScreen.definition().control("按钮_单品优惠").on.clicked = [&app, target] {
        if (ordering::noCurrentOrder(app)) return;
        const ui::ListView& lines = app.orderScreen.listView("超级列表框_点菜");
        const int row = lines.selectedRow();
        // No selected row (-1) means no dish chosen; the warning's result is discarded.
        if (row < 0)
            return static_cast<void>(
                app.message(app.orderScreen, "请在列表内选中要优惠的菜品！", ui::kWarningBox));
        *target = Target{app.orderScreen.label("标签_单号").caption(),
                         lines.cellText(row, 2),
                         &app.orderScreen,
                         {}};
        open(app, *target);
    };
    app.checkoutScreen.definition().control("按钮_整单优惠").on.clicked = [&app, target] {
        ui::Window& screen = app.checkoutScreen;
        const ui::ListView& orders = screen.listView("超级列表框_流水");
        const int selected = orders.selectedRow();
        // A selected row is not enough: the 台号 label must also show a table.
        if (selected < 0 || screen.label("标签_台号").caption().empty())
            return static_cast<void>(app.message(screen, "请选择要优惠的台号！", ui::kWarningBox));
        *target = Target{orders.cellText(selected, 1), {}, &screen, {}};
        open(app, *target);
    };
    // Each time the order screen shows its total, the due after adjustments and service charge is
    // shown beside it.
    app.onOrderTotalShown = [&app] { showOrderDue(app); };
}

} // namespace checkout
