#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// The ten permissions, in the order of their fields and of the user settings list.
enum class Permission {
    OpenTable,
    Checkout,
    Query,
    Delete,
    ExportOrders,
    ExportOrder,
    SetUsers,
    SetDiningTables,
    SetDishes,
    SetAnnouncement,
};
inline constexpr std::size_t kPermissionCount = 10;

// The permissions beyond the ten, kept beside the users' table, in the order of their list.
enum class ExtraPermission {
    Discount, // 折扣
    Gift,     // 赠送
    RoundOff, // 抹零
    Void,     // 退菜
    Reopen,   // 反结账
};
inline constexpr std::size_t kExtraPermissionCount = 5;

// Who is logged in, as read at the login; it changes only at the next successful login.
struct CurrentUser {
    std::string name;
    int skin = 0;
    std::array<std::int64_t, kPermissionCount> permissions{};
    std::array<bool, kExtraPermissionCount> extraPermissions{};

    bool granted(Permission permission) const {
        return permissions[static_cast<std::size_t>(permission)] != 0;
    }
    bool granted(ExtraPermission permission) const {
        return extraPermissions[static_cast<std::size_t>(permission)];
    }
};

} // namespace app
