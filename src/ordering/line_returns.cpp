/*
 * Decides and records 退菜. sentQuantity reads what the kitchen has had of a dish, and
 * returnedQuantity turns a line's change into how much of that is taken back. The asker from
 * bindReturnDialog checks the permission, then fills and opens the 退菜 dialog. It returns the
 * reason the OK button stored in a slot the two share. recordReturn writes the outcome on the
 * trail. bindReturnDialog must run before the asker is called.
 */
#include "ordering/line_returns.h"

#include "app/cashier_settings.h"
#include "app/trail_record.h"
#include "store/schema.h"
#include "support/text_rules.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace ordering {
namespace {

namespace sent = store::schema::kitchenSent;

// Takes the slot shared with the OK button, so the reason it returns is whatever that button
// stored there.
std::optional<std::string> askReason(app::App& app, std::optional<std::string>& chosen,
                                     const std::string& dish, std::int64_t quantity) {
    if (!app.currentUser.granted(app::ExtraPermission::Void)) {
        app.message(app.orderScreen, kReturnNotPermitted, ui::kWarningBox);
        return std::nullopt;
    }
    // Read in work of its own, ended before the dialog opens; an unreadable list offers the
    // usual reasons, and a reason can always be typed.
    std::vector<std::string> reasons;
    {
        app::Action action(app, app.orderScreen);
        reasons = app::readCashierSettings(action).returnReasons;
    }
    ui::Window& dialog = app.returnDialog;
    // Cleared first, so a dialog that is called off or closed yields nothing rather than an
    // earlier reason.
    chosen.reset();
    // dish, quantity and reasons are copied into the handler, which fills the controls each time
    // the dialog is created.
    dialog.definition().on.created = [&dialog, dish, quantity, reasons] {
        dialog.label("标签_菜品").setCaption(dish);
        dialog.label("标签_数量").setCaption(support::numberText(quantity));
        ui::ComboBox& box = dialog.comboBox("组合框_原因");
        box.clearItems();
        for (const std::string& reason : reasons)
            box.addItem(reason);
        box.setContent("");
    };
    dialog.open(app.desktop(), &app.orderScreen, true);
    return chosen;
}

} // namespace

// Only what was both sent and on the line can come back. With sent 3, before 5 and after 1, this
// gives min(3,5)−1 = 2; with after 4 it gives −1, which is clamped to 0.
std::int64_t returnedQuantity(std::int64_t sent, std::int64_t before, std::int64_t after) {
    return std::max<std::int64_t>(std::min(sent, before) - after, 0);
}

std::optional<std::int64_t> sentQuantity(app::Action& action, const std::string& number,
                                         const std::string& dish) {
    store::Cursor& table = action.table(sent::kTable);
    if (!table.IsOpen()) return std::nullopt;
    // A missing row counts as nothing sent, unless the search itself failed.
    if (!table.FindFirst({{sent::kNumber, number}, {sent::kDish, dish}}))
        return action.failed() ? std::nullopt : std::optional<std::int64_t>(0);
    const std::int64_t quantity = table.ReadInt(sent::kQuantity);
    if (action.failed()) return std::nullopt;
    return quantity;
}

ReturnReasonAsker bindReturnDialog(app::App& app) {
    // What the dialog chose: a reason, or nothing when it was called off or closed.
    auto chosen = std::make_shared<std::optional<std::string>>();
    ui::WindowDef& dialog = app.returnDialog.definition();
    dialog.control("按钮_确定").on.clicked = [&app, chosen] {
        ui::Window& window = app.returnDialog;
        // A reason that is empty after trimming keeps the dialog open with a warning.
        std::string reason = support::trimmedSpaces(window.comboBox("组合框_原因").content());
        if (reason.empty())
            return void(app.message(window, "请选择或输入退菜原因！", ui::kWarningBox));
        *chosen = std::move(reason);
        window.close();
    };
    dialog.control("按钮_取消").on.clicked = [&app] { app.returnDialog.close(); };
    return [&app, chosen](const std::string& dish, std::int64_t quantity) {
        return askReason(app, *chosen, dish, quantity);
    };
}

bool recordReturn(app::Action& write, const std::string& number, const std::string& dish,
                  std::int64_t amount, std::int64_t quantity, const std::string& reason) {
    trail::Entry entry;
    entry.number = number;
    entry.kind = trail::kReturned;
    entry.amount = amount;
    entry.reason = reason;
    entry.detail = "菜品=" + dish + ";数量=" + support::numberText(quantity);
    // False when the trail did not record the entry.
    return app::recordOnTrail(write, entry).has_value();
}

} // namespace ordering
