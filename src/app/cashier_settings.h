#pragma once

#include "app/program_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class Action;

// How the bill's last 元 are rounded off (抹零).
enum class RoundOffRule { None, DownToFive, DownToTen, ByHand };

// What the counter may change on a bill, as the restaurant set it in 程序设置.
struct CashierSettings {
    RoundOffRule roundOff = RoundOffRule::None;
    std::int64_t roundOffLimit = 9;             // the most 抹零 by hand may take off
    int serviceChargePercent = 0;               // 0: no service charge
    std::vector<std::string> returnReasons;     // offered for 退菜
    std::vector<std::string> adjustmentReasons; // offered for discounts, gifts, 抹零 and 反结账
};

// The names they are stored under, and the texts of the round-off rules in the order of the rule.
inline constexpr char kRoundOffSetting[] = "抹零方式";
inline constexpr char kRoundOffLimitSetting[] = "抹零上限";
inline constexpr char kServiceChargeSetting[] = "服务费";
inline constexpr char kReturnReasonsSetting[] = "退菜原因";
inline constexpr char kAdjustmentReasonsSetting[] = "优惠原因";
inline constexpr const char* kRoundOffRules[] = {"不抹零", "抹到5元", "抹到10元", "手动抹零"};

// The settings as stored, each one not stored (or not readable as one) at its default.
CashierSettings readCashierSettings(Action& action);
// The settings as 程序设置 values, for storeSettings; the reasons one a line each.
SettingValues cashierSettingValues(const CashierSettings& settings);

} // namespace app
