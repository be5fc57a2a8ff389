#pragma once

// The data of an earlier version of the program, made from the delivered database by taking away
// again what each later version added.

#include <string>

namespace testing_support {

// What the fourth version added, one statement each: the same on a file and on a server.
inline constexpr const char* kFourthVersionAdditions[] = {
    "DROP INDEX 结账记录_日结序号",
    "DROP INDEX 删除记录_日结序号",
    "DROP INDEX 日结_结束",
    "ALTER TABLE 结账记录 DROP COLUMN 日结序号",
    "ALTER TABLE 删除记录 DROP COLUMN 日结序号",
};

// What the seventh version added: the trail, the adjustments and the rows' links to the trail.
inline constexpr const char* kSeventhVersionAdditions[] = {
    "DROP TABLE 变更轨迹",
    "DROP TABLE 优惠记录",
    "DROP INDEX 结账记录_轨迹序号",
    "DROP INDEX 付款记录_轨迹序号",
    "ALTER TABLE 结账记录 DROP COLUMN 轨迹序号",
    "ALTER TABLE 结账记录 DROP COLUMN 冲销序号",
    "ALTER TABLE 付款记录 DROP COLUMN 轨迹序号",
    "ALTER TABLE 付款记录 DROP COLUMN 冲销序号",
    "ALTER TABLE 日结 DROP COLUMN 轨迹序号",
};

// What the eighth version added: the journal of kitchen tickets.
inline constexpr const char* kEighthVersionAdditions[] = {
    "DROP TABLE 厨房单",
};

// What the sixth version added: the permissions beyond the ten.
inline constexpr const char* kSixthVersionAdditions[] = {
    "DROP TABLE 附加权限",
};

// What the fifth version added: the payments, merges and splits.
inline constexpr const char* kFifthVersionAdditions[] = {
    "DROP TABLE 付款记录",
    "DROP TABLE 并台记录",
    "DROP TABLE 并台明细",
    "DROP TABLE 拆单记录",
};

// The script that makes the delivered cysj.db a file as the program of `version` (0 to 7) left
// it: the six shared tables alone at 0.
inline std::string earlierVersionScript(int version) {
    std::string script;
    for (const char* statement : kEighthVersionAdditions)
        script += std::string(statement) + "; ";
    if (version == 7) return script + "PRAGMA user_version = 7;";
    for (const char* statement : kSeventhVersionAdditions)
        script += std::string(statement) + "; ";
    if (version == 6) return script + "PRAGMA user_version = 6;";
    for (const char* statement : kSixthVersionAdditions)
        script += std::string(statement) + "; ";
    if (version == 5) return script + "PRAGMA user_version = 5;";
    for (const char* statement : kFifthVersionAdditions)
        script += std::string(statement) + "; ";
    if (version == 4) return script + "PRAGMA user_version = 4;";
    for (const char* statement : kFourthVersionAdditions)
        script += std::string(statement) + "; ";
    if (version < 3) script += "DROP TABLE 打印机; DROP TABLE 打印机分类; DROP TABLE 送厨记录; ";
    if (version < 2)
        script +=
            "DROP TABLE 结账记录; DROP TABLE 日结; DROP TABLE 删除记录; DROP TABLE 删除明细; ";
    if (version < 1) script += "DROP TABLE 程序设置; ";
    return script + "PRAGMA user_version = " + std::to_string(version) + ";";
}

} // namespace testing_support
