#include "trail/chain_check.h"

#include "store/database.h"
#include "store/query.h"
#include "trail/covered_rows.h"
#include "trail/trail.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace trail {
namespace {

// What an entry says of a row it covers, kept while the rows are read.
struct Cover {
    std::string number;
    std::string kind;
    std::int64_t amount = 0;
    std::string reason;
    std::string detail;
};

bool coversAdjustment(std::string_view kind) {
    return kind == kLineDiscount || kind == kLineAmountOff || kind == kGift ||
           kind == kBillDiscount || kind == kBillAmountOff || kind == kRoundOff;
}

// An entry that marks rows reversed rather than covering one of its own.
bool reverses(std::string_view kind) {
    return kind == kReopened || kind == kPaymentTakenBack;
}

bool coversRow(std::string_view kind) {
    return kind == kSettled || kind == kPaid || reverses(kind) || coversAdjustment(kind);
}

class Checker {
public:
    Checker(store::Database& database, std::int64_t from) : database_(database), from_(from) {}

    ChainCheck run() {
        ChainCheck check;
        check.read = readEntries() && checkSettlements() && checkPayments() && checkAdjustments() &&
                     checkUnlinked();
        if (check.read) findMissingRows();
        check.entries = entries_;
        check.broken = broken_;
        return check;
    }

private:
    void found(std::int64_t sequence, std::string what) {
        // The first break in the chain's order; a row no entry covers counts after every entry.
        const auto order = [](std::int64_t s) { return s == 0 ? INT64_MAX : s; };
        if (!broken_ || order(sequence) < order(broken_->sequence))
            broken_ = Break{sequence, std::move(what)};
    }

    bool readEntries() {
        std::string previous;
        if (from_ > 1) {
            store::Query anchor(database_, "SELECT 哈希 FROM 变更轨迹 WHERE 序号 = ?");
            anchor.bind(from_ - 1);
            if (anchor.next())
                previous = anchor.text(0);
            else
                found(from_ - 1, "第 " + std::to_string(from_ - 1) + " 条已不在轨迹中");
        }
        store::Query rows(database_, "SELECT 序号, 时间, 操作员, 单号, 类别, 金额, 原因, 内容, "
                                     "前哈希, 哈希 FROM 变更轨迹 WHERE 序号 >= ? ORDER BY 序号");
        rows.bind(from_);
        std::int64_t expected = from_;
        bool chained = true;
        while (rows.next()) {
            Entry entry{rows.integer(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4),
                        rows.integer(5), rows.text(6), rows.text(7), rows.text(8), rows.text(9)};
            if (entries_ == 0) firstMoment_ = entry.moment;
            ++entries_;
            if (chained && entry.sequence != expected) {
                found(expected, "第 " + std::to_string(expected) + " 条已不在轨迹中");
                chained = false;
            } else if (chained && (entry.previous != previous || hashOf(entry) != entry.hash)) {
                found(entry.sequence, "第 " + std::to_string(entry.sequence) + " 条的内容被改动");
                chained = false;
            }
            previous = entry.hash;
            ++expected;
            if (coversRow(entry.kind))
                covers_.emplace(entry.sequence,
                                Cover{std::move(entry.number), std::move(entry.kind), entry.amount,
                                      std::move(entry.reason), std::move(entry.detail)});
        }
        return !failed();
    }

    // The entry a row names, when it is of `kind` (or of an adjustment's kinds) and the row's
    // order; nothing otherwise.
    const Cover* coverOf(std::int64_t sequence, std::string_view number) {
        const auto cover = covers_.find(sequence);
        if (cover == covers_.end() || cover->second.number != number) return nullptr;
        seen_.insert(sequence);
        return &cover->second;
    }

    void checkReversal(const store::Query& rows, int column, std::string_view number,
                       const std::string& what) {
        if (rows.isNull(column) || rows.integer(column) < from_) return;
        const auto cover = covers_.find(rows.integer(column));
        if (cover == covers_.end() || !reverses(cover->second.kind) ||
            cover->second.number != number)
            found(rows.integer(column), what + "的冲销没有对应的记录");
    }

    bool checkSettlements() {
        // The order is found by its number: "状态 + 0" keeps SQLite from taking the index of the
        // states instead, which holds every settled order and made the check read them all again
        // for each settlement (minutes on a decade of bills).
        store::Query rows(
            database_, "SELECT s.轨迹序号, s.单号, s.结账时间, s.应收, s.实收, s.找零, s.付款方式, "
                       "s.冲销序号, o.金额 FROM 结账记录 s LEFT JOIN 流水 o ON o.单号 = s.单号 "
                       "AND o.状态 + 0 = 1 AND s.冲销序号 IS NULL WHERE s.轨迹序号 >= ?");
        rows.bind(from_);
        while (rows.next()) {
            const std::int64_t sequence = rows.integer(0);
            const std::string number = rows.text(1);
            const std::string what = "单号 " + number + " 的结账";
            const Cover* cover = coverOf(sequence, number);
            const std::string detail =
                settlementDetail(rows.text(2), rows.integer(4), rows.integer(5), rows.text(6));
            const bool same =
                cover && cover->kind == kSettled && cover->amount == rows.integer(3) &&
                (rows.isNull(8) ? cover->detail.starts_with(detail + ";金额=")
                                : cover->detail == settlementDetail(rows.text(2), rows.integer(4),
                                                                    rows.integer(5), rows.text(6),
                                                                    rows.integer(8)));
            if (!same) found(sequence, what + "与第 " + std::to_string(sequence) + " 条不符");
            checkReversal(rows, 7, number, what);
        }
        return !failed();
    }

    bool checkPayments() {
        store::Query rows(database_,
                          "SELECT 轨迹序号, 单号, 付款时间, 付款方式, 金额, 实收, 冲销序号 "
                          "FROM 付款记录 WHERE 轨迹序号 >= ?");
        rows.bind(from_);
        while (rows.next()) {
            const std::int64_t sequence = rows.integer(0);
            const std::string number = rows.text(1);
            const std::string what = "单号 " + number + " 的付款";
            const Cover* cover = coverOf(sequence, number);
            const bool same =
                cover && cover->kind == kPaid && cover->amount == rows.integer(4) &&
                cover->detail == paymentDetail(rows.text(2), rows.text(3), rows.integer(5));
            if (!same) found(sequence, what + "与第 " + std::to_string(sequence) + " 条不符");
            checkReversal(rows, 6, number, what);
        }
        return !failed();
    }

    bool checkAdjustments() {
        store::Query rows(database_, "SELECT 轨迹序号, 单号, 优惠时间, 菜品, 类别, 数值, 原因 "
                                     "FROM 优惠记录 WHERE 轨迹序号 >= ?");
        rows.bind(from_);
        while (rows.next()) {
            const std::int64_t sequence = rows.integer(0);
            const std::string number = rows.text(1);
            const Cover* cover = coverOf(sequence, number);
            const bool same =
                cover && cover->kind == rows.text(4) && cover->reason == rows.text(6) &&
                cover->detail == adjustmentDetail(rows.text(2), rows.text(3), rows.integer(5));
            if (!same)
                found(sequence, "单号 " + number + " 的" + rows.text(4) + "与第 " +
                                    std::to_string(sequence) + " 条不符");
        }
        return !failed();
    }

    // Rows written since the checked part of the trail began must each name their entry.
    bool checkUnlinked() {
        if (firstMoment_.empty()) return true;
        bool read = true;
        const auto unlinked = [&](const char* sql, const char* what) {
            store::Query rows(database_, sql);
            rows.bind(firstMoment_);
            while (rows.next())
                found(0, "单号 " + rows.text(0) + " 的" + what + "不在轨迹中");
            read = read && !failed();
        };
        unlinked("SELECT 单号 FROM 结账记录 WHERE 结账时间 >= ? AND 轨迹序号 IS NULL", "结账");
        unlinked("SELECT 单号 FROM 付款记录 WHERE 付款时间 >= ? AND 轨迹序号 IS NULL", "付款");
        unlinked("SELECT 单号 FROM 优惠记录 WHERE 优惠时间 >= ? AND 轨迹序号 IS NULL", "优惠");
        return read;
    }

    // An entry whose row is gone: the row was deleted behind the program's back.
    void findMissingRows() {
        for (const auto& [sequence, cover] : covers_) {
            if (reverses(cover.kind) || seen_.contains(sequence)) continue;
            found(sequence, "第 " + std::to_string(sequence) + " 条记下的单号 " + cover.number +
                                " 的" + cover.kind + "已被删除");
        }
    }

    bool failed() const { return watch_.failed(); }

    store::Database& database_;
    std::int64_t from_;
    store::FaultWatch watch_{database_.Faults()};
    std::int64_t entries_ = 0;
    std::string firstMoment_;
    std::unordered_map<std::int64_t, Cover> covers_;
    std::unordered_set<std::int64_t> seen_;
    std::optional<Break> broken_;
};

} // namespace

ChainCheck checkChain(store::Database& database, std::int64_t from) {
    return Checker(database, std::max<std::int64_t>(from, 1)).run();
}

std::string chainCheckText(const ChainCheck& check) {
    if (!check.read) return "变更轨迹无法读取，请检查！";
    if (!check.broken) return "变更轨迹完整，共核对 " + std::to_string(check.entries) + " 条。";
    return "变更轨迹已被改动：" + check.broken->what + "。";
}

} // namespace trail
