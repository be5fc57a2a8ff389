/*
 * Writes the trail of changes for a generated history. Each settle call appends hashed entries to
 * 变更轨迹, each chained to the one before, and writes the rows of 优惠记录 and 付款记录 that name them. The
 * three inserts are prepared once in the constructor and rebound for every row. sequence_ and
 * previous_ carry the chain from one append to the next, so the order of the calls is the order of
 * the chain. schemaKeepsTrail looks the table up first.
 */
#include "trail_history.h"

#include "trail/covered_rows.h"
#include "trail/trail.h"

#include <stdexcept>

namespace bench {

bool schemaKeepsTrail(SqliteFile& db) {
    // Looks the table up in sqlite_master, so no statement touches a table the schema lacks.
    return db.integer(
               "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '变更轨迹'") > 0;
}

TrailWriter::TrailWriter(SqliteFile& db)
    : entryInsert_(db.prepare("INSERT INTO 变更轨迹 (序号, 时间, 操作员, 单号, 类别, 金额, 原因, "
                              "内容, 前哈希, 哈希) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
      paymentInsert_(db.prepare("INSERT INTO 付款记录 (单号, 付款时间, 付款方式, 金额, 实收, "
                                "操作员, 轨迹序号) VALUES (?, ?, ?, ?, ?, ?, ?)")),
      adjustmentInsert_(
          db.prepare("INSERT INTO 优惠记录 (单号, 优惠时间, 操作员, 菜品, 类别, "
                     "数值, 原因, 金额, 轨迹序号) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?)")) {}

long long TrailWriter::append(const std::string& moment, const std::string& who,
                              const std::string& number, const std::string& kind, long long amount,
                              const std::string& reason, const std::string& detail) {
    // The entry takes the next sequence number, counting from 1, and the previous entry's hash;
    // its own hash stays empty until hashOf fills it.
    trail::Entry entry{++sequence_, moment, who,    number,    kind,
                       amount,      reason, detail, previous_, {}};
    entry.hash = trail::hashOf(entry);
    // Nothing is written when no hash could be made.
    if (entry.hash.empty()) throw std::runtime_error("no SHA-256 for the trail");
    entryInsert_.bind(1, entry.sequence);
    entryInsert_.bind(2, entry.moment);
    entryInsert_.bind(3, entry.who);
    entryInsert_.bind(4, entry.number);
    entryInsert_.bind(5, entry.kind);
    entryInsert_.bind(6, entry.amount);
    entryInsert_.bind(7, entry.reason);
    entryInsert_.bind(8, entry.detail);
    entryInsert_.bind(9, entry.previous);
    entryInsert_.bind(10, entry.hash);
    entryInsert_.run();
    // Kept so the next append chains to this entry.
    previous_ = entry.hash;
    return entry.sequence;
}

long long TrailWriter::settle(const Bill& bill, bool adjusted) {
    if (adjusted) {
        // A tenth off the whole bill, given as the bill was asked for.
        const std::string& given = bill.adjustedAt;
        const char* reason = "熟客";
        const long long percent = 90;
        const long long entry =
            append(given, bill.who, bill.number, trail::kBillDiscount, bill.gross / 10, reason,
                   trail::adjustmentDetail(given, "", percent));
        adjustmentInsert_.bind(1, bill.number);
        adjustmentInsert_.bind(2, given);
        adjustmentInsert_.bind(3, bill.who);
        adjustmentInsert_.bind(4, trail::kBillDiscount);
        adjustmentInsert_.bind(5, percent);
        adjustmentInsert_.bind(6, reason);
        adjustmentInsert_.bind(7, bill.gross / 10);
        // The adjustment row names its own trail entry.
        adjustmentInsert_.bind(8, entry);
        adjustmentInsert_.run();
        ++adjustments_;
    }
    // Paid in one payment at the checkout: one entry covers the settlement and its payment.
    const long long settlement = append(
        bill.settledAt, bill.who, bill.number, trail::kSettledAndPaid, bill.due, "",
        trail::settlementDetail(bill.settledAt, bill.received, bill.change, bill.way, bill.gross));
    paymentInsert_.bind(1, bill.number);
    paymentInsert_.bind(2, bill.settledAt);
    paymentInsert_.bind(3, bill.way);
    paymentInsert_.bind(4, bill.due);
    paymentInsert_.bind(5, bill.received);
    paymentInsert_.bind(6, bill.who);
    // The payment row names the same entry that the caller puts on the settlement row.
    paymentInsert_.bind(7, settlement);
    paymentInsert_.run();
    return settlement;
}

} // namespace bench
