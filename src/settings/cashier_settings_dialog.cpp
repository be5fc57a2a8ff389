/*
 * Fills the 收银设置 dialog from the stored cashier settings when it is created, and saves them on 保存.
 * The two typed numbers are checked against their ranges first, and nothing is stored if either
 * fails. Then the round-off rule and both reason lists are read from the controls and stored in
 * one call. The dialog closes only after a successful save. Reasons are shown one per line, and
 * they are read back trimmed, without blank lines or repeats.
 */
#include "settings/cashier_settings_dialog.h"

#include "app/action.h"
#include "app/cashier_settings.h"
#include "support/text_rules.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {
namespace {

void warn(app::App& app, std::string_view text) {
    app.message(app.cashierSettingsDialog, text, ui::kWarningBox);
}

// One reason a line: blank lines left out, and a reason typed twice offered once.
std::vector<std::string> reasonsIn(std::string_view text) {
    std::vector<std::string> reasons;
    for (;;) {
        // Each pass takes the text up to the next '\n', or all that is left. For example, "a\n\n
        // b\na" gives ["a", "b"].
        const std::size_t end = text.find('\n');
        std::string reason = support::trimmedSpaces(text.substr(0, end));
        if (!reason.empty() && std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
            reasons.push_back(std::move(reason));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return reasons;
}

std::string linesOf(const std::vector<std::string>& reasons) {
    std::string text;
    for (const std::string& reason : reasons)
        text += (text.empty() ? "" : "\r\n") + reason;
    return text;
}

// A whole number from 0 to `most` typed in the box, nothing for any other text.
std::optional<std::int64_t> wholeNumberIn(const std::string& typed, std::int64_t most) {
    // Surrounding spaces are trimmed first, so " 50 " gives 50; for the percent box, "101" is
    // refused because it exceeds 100.
    const auto value = support::digitsValue(support::trimmedSpaces(typed));
    if (!value || *value > most) return std::nullopt;
    return value;
}

void fill(app::App& app) {
    ui::Window& dialog = app.cashierSettingsDialog;
    app::CashierSettings settings;
    {
        // Settings that cannot be read show at their defaults, as the counter uses them then.
        app::Action action(app, dialog);
        settings = app::readCashierSettings(action);
    }
    ui::ComboBox& rules = dialog.comboBox("组合框_抹零方式");
    rules.clearItems();
    for (const char* rule : app::kRoundOffRules)
        rules.addItem(rule);
    // The rule's enum value is used as its index among the kRoundOffRules items.
    rules.setSelection(static_cast<int>(settings.roundOff));
    dialog.editBox("编辑框_抹零上限").setContent(support::numberText(settings.roundOffLimit));
    dialog.editBox("编辑框_服务费").setContent(support::numberText(settings.serviceChargePercent));
    dialog.editBox("编辑框_退菜原因").setContent(linesOf(settings.returnReasons));
    dialog.editBox("编辑框_优惠原因").setContent(linesOf(settings.adjustmentReasons));
}

void save(app::App& app) {
    ui::Window& dialog = app.cashierSettingsDialog;
    const auto limit =
        wholeNumberIn(dialog.editBox("编辑框_抹零上限").content(), kMostRoundOffLimit);
    if (!limit)
        return warn(app, "抹零上限须为 0 到 " + support::numberText(kMostRoundOffLimit) +
                             " 之间的整数（元），请修改！");
    const auto percent = wholeNumberIn(dialog.editBox("编辑框_服务费").content(), 100);
    if (!percent) return warn(app, "服务费须为 0 到 100 之间的整数（%，0 为不收），请修改！");

    app::CashierSettings settings;
    const int rule = dialog.comboBox("组合框_抹零方式").selection();
    // With no selection, selection 0, or an index past the rule list, the default-constructed rule
    // is kept.
    if (rule > 0 && rule < static_cast<int>(std::size(app::kRoundOffRules)))
        settings.roundOff = static_cast<app::RoundOffRule>(rule);
    settings.roundOffLimit = *limit;
    settings.serviceChargePercent = static_cast<int>(*percent);
    settings.returnReasons = reasonsIn(dialog.editBox("编辑框_退菜原因").content());
    settings.adjustmentReasons = reasonsIn(dialog.editBox("编辑框_优惠原因").content());

    // The store is reached only once both numbers have passed.
    app::Action action(app, dialog);
    if (!app::storeSettings(action, app::cashierSettingValues(settings)))
        return action.reportFailure("保存收银设置失败，请检查！");
    app.message(dialog, "收银设置保存成功！", ui::kInformationBox);
    // On failure the dialog stays open with what was typed.
    dialog.close();
}

} // namespace

void bindCashierSettingsDialog(app::App& app) {
    ui::WindowDef& dialog = app.cashierSettingsDialog.definition();
    dialog.on.created = [&app] { fill(app); };
    dialog.control("按钮_保存").on.clicked = [&app] { save(app); };
    dialog.control("按钮_取消").on.clicked = [&app] { app.cashierSettingsDialog.close(); };
    app.restaurantSettingsScreen.definition().control("按钮_收银设置").on.clicked = [&app] {
        app.cashierSettingsDialog.open(app.desktop(), &app.restaurantSettingsScreen, true);
    };
}

} // namespace settings
