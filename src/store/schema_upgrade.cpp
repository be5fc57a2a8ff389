#include "store/schema_upgrade.h"

#include "store/connection.h"
#include "store/server_cursor.h"
#include "store/server_session.h"
#include "store/database.h"

#include <sqlite3.h>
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
};

// The same for a server, one statement an entry, from the first version veltrano-db made: entry i
// brings a server from version kFirstServerVersion + i to the next.
constexpr int kFirstServerVersion = 3;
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
};

int userVersion(sqlite3* handle) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
}

bool run(sqlite3* handle, const std::string& sql, FaultLog& faults) {
    const int result = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
    faults.note(result);
    return result == SQLITE_OK;
}

std::optional<std::int64_t> serverVersion(ServerSession& server) {
    const auto version = server.run("SELECT max(版本) FROM 数据库版本");
    if (!version || version->rows() != 1 || version->isNull(0, 0)) return std::nullopt;
    return serverInteger(version->value(0, 0));
}

// A server's tables are made by veltrano-db; a later program adds what its version brings, under
// the write lock so that two counters started together upgrade once.
SchemaUpgrade bringServerUpToDate(ServerSession& server) {
    const auto before = serverVersion(server);
    if (!before || *before < kFirstServerVersion) return SchemaUpgrade::Failed;
    if (*before > kSchemaVersion) return SchemaUpgrade::Newer;
    if (*before == kSchemaVersion) return SchemaUpgrade::UpToDate;
    if (!server.begin(true)) return SchemaUpgrade::Failed;
    // Another counter may have brought it up to date while this one waited for the lock.
    const auto current = serverVersion(server);
    bool done = current && *current >= kFirstServerVersion && *current <= kSchemaVersion;
    for (std::int64_t step = done ? *current : kSchemaVersion; step < kSchemaVersion; ++step)
        for (const char* statement : kServerSteps[step - kFirstServerVersion])
            done = done && server.write(statement).has_value();
    done = done && server.write("UPDATE 数据库版本 SET 版本 = $1", {std::to_string(kSchemaVersion)})
                       .has_value();
    if (!done || !server.commit()) {
        if (server.inTransaction()) server.rollback();
        return SchemaUpgrade::Failed;
    }
    return *current == kSchemaVersion ? SchemaUpgrade::UpToDate : SchemaUpgrade::Upgraded;
}

} // namespace

SchemaUpgrade bringSchemaUpToDate(Database& database) {
    if (database.server_) return bringServerUpToDate(*database.server_);
    if (!database.connection_ || database.Damaged() || database.InTransaction())
        return SchemaUpgrade::Failed;
    sqlite3* handle = database.connection_->handle();
    FaultLog& faults = *database.faults_;
    const int before = userVersion(handle);
    if (before < 0) return SchemaUpgrade::Failed;
    if (before > kSchemaVersion) return SchemaUpgrade::Newer;
    if (before == kSchemaVersion) return SchemaUpgrade::UpToDate;

    if (!database.BeginWriteTransaction()) return SchemaUpgrade::Failed;
    // Another program may have brought it up to date while this one waited for the lock.
    const int current = userVersion(handle);
    bool done = current >= 0 && current <= kSchemaVersion;
    for (int step = current; done && step < kSchemaVersion; ++step)
        done = run(handle, kSteps[step], faults);
    done = done && run(handle, "PRAGMA user_version = " + std::to_string(kSchemaVersion), faults);
    if (!done || !database.CommitTransaction()) {
        if (database.InTransaction()) database.RollbackTransaction();
        return current > kSchemaVersion ? SchemaUpgrade::Newer : SchemaUpgrade::Failed;
    }
    return current == kSchemaVersion ? SchemaUpgrade::UpToDate : SchemaUpgrade::Upgraded;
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
