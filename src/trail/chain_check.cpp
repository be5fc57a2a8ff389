#include "trail/chain_check.h"

#include "store/database.h"
#include "store/query.h"
#include "support/length_fields.h"
#include "support/sip_hash.h"
#include "trail/covered_rows.h"
#include "trail/order_totals.h"
#include "trail/trail.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <future>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

namespace trail {
namespace {

// What an entry covers, as the rows' side claims it: the tables' rows, and the rows reversed.
enum class Cover : unsigned char { None, Settlement, Payment, Adjustment, Reversal };

bool coversAdjustment(std::string_view kind) {
    return kind == kLineDiscount || kind == kLineAmountOff || kind == kGift ||
           kind == kBillDiscount || kind == kBillAmountOff || kind == kRoundOff;
}

Cover coverOf(std::string_view kind) {
    if (kind == kSettled || kind == kSettledAndPaid) return Cover::Settlement;
    if (kind == kPaid) return Cover::Payment;
    if (coversAdjustment(kind)) return Cover::Adjustment;
    if (kind == kReopened || kind == kPaymentTakenBack) return Cover::Reversal;
    return Cover::None;
}

std::string entryName(std::int64_t sequence) {
    return "第 " + std::to_string(sequence) + " 条";
}

// The digest of what an entry says of a row, under the check's own key: both sides put the same
// fields in, each with its length, so that a row reads as its entry exactly when they agree.
class Digester {
public:
    explicit Digester(const support::SipKey& key) : key_(key) {}

    Digester& field(std::string_view text) {
        support::appendLengthField(text_, text);
        return *this;
    }
    Digester& number(std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        return field(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    std::uint64_t digest() {
        const std::uint64_t value = support::sipHash(key_, text_);
        text_.clear();
        return value;
    }

private:
    const support::SipKey& key_;
    std::string text_;
};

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

// Each entry from `from` on, as the chain's part saw it: what it covers and the digest of what it
// says. A settlement's says apart what its row says (which the payment of a bill settled in one
// says too) and the order's total, which counts only while the bill stands.
struct EntryDigest {
    Cover cover = Cover::None;
    bool coversPayment = false; // a settlement's entry that covers its one payment too
    bool hasTotal = false;
    std::uint64_t said = 0;
    std::uint64_t total = 0;
};

// The chain from `from` to `last`: each entry follows the one before without a gap and carries
// the previous hash and its own.
struct ChainPart {
    bool read = false;
    std::int64_t entries = 0;
    Findings findings;
    std::vector<EntryDigest> digests; // by sequence - from
};

constexpr std::string_view kTotalMark = ";金额=";

std::uint64_t totalDigest(Digester& digester, std::int64_t sequence, std::string_view total) {
    return digester.number(sequence).field(kTotalMark).field(total).digest();
}

// The trail and its rows are read in slices of this many entries, so that a server's answers
// stay small however long the trail.
constexpr std::int64_t kSlice = 65536;

ChainPart followChain(store::Database& database, std::int64_t from, std::int64_t last,
                      const support::SipKey& key) {
    ChainPart part;
    store::FaultWatch watch(database.Faults());
    part.digests.resize(static_cast<std::size_t>(std::max<std::int64_t>(last - from + 1, 0)));
    std::string previous;
    if (from > 1) {
        store::Query anchor(database, "SELECT 哈希 FROM 变更轨迹 WHERE 序号 = ?");
        anchor.bind(from - 1);
        if (anchor.next())
            previous = anchor.text(0);
        else
            part.findings.found(from - 1, entryName(from - 1) + "已不在轨迹中");
    }
    std::int64_t expected = from;
    bool chained = true;
    std::string scratch;
    Digester digester(key);
    for (std::int64_t low = from; low <= last; low += kSlice) {
        store::Query rows(database, "SELECT 序号, 时间, 操作员, 单号, 类别, 金额, 原因, 内容, "
                                    "前哈希, 哈希 FROM 变更轨迹 WHERE 序号 >= ? AND 序号 <= ? "
                                    "ORDER BY 序号");
        rows.bind(low).bind(std::min(last, low + kSlice - 1));
        while (rows.next()) {
            const EntryView entry{rows.integer(0), rows.bytes(1), rows.bytes(2),
                                  rows.bytes(3),   rows.bytes(4), rows.integer(5),
                                  rows.bytes(6),   rows.bytes(7), rows.bytes(8)};
            const std::string_view hash = rows.bytes(9);
            ++part.entries;
            if (chained && entry.sequence != expected) {
                part.findings.found(expected, entryName(expected) + "已不在轨迹中");
                chained = false;
            } else if (chained &&
                       (entry.previous != previous || !hashMatches(scratch, entry, hash))) {
                part.findings.found(entry.sequence, entryName(entry.sequence) + "的内容被改动");
                chained = false;
            }
            previous.assign(hash);
            ++expected;

            const Cover cover = coverOf(entry.kind);
            if (cover == Cover::None || entry.sequence < from || entry.sequence > last) continue;
            EntryDigest& digest = part.digests[static_cast<std::size_t>(entry.sequence - from)];
            digest.cover = cover;
            // A reversal, 反结账 or a payment taken back, is claimed by the rows it reversed with
            // their order's number.
            if (cover == Cover::Reversal) {
                digest.said = digester.number(entry.sequence).field(entry.number).digest();
                continue;
            }
            // A settlement's rows do not tell whether its payment had an entry of its own.
            const std::string_view kind = cover == Cover::Settlement ? kSettled : entry.kind;
            digester.number(entry.sequence).field(entry.number).field(kind);
            if (cover != Cover::Adjustment) digester.number(entry.amount);
            if (cover == Cover::Adjustment) digester.field(entry.reason);
            std::string_view said = entry.detail;
            const std::size_t mark =
                cover == Cover::Settlement ? said.rfind(kTotalMark) : std::string_view::npos;
            digest.said = digester.field(said.substr(0, mark)).digest();
            if (cover != Cover::Settlement) continue;
            digest.coversPayment = entry.kind == kSettledAndPaid;
            digest.hasTotal = mark != std::string_view::npos;
            if (digest.hasTotal)
                digest.total =
                    totalDigest(digester, entry.sequence, said.substr(mark + kTotalMark.size()));
        }
    }
    if (chained && expected <= last)
        part.findings.found(expected, entryName(expected) + "已不在轨迹中");
    part.read = !watch.failed();
    return part;
}

// A row's claim on an entry: the entry it names (or that reversed it), what it must cover and
// the digest of what the entry must say, of the row or, for a bill that stands, of its order's
// total. A payment may name the entry of the settlement it made alone: then the entry must say
// what the settlement's row says.
struct Claim {
    std::int64_t sequence = 0;
    std::uint64_t digest = 0;
    Cover cover = Cover::None;
    bool ofTotal = false;
    std::uint64_t asSettlement = 0;
};

// The totals of the settled orders a settlement from `from` on may name, read once rather than
// joined to every slice of the settlements: a server would hash all the orders again for each
// slice. Only the orders from the least of those settlements' numbers on are read: for the day
// close, about a day's, found through the index of the numbers; for a long trail, most of them,
// read straight through the table (`单号 || ''` keeps the engines off the index), which takes a
// third of the time.
struct SettledTotals {
    bool read = false;
    OrderTotals totals;
};

SettledTotals readSettledTotals(store::Database& database, std::int64_t from, bool longTrail) {
    SettledTotals settled;
    store::FaultWatch watch(database.Faults());
    store::Query rows(database,
                      std::string("SELECT 单号, 金额 FROM 流水 WHERE 状态 + 0 = 1 AND ") +
                          (longTrail ? "单号 || ''" : "单号") +
                          " >= (SELECT MIN(单号 || '') FROM 结账记录 WHERE 轨迹序号 >= ?)");
    rows.bind(from);
    while (rows.next())
        settled.totals.add(rows.bytes(0), rows.integer(1));
    settled.totals.sort();
    settled.read = !watch.failed();
    return settled;
}

// The settlements, payments and adjustments, each read on its own (no entry looked up): the
// claims they make on the entries from `from` on, and rows written since the trail's first
// checked entry without one.
struct RowsPart {
    bool read = false;
    Findings findings;
    std::vector<Claim> claims;
};

class RowReader {
public:
    RowReader(store::Database& database, std::int64_t from, std::int64_t last,
              const support::SipKey& key)
        : database_(database), from_(from), last_(last), digester_(key) {}

    // The rows fall in two parts of about equal work, for two readers: the payments and the
    // adjustments, and the others. The others' part takes the orders' totals, read meanwhile by
    // another reader, once it has read its own rows.
    RowsPart paymentsPart() {
        payments();
        adjustments();
        return finished();
    }
    RowsPart othersPart(const std::function<SettledTotals()>& totals) {
        settlements();
        unlinked();
        const SettledTotals settled = totals();
        if (!settled.read) return {};
        for (const auto& [sequence, number] : standing_)
            if (const auto total = settled.totals.find(number))
                part_.claims.push_back({sequence,
                                        totalDigest(digester_, sequence, std::to_string(*total)),
                                        Cover::Settlement, true});
        return finished();
    }

private:
    RowsPart finished() {
        part_.read = !watch_.failed();
        return std::move(part_);
    }

    // A row naming an entry written after the check began is left to the next check; one naming
    // an entry that is not there at all is broken.
    bool beyondTheCheck(std::int64_t sequence, std::string_view number, std::string_view what) {
        if (sequence <= last_) return false;
        store::Query entry(database_, "SELECT 1 FROM 变更轨迹 WHERE 序号 = ?");
        entry.bind(sequence);
        if (!entry.next())
            part_.findings.found(sequence, "单号 " + std::string(number) + " 的" +
                                               std::string(what) + "所记的" + entryName(sequence) +
                                               "不在轨迹中");
        return true;
    }

    // Each row naming an entry from `from` on, read in slices of the sequence; the last slice
    // takes what came after the check began.
    void inSlices(const char* sql, const std::function<void(const store::Query&)>& row) {
        const auto slice = [&](std::int64_t low, std::int64_t high) {
            store::Query rows(database_, sql);
            rows.bind(low).bind(high);
            while (rows.next())
                row(rows);
        };
        for (std::int64_t low = from_; low <= last_; low += kSlice)
            slice(low, std::min(last_, low + kSlice - 1));
        slice(std::max(from_, last_ + 1), LLONG_MAX);
    }

    void claimReversal(const store::Query& rows, int column, std::string_view number) {
        if (rows.isNull(column)) return;
        const std::int64_t by = rows.integer(column);
        if (by < from_ || by > last_) return;
        part_.claims.push_back({by, digester_.number(by).field(number).digest(), Cover::Reversal});
    }

    void settlements() {
        inSlices("SELECT 轨迹序号, 单号, 结账时间, 应收, 实收, 找零, 付款方式, 冲销序号 "
                 "FROM 结账记录 WHERE 轨迹序号 >= ? AND 轨迹序号 <= ?",
                 [&](const store::Query& rows) {
                     const std::int64_t sequence = rows.integer(0);
                     const std::string_view number = rows.bytes(1);
                     if (beyondTheCheck(sequence, number, "结账")) return;
                     digester_.number(sequence).field(number).field(kSettled).number(
                         rows.integer(3));
                     digester_.field(settlementDetail(rows.bytes(2), rows.integer(4),
                                                      rows.integer(5), rows.bytes(6)));
                     part_.claims.push_back({sequence, digester_.digest(), Cover::Settlement});
                     // The order's total is covered while the bill stands.
                     if (rows.isNull(7))
                         standing_.emplace_back(sequence, number);
                     else
                         claimReversal(rows, 7, number);
                 });
    }

    void payments() {
        inSlices("SELECT 轨迹序号, 单号, 付款时间, 付款方式, 金额, 实收, 冲销序号 "
                 "FROM 付款记录 WHERE 轨迹序号 >= ? AND 轨迹序号 <= ?",
                 [&](const store::Query& rows) {
                     const std::int64_t sequence = rows.integer(0);
                     const std::string_view number = rows.bytes(1);
                     if (beyondTheCheck(sequence, number, "付款")) return;
                     const std::string detail =
                         paymentDetail(rows.bytes(2), rows.bytes(3), rows.integer(5));
                     const std::int64_t amount = rows.integer(4);
                     const std::int64_t received = rows.integer(5);
                     digester_.number(sequence).field(number).field(kPaid).number(amount);
                     const std::uint64_t asPayment = digester_.field(detail).digest();
                     // Alone, it settled the bill: what was handed over beyond it is the change.
                     digester_.number(sequence).field(number).field(kSettled).number(amount);
                     digester_.field(settlementDetail(rows.bytes(2), received, received - amount,
                                                      rows.bytes(3)));
                     part_.claims.push_back(
                         {sequence, asPayment, Cover::Payment, false, digester_.digest()});
                     claimReversal(rows, 6, number);
                 });
    }

    void adjustments() {
        inSlices(
            "SELECT 轨迹序号, 单号, 优惠时间, 菜品, 类别, 数值, 原因 "
            "FROM 优惠记录 WHERE 轨迹序号 >= ? AND 轨迹序号 <= ?",
            [&](const store::Query& rows) {
                const std::int64_t sequence = rows.integer(0);
                const std::string_view number = rows.bytes(1);
                if (beyondTheCheck(sequence, number, "优惠")) return;
                const std::string detail =
                    adjustmentDetail(rows.bytes(2), rows.bytes(3), rows.integer(5));
                digester_.number(sequence).field(number).field(rows.bytes(4)).field(rows.bytes(6));
                part_.claims.push_back(
                    {sequence, digester_.field(detail).digest(), Cover::Adjustment});
            });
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
    Digester digester_;
    store::FaultWatch watch_{database_.Faults()};
    RowsPart part_;
    std::vector<std::pair<std::int64_t, std::string>> standing_; // settlements not reversed
};

// The words for a row that does not read as its entry: its order's number, looked up now that
// something is wrong.
std::string mismatchText(store::Database& database, const Claim& claim) {
    const char* sql = "SELECT 单号 FROM 结账记录 WHERE 轨迹序号 = ?";
    std::string what = "结账";
    if (claim.cover == Cover::Payment) {
        sql = "SELECT 单号 FROM 付款记录 WHERE 轨迹序号 = ?";
        what = "付款";
    } else if (claim.cover == Cover::Adjustment) {
        sql = "SELECT 单号 FROM 优惠记录 WHERE 轨迹序号 = ?";
        what = "优惠";
    } else if (claim.cover == Cover::Reversal) {
        return "冲销所记的" + entryName(claim.sequence) + "不是对此单的冲销";
    }
    store::Query row(database, sql);
    row.bind(claim.sequence);
    const std::string number = row.next() ? row.text(0) : std::string();
    return "单号 " + number + " 的" + what + "与" + entryName(claim.sequence) + "不符";
}

const char* coverWords(Cover cover) {
    switch (cover) {
    case Cover::Settlement:
        return "结账";
    case Cover::Payment:
        return "付款";
    default:
        return "优惠";
    }
}

} // namespace

ChainCheck checkChain(store::Database& database, std::int64_t from,
                      const std::function<bool(store::Database&)>& openAnother,
                      std::int64_t severalReadersFrom) {
    from = std::max<std::int64_t>(from, 1);
    ChainCheck check;
    // Both parts stop at the entry last written when the check began: its rows were committed
    // with it, so a connection opened afterwards sees them whatever comes meanwhile.
    const auto last = lastSequence(database);
    if (!last) return check;
    const support::SipKey key = support::randomSipKey();

    RowsPart payments;
    RowsPart others;
    ChainPart chain;
    store::Database forTotals;
    store::Database forPayments;
    store::Database forOthers;
    store::Database forSecondHalf;
    // A day's entries are checked on the one connection; a few months' on five at once.
    if (*last - from + 1 >= severalReadersFrom && openAnother && openAnother(forTotals) &&
        openAnother(forPayments) && openAnother(forOthers) && openAnother(forSecondHalf)) {
        // Five readers of about equal work, for the two cores of a counter and a server's: the
        // orders' totals, the rows in two parts, and the chain in two halves, the second anchored
        // on the hash the first ends with.
        const std::int64_t middle = from + (*last - from) / 2;
        ChainPart second;
        std::promise<SettledTotals> totals;
        std::future<SettledTotals> totalsRead = totals.get_future();
        std::thread totalsReader(
            [&] { totals.set_value(readSettledTotals(forTotals, from, true)); });
        std::thread otherReader([&] {
            others =
                RowReader(forOthers, from, *last, key).othersPart([&] { return totalsRead.get(); });
        });
        std::thread paymentReader(
            [&] { payments = RowReader(forPayments, from, *last, key).paymentsPart(); });
        std::thread secondHalf(
            [&] { second = followChain(forSecondHalf, middle + 1, *last, key); });
        chain = followChain(database, from, middle, key);
        secondHalf.join();
        paymentReader.join();
        otherReader.join();
        totalsReader.join();
        chain.read = chain.read && second.read;
        chain.entries += second.entries;
        chain.findings.merge(second.findings);
        chain.digests.insert(chain.digests.end(), second.digests.begin(), second.digests.end());
    } else {
        chain = followChain(database, from, *last, key);
        payments = RowReader(database, from, *last, key).paymentsPart();
        others = RowReader(database, from, *last, key).othersPart([&] {
            return readSettledTotals(database, from, *last - from + 1 >= severalReadersFrom);
        });
    }
    check.read = chain.read && payments.read && others.read;
    check.entries = chain.entries;
    if (!check.read) return check;

    Findings findings = chain.findings;
    findings.merge(payments.findings);
    findings.merge(others.findings);
    std::vector<Claim>& claims = others.claims;
    claims.insert(claims.end(), payments.claims.begin(), payments.claims.end());
    // Each row against the entry it names, each entry claimed once for each row it covers; then
    // each entry that covers a row against the rows.
    constexpr unsigned char kRow = 1;
    constexpr unsigned char kPayment = 2; // the payment of a settlement's entry
    std::vector<unsigned char> claimed(chain.digests.size());
    // The first row found unlike its entry is named at the end, its order looked up only then.
    const Claim* firstMismatch = nullptr;
    const auto mismatch = [&](const Claim& claim) {
        if (!firstMismatch || claim.sequence < firstMismatch->sequence) firstMismatch = &claim;
    };
    for (const Claim& claim : claims) {
        if (claim.sequence < from || claim.sequence > *last) continue;
        const auto at = static_cast<std::size_t>(claim.sequence - from);
        const EntryDigest& entry = chain.digests[at];
        if (claim.cover == Cover::Reversal || claim.ofTotal) {
            const std::uint64_t said = claim.ofTotal ? entry.total : entry.said;
            if (entry.cover != claim.cover || (claim.ofTotal && !entry.hasTotal) ||
                said != claim.digest)
                mismatch(claim);
            continue;
        }
        const bool paymentOfSettlement = claim.cover == Cover::Payment && entry.coversPayment;
        const unsigned char part = paymentOfSettlement ? kPayment : kRow;
        const bool reads = paymentOfSettlement
                               ? claim.asSettlement == entry.said
                               : entry.cover == claim.cover && claim.digest == entry.said;
        if (!reads)
            mismatch(claim);
        else if ((claimed[at] & part) != 0)
            findings.found(claim.sequence, entryName(claim.sequence) + "记下的" +
                                               coverWords(claim.cover) + "多出一行");
        claimed[at] |= part;
    }
    for (std::size_t at = 0; at < chain.digests.size(); ++at) {
        const EntryDigest& entry = chain.digests[at];
        if (entry.cover == Cover::None || entry.cover == Cover::Reversal) continue;
        const bool rowGone = (claimed[at] & kRow) == 0;
        if (!rowGone && !(entry.coversPayment && (claimed[at] & kPayment) == 0)) continue;
        const std::int64_t sequence = from + static_cast<std::int64_t>(at);
        findings.found(sequence, entryName(sequence) + "记下的" +
                                     coverWords(rowGone ? entry.cover : Cover::Payment) +
                                     "已被删除");
        break;
    }
    if (firstMismatch)
        findings.found(firstMismatch->sequence, mismatchText(database, *firstMismatch));
    check.broken = findings.broken();
    return check;
}

std::string chainCheckText(const ChainCheck& check) {
    if (!check.read) return "变更轨迹无法读取，请检查！";
    if (!check.broken) return "变更轨迹完整，共核对 " + std::to_string(check.entries) + " 条。";
    return "变更轨迹已被改动：" + check.broken->what + "。";
}

} // namespace trail
