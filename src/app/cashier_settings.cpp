/*
 * Reads the cashier settings from 程序设置, each one falling back to its default when it is missing or
 * unreadable, and turns them back into name and value pairs for storing. The reason lists are
 * stored as one text, a line per reason: joined writes them that way and linesOf splits them
 * again, dropping empty lines.
 */
#include "app/cashier_settings.h"

#include "support/text_rules.h"

#include <iterator>

namespace app {
namespace {

const std::vector<std::string> kDefaultReturnReasons = {"上错菜", "客人不要了", "菜品质量问题",
                                                        "等待太久"};
const std::vector<std::string> kDefaultAdjustmentReasons = {"老顾客", "会员", "招待", "菜品问题"};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // The appended newline closes the last line, so "a\n\nb" gives {"a", "b"} and an empty text
    // gives no reasons.
    for (const char c : text + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

CashierSettings readCashierSettings(Action& action) {
    CashierSettings settings;
    // The stored text's index in kRoundOffRules is the enum value, so the two must keep the same
    // order; an unknown text leaves None.
    if (const auto rule = readSetting(action, kRoundOffSetting))
        for (std::size_t i = 0; i < std::size(kRoundOffRules); ++i)
            if (*rule == kRoundOffRules[i]) settings.roundOff = static_cast<RoundOffRule>(i);
    if (const auto limit = readSetting(action, kRoundOffLimitSetting)) {
        const auto value = support::digitsValue(*limit);
        if (value) settings.roundOffLimit = *value;
    }
    if (const auto percent = readSetting(action, kServiceChargeSetting)) {
        const auto value = support::digitsValue(*percent);
        // A percent above 100 is ignored, keeping the default 0.
        if (value && *value <= 100) settings.serviceChargePercent = static_cast<int>(*value);
    }
    const auto returns = readSetting(action, kReturnReasonsSetting);
    settings.returnReasons = returns ? linesOf(*returns) : kDefaultReturnReasons;
    const auto adjustments = readSetting(action, kAdjustmentReasonsSetting);
    settings.adjustmentReasons = adjustments ? linesOf(*adjustments) : kDefaultAdjustmentReasons;
    return settings;
}

SettingValues cashierSettingValues(const CashierSettings& settings) {
    return {
        {kRoundOffSetting, kRoundOffRules[static_cast<std::size_t>(settings.roundOff)]},
        {kRoundOffLimitSetting, std::to_string(settings.roundOffLimit)},
        {kServiceChargeSetting, std::to_string(settings.serviceChargePercent)},
        {kReturnReasonsSetting, joined(settings.returnReasons)},
        {kAdjustmentReasonsSetting, joined(settings.adjustmentReasons)},
    };
}

} // namespace app
