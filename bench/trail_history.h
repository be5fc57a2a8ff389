#pragma once

#include "sqlite_file.h"

#include <string>

namespace bench {

// Whether the schema keeps the trail of changes (version 7 on): a history for an earlier version
// is written without it, so that a baseline's own program can read it.
bool schemaKeepsTrail(SqliteFile& db);

// The trail the program writes as the history's bills are settled: one order in ten adjusted
// first (a row of 优惠记录 and its entry), then every settlement and its one payment (a row of
// 付款记录) under one entry, as the checkout settles a bill paid one way; each row names its entry
// and each entry is chained to the one before, as trail::append chains them. The adjustments' amounts are not taken off the bills: the check reads an
// adjustment against its own entry, and the history's figures stay those of the other sizes'
// checks and harnesses.
class TrailWriter {
public:
    explicit TrailWriter(SqliteFile& db);

    struct Bill {
        std::string number;
        std::string settledAt;  // sortable moments
        std::string adjustedAt; // for an adjusted bill, before it was settled
        long long gross = 0;    // the order's 流水.金额
        long long due = 0;
        long long received = 0;
        long long change = 0;
        std::string way;
        std::string who;
    };
    // The bill's settlement row is written by the caller, with the entry this returns.
    long long settle(const Bill& bill, bool adjusted);
    // The last entry so far: what a close at this moment keeps as 日结.轨迹序号.
    long long lastEntry() const { return sequence_; }
    long long entries() const { return sequence_; }
    long long adjustments() const { return adjustments_; }

private:
    long long append(const std::string& moment, const std::string& who, const std::string& number,
                     const std::string& kind, long long amount, const std::string& reason,
                     const std::string& detail);

    Statement entryInsert_;
    Statement paymentInsert_;
    Statement adjustmentInsert_;
    long long sequence_ = 0;
    long long adjustments_ = 0;
    std::string previous_;
};

} // namespace bench
