#pragma once

#include "printing/ticket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace printing {

// Who prints: the head and foot of every receipt.
struct Restaurant {
    std::string name;
    std::string address;
    std::string phone;
    std::string footer;
};

struct ReceiptLine {
    std::string dish;
    std::int64_t unitPrice = 0;
    std::int64_t quantity = 0;
    std::int64_t amount = 0;
};

// An order as the receipt shows it, read from the database: never from a screen's labels.
struct Receipt {
    std::string table;
    std::string number;
    bool closed = false; // settled at the counter (状态 not 0)
    std::string opened;  // sortable moments
    // When and how it was paid, from its settlement: empty for an open order, and for one
    // settled before settlements were kept, which has only its remark's account of it.
    std::string settled;
    std::int64_t guests = 0;
    std::vector<ReceiptLine> lines;
    std::int64_t total = 0;
    std::int64_t received = 0;
    std::int64_t change = 0;
    std::string way;
    // Each payment of a bill paid in several ways or shares: its way and what it counts for.
    std::vector<std::pair<std::string, std::int64_t>> payments;
    // What lies between the total of the lines and what the guests pay: each adjustment in words
    // with the 元 it took off, the service charge, and the due. No due when nothing did.
    std::vector<std::pair<std::string, std::int64_t>> adjustments;
    std::int64_t serviceCharge = 0;
    std::optional<std::int64_t> due;
    std::string remark;
    std::string operatorName;
};

// The paper's columns: 32 on 58 mm paper, 48 on 80 mm.
inline constexpr int kNarrowColumns = 32;
inline constexpr int kWideColumns = 48;

enum class ReceiptKind { PreBill, Receipt };

// The receipt laid out for the paper: the restaurant's name large, the order's particulars, the
// lines in aligned columns with long dish names wrapped, the total, and on a receipt what was
// received, the change and the way of paying, and the remark (without its own account of those
// figures); the footer last. No line is wider than `columns`. Every text from the data prints as
// printable text: none of it reaches a printer as a command.
Ticket receiptTicket(const Restaurant& restaurant, const Receipt& receipt, ReceiptKind kind,
                     int columns);

// The amount with the full-width yuan sign, "￥80": GBK has no "¥".
std::string money(std::int64_t yuan);

} // namespace printing
