#include "trail/chain_check.h"

#include "store/database.h"
#include "store/query.h"
#include "support/sha256.h"
#include "trail/covered_rows.h"
#include "trail/trail.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <thread>
#include <vector>

namespace trail {
namespace {

bool coversAdjustment(std::string_view kind) {
    return kind == kLineDiscount || kind == kLineAmountOff || kind == kGift ||
           kind == kBillDiscount || kind == kBillAmountOff || kind == kRoundOff;
}

// An entry that marks rows reversed rather than covering one of its own.
bool reverses(std::string_view kind) {
    return kind == kReopened || kind == kPaymentTakenBack;
}

std::string entryName(std::int64_t sequence) {
    return "第 " + std::to_string(sequence) + " 条";
}

// What one part of the check found: the first break, in the chain's order (a row no entry covers
// counts after every entry).
class Findings {
public:
    void found(std::int64_t sequence, std::string what) {
        const auto order = [](std::int64_t s) { return s == 0 ? LLONG_MAX : s; };
        if (!broken_ || order(sequence) < order(broken_->sequence))
            broken_ = Break{sequence, std::move(what)};
    }
    void merge(const Findings& other) {
        if (other.broken_) found(other.broken_->sequence, other.broken_->what);
    }
    const std::optional<Break>& broken() const { return broken_; }

private:
    std::optional<Break> broken_;
};

// The entries whose rows must be there, by the table that holds them: the chain's part lists
// what its entries cover, the rows' part which entries its rows name.
struct Covered {
    std::vector<std::int64_t> settlements;
    std::vector<std::int64_t> payments;
    std::vector<std::int64_t> adjustments;
};

// The chain from `from` to `last`: each entry follows the one before without a gap and carries
// the previous hash and its own.
struct ChainPart {
    bool read = false;
    std::int64_t entries = 0;
    Findings findings;
    Covered covered;
};

ChainPart followChain(store::Database& database, std::int64_t from, std::int64_t last) {
    ChainPart part;
    store::FaultWatch watch(database.Faults());
    std::string previous;
    if (from > 1) {
        store::Query anchor(database, "SELECT 哈希 FROM 变更轨迹 WHERE 序号 = ?");
        anchor.bind(from - 1);
        if (anchor.next())
            previous = anchor.text(0);
        else
            part.findings.found(from - 1, entryName(from - 1) + "已不在轨迹中");
    }
    store::Query rows(database, "SELECT 序号, 时间, 操作员, 单号, 类别, 金额, 原因, 内容, 前哈希, "
                                "哈希 FROM 变更轨迹 WHERE 序号 >= ? AND 序号 <= ? ORDER BY 序号");
    rows.bind(from).bind(last);
    std::int64_t expected = from;
    bool chained = true;
    std::string scratch;
    while (rows.next()) {
        const EntryView entry{rows.integer(0), rows.view(1), rows.view(2),
                              rows.view(3),    rows.view(4), rows.integer(5),
                              rows.view(6),    rows.view(7), rows.view(8)};
        const std::string_view hash = rows.view(9);
        ++part.entries;
        if (chained && entry.sequence != expected) {
            part.findings.found(expected, entryName(expected) + "已不在轨迹中");
            chained = false;
        } else if (chained && (entry.previous != previous || !hashMatches(scratch, entry, hash))) {
            part.findings.found(entry.sequence, entryName(entry.sequence) + "的内容被改动");
            chained = false;
        }
        previous.assign(hash);
        ++expected;
        if (entry.kind == kSettled) part.covered.settlements.push_back(entry.sequence);
        if (entry.kind == kPaid) part.covered.payments.push_back(entry.sequence);
        if (coversAdjustment(entry.kind)) part.covered.adjustments.push_back(entry.sequence);
    }
    if (chained && expected <= last)
        part.findings.found(expected, entryName(expected) + "已不在轨迹中");
    part.read = !watch.failed();
    return part;
}

// The settlements, payments and adjustments the entries from `from` to `last` cover, each read
// beside its entry: it must still read as the entry says, and one reversed must name the entry
// that reversed it. Rows written since the trail's first checked entry must each name theirs.
struct RowsPart {
    bool read = false;
    Findings findings;
    Covered covered;
};

class RowCheck {
public:
    RowCheck(store::Database& database, std::int64_t from, std::int64_t last)
        : database_(database), from_(from), last_(last) {}

    RowsPart run() {
        settlements();
        payments();
        adjustments();
        unlinked();
        part_.read = !watch_.failed();
        return std::move(part_);
    }

private:
    void mismatch(std::int64_t sequence, std::string_view number, std::string_view what) {
        part_.findings.found(sequence, "单号 " + std::string(number) + " 的" + std::string(what) +
                                           "与" + entryName(sequence) + "不符");
    }

    // A row naming an entry written after the check began is left to the next check; one naming
    // an entry that is not there at all is broken.
    bool beyondTheCheck(std::int64_t sequence, bool noEntry, std::string_view number,
                        std::string_view what) {
        if (sequence <= last_) return false;
        if (noEntry)
            part_.findings.found(sequence, "单号 " + std::string(number) + " 的" +
                                               std::string(what) + "所记的" + entryName(sequence) +
                                               "不在轨迹中");
        return true;
    }

    // The row's reversal, read as columns `kind` and `number` of its reversing entry.
    void checkReversal(const store::Query& rows, int reversedBy, int kind, int number,
                       std::string_view rowNumber, std::string_view what) {
        if (rows.isNull(reversedBy)) return;
        const std::int64_t by = rows.integer(reversedBy);
        if (by < from_ || by > last_) return;
        if (rows.isNull(kind) || !reverses(rows.view(kind)) || rows.view(number) != rowNumber)
            part_.findings.found(by, "单号 " + std::string(rowNumber) + " 的" + std::string(what) +
                                         "的冲销没有对应的记录");
    }

    void settlements() {
        // The order is found by its number: "状态 + 0" keeps SQLite from taking the index of
        // the states instead, which holds every settled order.
        store::Query rows(
            database_, "SELECT s.轨迹序号, s.单号, s.结账时间, s.应收, s.实收, s.找零, s.付款方式, "
                       "s.冲销序号, o.金额, t.单号, t.类别, t.金额, t.内容, r.类别, r.单号 "
                       "FROM 结账记录 s LEFT JOIN 变更轨迹 t ON t.序号 = s.轨迹序号 "
                       "LEFT JOIN 变更轨迹 r ON r.序号 = s.冲销序号 "
                       "LEFT JOIN 流水 o ON o.单号 = s.单号 AND o.状态 + 0 = 1 "
                       "AND s.冲销序号 IS NULL WHERE s.轨迹序号 >= ?");
        rows.bind(from_);
        while (rows.next()) {
            const std::int64_t sequence = rows.integer(0);
            const std::string_view number = rows.view(1);
            if (beyondTheCheck(sequence, rows.isNull(10), number, "结账")) continue;
            part_.covered.settlements.push_back(sequence);
            const std::string detail = settlementDetail(std::string(rows.view(2)), rows.integer(4),
                                                        rows.integer(5), std::string(rows.view(6)));
            const std::string_view stored = rows.view(12);
            const bool same =
                !rows.isNull(10) && rows.view(10) == kSettled && rows.view(9) == number &&
                rows.integer(11) == rows.integer(3) &&
                (rows.isNull(8) ? stored.starts_with(detail + ";金额=")
                                : stored == detail + ";金额=" + std::to_string(rows.integer(8)));
            if (!same) mismatch(sequence, number, "结账");
            checkReversal(rows, 7, 13, 14, number, "结账");
        }
    }

    void payments() {
        store::Query rows(database_,
                          "SELECT p.轨迹序号, p.单号, p.付款时间, p.付款方式, p.金额, p.实收, "
                          "p.冲销序号, t.单号, t.类别, t.金额, t.内容, r.类别, r.单号 "
                          "FROM 付款记录 p LEFT JOIN 变更轨迹 t ON t.序号 = p.轨迹序号 "
                          "LEFT JOIN 变更轨迹 r ON r.序号 = p.冲销序号 "
                          "WHERE p.轨迹序号 >= ?");
        rows.bind(from_);
        while (rows.next()) {
            const std::int64_t sequence = rows.integer(0);
            const std::string_view number = rows.view(1);
            if (beyondTheCheck(sequence, rows.isNull(8), number, "付款")) continue;
            part_.covered.payments.push_back(sequence);
            const bool same =
                !rows.isNull(8) && rows.view(8) == kPaid && rows.view(7) == number &&
                rows.integer(9) == rows.integer(4) &&
                rows.view(10) == paymentDetail(std::string(rows.view(2)), std::string(rows.view(3)),
                                               rows.integer(5));
            if (!same) mismatch(sequence, number, "付款");
            checkReversal(rows, 6, 11, 12, number, "付款");
        }
    }

    void adjustments() {
        store::Query rows(database_,
                          "SELECT a.轨迹序号, a.单号, a.优惠时间, a.菜品, a.类别, a.数值, a.原因, "
                          "t.单号, t.类别, t.原因, t.内容 FROM 优惠记录 a "
                          "LEFT JOIN 变更轨迹 t ON t.序号 = a.轨迹序号 "
                          "WHERE a.轨迹序号 >= ?");
        rows.bind(from_);
        while (rows.next()) {
            const std::int64_t sequence = rows.integer(0);
            const std::string_view number = rows.view(1);
            if (beyondTheCheck(sequence, rows.isNull(8), number, "优惠")) continue;
            part_.covered.adjustments.push_back(sequence);
            const bool same =
                !rows.isNull(8) && rows.view(8) == rows.view(4) && rows.view(7) == number &&
                rows.view(9) == rows.view(6) &&
                rows.view(10) == adjustmentDetail(std::string(rows.view(2)),
                                                  std::string(rows.view(3)), rows.integer(5));
            if (!same) mismatch(sequence, number, rows.text(4));
        }
    }

    void unlinked() {
        store::Query first(database_, "SELECT 时间 FROM 变更轨迹 WHERE 序号 = ?");
        first.bind(from_);
        if (!first.next()) return;
        const std::string since = first.text(0);
        const auto find = [&](const char* sql, const char* what) {
            store::Query rows(database_, sql);
            rows.bind(since);
            while (rows.next())
                part_.findings.found(0, "单号 " + rows.text(0) + " 的" + what + "不在轨迹中");
        };
        find("SELECT 单号 FROM 结账记录 WHERE 结账时间 >= ? AND 轨迹序号 IS NULL", "结账");
        find("SELECT 单号 FROM 付款记录 WHERE 付款时间 >= ? AND 轨迹序号 IS NULL", "付款");
        find("SELECT 单号 FROM 优惠记录 WHERE 优惠时间 >= ? AND 轨迹序号 IS NULL", "优惠");
    }

    store::Database& database_;
    std::int64_t from_;
    std::int64_t last_;
    store::FaultWatch watch_{database_.Faults()};
    RowsPart part_;
};

// An entry whose row is gone: the row was deleted behind the program's back.
void findMissing(std::vector<std::int64_t> entries, std::vector<std::int64_t> rows,
                 std::string_view what, Findings& findings) {
    std::sort(rows.begin(), rows.end());
    for (const std::int64_t entry : entries)
        if (!std::binary_search(rows.begin(), rows.end(), entry))
            return findings.found(entry,
                                  entryName(entry) + "记下的" + std::string(what) + "已被删除");
}

} // namespace

ChainCheck checkChain(store::Database& database, std::int64_t from,
                      const std::function<bool(store::Database&)>& openAnother) {
    from = std::max<std::int64_t>(from, 1);
    ChainCheck check;
    // Both parts stop at the entry last written when the check began: its rows were committed
    // with it, so a connection opened afterwards sees them whatever comes meanwhile.
    const auto last = lastSequence(database);
    if (!last) return check;

    RowsPart rows;
    ChainPart chain;
    store::Database other;
    if (openAnother && openAnother(other)) {
        std::thread rowReader([&] { rows = RowCheck(other, from, *last).run(); });
        chain = followChain(database, from, *last);
        rowReader.join();
    } else {
        chain = followChain(database, from, *last);
        rows = RowCheck(database, from, *last).run();
    }
    check.read = chain.read && rows.read;
    check.entries = chain.entries;
    if (!check.read) return check;
    Findings findings = chain.findings;
    findings.merge(rows.findings);
    findMissing(chain.covered.settlements, rows.covered.settlements, "结账", findings);
    findMissing(chain.covered.payments, rows.covered.payments, "付款", findings);
    findMissing(chain.covered.adjustments, rows.covered.adjustments, "优惠", findings);
    check.broken = findings.broken();
    return check;
}

std::string chainCheckText(const ChainCheck& check) {
    if (!check.read) return "变更轨迹无法读取，请检查！";
    if (!check.broken) return "变更轨迹完整，共核对 " + std::to_string(check.entries) + " 条。";
    return "变更轨迹已被改动：" + check.broken->what + "。";
}

} // namespace trail
