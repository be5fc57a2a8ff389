#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {
class Database;
}

// The trail of changes to money and orders. Every discount, gift, round-off, 退菜, 反结账,
// settlement, payment, deletion and move is an entry, numbered from 1 without a gap, whose hash
// covers the previous entry's hash and its own content: an entry changed or taken out afterwards,
// by this program or any other, breaks the chain from there on.
namespace trail {

// What an entry is about, as its 类别 says.
inline constexpr char kLineDiscount[] = "单品折扣";
inline constexpr char kLineAmountOff[] = "单品减免";
inline constexpr char kGift[] = "赠送";
inline constexpr char kBillDiscount[] = "整单折扣";
inline constexpr char kBillAmountOff[] = "整单减免";
inline constexpr char kRoundOff[] = "抹零";
inline constexpr char kCancelled[] = "取消优惠";
inline constexpr char kReturned[] = "退菜";
inline constexpr char kReopened[] = "反结账";
inline constexpr char kSettled[] = "结账";
// A bill settled in one payment: one entry covers its settlement and its payment.
inline constexpr char kSettledAndPaid[] = "结账付款";
inline constexpr char kPaid[] = "付款";
inline constexpr char kPaymentTakenBack[] = "删除付款";
inline constexpr char kDeleted[] = "删除";
inline constexpr char kMoved[] = "换台";
inline constexpr char kMerged[] = "并台";
inline constexpr char kSplit[] = "拆单";

struct Entry {
    std::int64_t sequence = 0;
    std::string moment; // YYYY-MM-DD hh:mm:ss
    std::string who;
    std::string number; // the order
    std::string kind;
    std::int64_t amount = 0;
    std::string reason;
    std::string detail; // what else it covers, in the words of the rows it covers
    std::string previous;
    std::string hash;
};

// An entry as read, its texts where the reader holds them.
struct EntryView {
    std::int64_t sequence = 0;
    std::string_view moment;
    std::string_view who;
    std::string_view number;
    std::string_view kind;
    std::int64_t amount = 0;
    std::string_view reason;
    std::string_view detail;
    std::string_view previous;
};

// The entry's hash: SHA-256 over the previous entry's hash and every field of its own, each
// with its length, so that no two different entries read alike. Empty when it could not be
// computed.
std::string hashOf(const Entry& entry);
// Whether `hash` is the entry's, worked out in `scratch` (kept by the caller across entries, so
// that a long chain is checked without an allocation per entry).
bool hashMatches(std::string& scratch, const EntryView& entry, std::string_view hash);

// Adds the entry after the last one, in the caller's write transaction (which holds the write
// lock, so that two counters never number two entries alike), filling in its sequence number,
// the previous hash and its own; its number, or nothing when it could not be written.
std::optional<std::int64_t> append(store::Database& database, Entry& entry);

// The number of the last entry, 0 for an empty trail; nothing when it could not be read.
std::optional<std::int64_t> lastSequence(store::Database& database);

} // namespace trail
