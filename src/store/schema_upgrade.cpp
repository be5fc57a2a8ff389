#include "store/schema_upgrade.h"

#include "store/database.h"
#include "store/engine.h"

#include <string>
#include <vector>

namespace store {
namespace {

// What each version adds, in order: entry i brings a file from version i to version i + 1. The
// delivered database's script creates the same tables and writes the newest version.
constexpr const char* kSteps[kSchemaVersion] = {
    "CREATE TABLE IF NOT EXISTS 程序设置 (名称 TEXT PRIMARY KEY, 值 TEXT);",
    R"sql(CREATE TABLE IF NOT EXISTS 结账记录 (单号 TEXT, 结账时间 TEXT, 应收 INTEGER, 实收 INTEGER,
    找零 INTEGER, 付款方式 TEXT, 操作员 TEXT);
CREATE INDEX IF NOT EXISTS 结账记录_结账时间 ON 结账记录 (结账时间);
CREATE INDEX IF NOT EXISTS 结账记录_单号 ON 结账记录 (单号);
CREATE TABLE IF NOT EXISTS 日结 (序号 INTEGER PRIMARY KEY, 日结时间 TEXT, 开始 TEXT, 结束 TEXT,
    首单 TEXT, 末单 TEXT, 单数 INTEGER, 人数 INTEGER, 应收合计 INTEGER, 现金 INTEGER,
    微信 INTEGER, 支付宝 INTEGER, 银行卡 INTEGER, 其他 INTEGER, 未记录 INTEGER, 现金实收 INTEGER,
    现金找零 INTEGER, 备用金 INTEGER, 应有现金 INTEGER, 实点现金 INTEGER, 差额 INTEGER,
    未结单数 INTEGER, 未结金额 INTEGER, 删除单数 INTEGER, 删除金额 INTEGER, 下次备用金 INTEGER,
    操作员 TEXT);
CREATE TABLE IF NOT EXISTS 删除记录 (删除时间 TEXT, 操作员 TEXT, 已日结 INTEGER, 单号 TEXT,
    时间 TEXT, 台号 TEXT, 人数 INTEGER, 金额 INTEGER, 状态 INTEGER, 备注 TEXT);
CREATE INDEX IF NOT EXISTS 删除记录_删除时间 ON 删除记录 (删除时间);
CREATE TABLE IF NOT EXISTS 删除明细 (删除时间 TEXT, 单号 TEXT, 菜品 TEXT, 单价 INTEGER,
    数量 INTEGER, 金额 INTEGER, 分类 TEXT);)sql",
    R"sql(CREATE TABLE IF NOT EXISTS 打印机 (名称 TEXT PRIMARY KEY, 连接 TEXT, 地址 TEXT,
    端口 INTEGER, 纸宽 INTEGER, 编码 TEXT, 切纸 INTEGER, 钱箱 INTEGER, 打印小票 INTEGER,
    打印日结 INTEGER);
CREATE TABLE IF NOT EXISTS 打印机分类 (打印机 TEXT, 分类 TEXT);
CREATE TABLE IF NOT EXISTS 送厨记录 (单号 TEXT, 菜品 TEXT, 分类 TEXT, 已送数量 INTEGER);
CREATE INDEX IF NOT EXISTS 送厨记录_单号 ON 送厨记录 (单号);)sql",
    // Which close covers a settlement or a deletion is stored with it, decided inside the close's
    // own transaction: a bill settled in the very second of a close belongs to one page, not to
    // none. Rows of an earlier version take the first close whose period holds their moment.
    R"sql(ALTER TABLE 结账记录 ADD COLUMN 日结序号 INTEGER;
ALTER TABLE 删除记录 ADD COLUMN 日结序号 INTEGER;
CREATE INDEX IF NOT EXISTS 日结_结束 ON 日结 (结束);
UPDATE 结账记录 SET 日结序号 = (SELECT 序号 FROM 日结 WHERE 结束 >= 结账记录.结账时间
    ORDER BY 结束 LIMIT 1);
UPDATE 删除记录 SET 日结序号 = (SELECT 序号 FROM 日结 WHERE 结束 >= 删除记录.删除时间
    ORDER BY 结束 LIMIT 1);
CREATE INDEX IF NOT EXISTS 结账记录_日结序号 ON 结账记录 (日结序号);
CREATE INDEX IF NOT EXISTS 删除记录_日结序号 ON 删除记录 (日结序号);)sql",
    // The moves of a service: each payment of a bill paid in several ways or shares, and what a
    // merge took from the described tables and a split gave to a new order.
    R"sql(CREATE TABLE IF NOT EXISTS 付款记录 (单号 TEXT, 付款时间 TEXT, 付款方式 TEXT,
    金额 INTEGER, 实收 INTEGER, 操作员 TEXT);
CREATE INDEX IF NOT EXISTS 付款记录_单号 ON 付款记录 (单号);
CREATE TABLE IF NOT EXISTS 并台记录 (并台时间 TEXT, 操作员 TEXT, 单号 TEXT, 时间 TEXT,
    台号 TEXT, 人数 INTEGER, 金额 INTEGER, 并入单号 TEXT, 并入台号 TEXT);
CREATE INDEX IF NOT EXISTS 并台记录_并入单号 ON 并台记录 (并入单号);
CREATE TABLE IF NOT EXISTS 并台明细 (并台时间 TEXT, 单号 TEXT, 菜品 TEXT, 单价 INTEGER,
    数量 INTEGER, 金额 INTEGER, 分类 TEXT);
CREATE INDEX IF NOT EXISTS 并台明细_单号 ON 并台明细 (单号);
CREATE TABLE IF NOT EXISTS 拆单记录 (拆单时间 TEXT, 操作员 TEXT, 单号 TEXT, 台号 TEXT,
    新单号 TEXT, 新台号 TEXT);)sql",
    // The permissions beyond the described ten, one row a user name; a name without a row has
    // none of them (the administrator has them all, whatever its row says).
    R"sql(CREATE TABLE IF NOT EXISTS 附加权限 (用户 TEXT, 折扣 INTEGER, 赠送 INTEGER, 抹零 INTEGER,
    退菜 INTEGER, 反结账 INTEGER);
CREATE INDEX IF NOT EXISTS 附加权限_用户 ON 附加权限 (用户);)sql",
    // The trail of changes to money and orders, each entry's hash covering the one before; the
    // adjustments of open bills; and which entry covers each settlement and payment, which
    // reversed it, and where the trail stood at each day close.
    R"sql(CREATE TABLE IF NOT EXISTS 变更轨迹 (序号 INTEGER PRIMARY KEY, 时间 TEXT, 操作员 TEXT,
    单号 TEXT, 类别 TEXT, 金额 INTEGER, 原因 TEXT, 内容 TEXT, 前哈希 TEXT, 哈希 TEXT);
CREATE INDEX IF NOT EXISTS 变更轨迹_单号 ON 变更轨迹 (单号);
CREATE TABLE IF NOT EXISTS 优惠记录 (单号 TEXT, 优惠时间 TEXT, 操作员 TEXT, 菜品 TEXT,
    类别 TEXT, 数值 INTEGER, 原因 TEXT, 金额 INTEGER, 轨迹序号 INTEGER, 失效序号 INTEGER);
CREATE INDEX IF NOT EXISTS 优惠记录_单号 ON 优惠记录 (单号);
ALTER TABLE 结账记录 ADD COLUMN 轨迹序号 INTEGER;
ALTER TABLE 结账记录 ADD COLUMN 冲销序号 INTEGER;
ALTER TABLE 付款记录 ADD COLUMN 轨迹序号 INTEGER;
ALTER TABLE 付款记录 ADD COLUMN 冲销序号 INTEGER;
ALTER TABLE 日结 ADD COLUMN 轨迹序号 INTEGER;
CREATE INDEX IF NOT EXISTS 结账记录_轨迹序号 ON 结账记录 (轨迹序号);
CREATE INDEX IF NOT EXISTS 付款记录_轨迹序号 ON 付款记录 (轨迹序号);)sql",
    // The journal of kitchen tickets: each ticket a row written with the change it reports, then
    // printed from here, printer by printer, until its printer confirms it.
    R"sql(CREATE TABLE IF NOT EXISTS 厨房单 (序号 INTEGER PRIMARY KEY, 打印机 TEXT, 营业日 TEXT,
    票号 INTEGER, 时间 TEXT, 操作员 TEXT, 单号 TEXT, 台号 TEXT, 类别 TEXT, 内容 TEXT,
    状态 INTEGER, 应答 TEXT, 原票号 INTEGER);
CREATE INDEX IF NOT EXISTS 厨房单_状态 ON 厨房单 (状态);
CREATE INDEX IF NOT EXISTS 厨房单_营业日 ON 厨房单 (营业日, 打印机);)sql",
};

// The same for a server: entry i brings a server from version kFirstServerVersion + i to the next.
const std::vector<const char*> kServerSteps[kSchemaVersion - kFirstServerVersion] = {
    {
        "ALTER TABLE 结账记录 ADD COLUMN 日结序号 BIGINT",
        "ALTER TABLE 删除记录 ADD COLUMN 日结序号 BIGINT",
        "CREATE INDEX 日结_结束 ON 日结 (结束)",
        "UPDATE 结账记录 SET 日结序号 = (SELECT 序号 FROM 日结 WHERE 结束 >= 结账记录.结账时间 "
        "ORDER BY 结束 LIMIT 1)",
        "UPDATE 删除记录 SET 日结序号 = (SELECT 序号 FROM 日结 WHERE 结束 >= 删除记录.删除时间 "
        "ORDER BY 结束 LIMIT 1)",
        "CREATE INDEX 结账记录_日结序号 ON 结账记录 (日结序号)",
        "CREATE INDEX 删除记录_日结序号 ON 删除记录 (日结序号)",
    },
    {
        "CREATE TABLE 付款记录 (rowid BIGSERIAL UNIQUE, 单号 TEXT, 付款时间 TEXT, 付款方式 TEXT, "
        "金额 BIGINT, 实收 BIGINT, 操作员 TEXT)",
        "CREATE INDEX 付款记录_单号 ON 付款记录 (单号)",
        "CREATE TABLE 并台记录 (rowid BIGSERIAL UNIQUE, 并台时间 TEXT, 操作员 TEXT, 单号 TEXT, "
        "时间 TEXT, 台号 TEXT, 人数 BIGINT, 金额 BIGINT, 并入单号 TEXT, 并入台号 TEXT)",
        "CREATE INDEX 并台记录_并入单号 ON 并台记录 (并入单号)",
        "CREATE TABLE 并台明细 (rowid BIGSERIAL UNIQUE, 并台时间 TEXT, 单号 TEXT, 菜品 TEXT, "
        "单价 BIGINT, 数量 BIGINT, 金额 BIGINT, 分类 TEXT)",
        "CREATE INDEX 并台明细_单号 ON 并台明细 (单号)",
        "CREATE TABLE 拆单记录 (rowid BIGSERIAL UNIQUE, 拆单时间 TEXT, 操作员 TEXT, 单号 TEXT, "
        "台号 TEXT, 新单号 TEXT, 新台号 TEXT)",
    },
    {
        "CREATE TABLE 附加权限 (rowid BIGSERIAL UNIQUE, 用户 TEXT, 折扣 BIGINT, 赠送 BIGINT, "
        "抹零 BIGINT, 退菜 BIGINT, 反结账 BIGINT)",
        "CREATE INDEX 附加权限_用户 ON 附加权限 (用户)",
    },
    {
        "CREATE TABLE 变更轨迹 (rowid BIGSERIAL UNIQUE, 序号 BIGINT PRIMARY KEY, 时间 TEXT, "
        "操作员 TEXT, 单号 TEXT, 类别 TEXT, 金额 BIGINT, 原因 TEXT, 内容 TEXT, 前哈希 TEXT, "
        "哈希 TEXT)",
        "CREATE INDEX 变更轨迹_单号 ON 变更轨迹 (单号)",
        "CREATE TABLE 优惠记录 (rowid BIGSERIAL UNIQUE, 单号 TEXT, 优惠时间 TEXT, 操作员 TEXT, "
        "菜品 TEXT, 类别 TEXT, 数值 BIGINT, 原因 TEXT, 金额 BIGINT, 轨迹序号 BIGINT, "
        "失效序号 BIGINT)",
        "CREATE INDEX 优惠记录_单号 ON 优惠记录 (单号)",
        "ALTER TABLE 结账记录 ADD COLUMN 轨迹序号 BIGINT",
        "ALTER TABLE 结账记录 ADD COLUMN 冲销序号 BIGINT",
        "ALTER TABLE 付款记录 ADD COLUMN 轨迹序号 BIGINT",
        "ALTER TABLE 付款记录 ADD COLUMN 冲销序号 BIGINT",
        "ALTER TABLE 日结 ADD COLUMN 轨迹序号 BIGINT",
        "CREATE INDEX 结账记录_轨迹序号 ON 结账记录 (轨迹序号)",
        "CREATE INDEX 付款记录_轨迹序号 ON 付款记录 (轨迹序号)",
    },
    {
        "CREATE TABLE 厨房单 (rowid BIGSERIAL UNIQUE, 序号 BIGINT PRIMARY KEY, 打印机 TEXT, "
        "营业日 TEXT, 票号 BIGINT, 时间 TEXT, 操作员 TEXT, 单号 TEXT, 台号 TEXT, 类别 TEXT, "
        "内容 TEXT, 状态 BIGINT, 应答 TEXT, 原票号 BIGINT)",
        "CREATE INDEX 厨房单_状态 ON 厨房单 (状态)",
        "CREATE INDEX 厨房单_营业日 ON 厨房单 (营业日, 打印机)",
    },
};

} // namespace

const char* schemaStep(int version) {
    return kSteps[version];
}

const std::vector<const char*>& serverSchemaStep(int version) {
    return kServerSteps[version - kFirstServerVersion];
}

SchemaUpgrade bringSchemaUpToDate(Database& database) {
    return database.engine()->bringUpToDate();
}

namespace {

// The six tables other programs share, as the delivered database's script has them: this program
// never changes them, so every version of its files holds them so.
constexpr char kSixTables[] =
    R"sql(CREATE TABLE 用户 (用户 TEXT, 密码 TEXT, 皮肤 INTEGER, 开台 INTEGER,
    结账 INTEGER, 查询 INTEGER, 删除 INTEGER, 流水导出 INTEGER, 单台导出 INTEGER, 设置用户 INTEGER,
    设置餐台 INTEGER, 设置菜品 INTEGER, 设置公告 INTEGER, 公告内容 TEXT);
CREATE TABLE 餐台 (餐台 TEXT);
CREATE TABLE 分类 (分类 TEXT);
CREATE TABLE 菜品 (菜品 TEXT, 分类 TEXT);
CREATE TABLE 流水 (单号 TEXT, 时间 TEXT, 台号 TEXT, 人数 INTEGER, 金额 INTEGER, 状态 INTEGER,
    操作 TEXT, 备注 TEXT);
CREATE TABLE 明细 (单号 TEXT, 菜品 TEXT, 单价 INTEGER, 数量 INTEGER, 金额 INTEGER, 分类 TEXT);
CREATE INDEX 流水_单号 ON 流水 (单号);
CREATE INDEX 流水_状态 ON 流水 (状态);
CREATE INDEX 明细_单号 ON 明细 (单号);
)sql";

} // namespace

std::string schemaScript(int version) {
    if (version < 0 || version > kSchemaVersion) return {};
    std::string script = kSixTables;
    for (int step = 0; step < version; ++step)
        script += std::string(kSteps[step]) + "\n";
    return script;
}

} // namespace store
