// The program killed at any moment while it makes the moves of a service, on either engine: every
// order whole (its total the sum of its lines, its number its own), every line, payment, merge and
// split traced to its order, every settlement paid in full; on a file, the file whole.
#include "crash/burst_process.h"
#include "store/both_engines.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testing_support::Burst;

// Each asks for what must not be there, and answers 0.
const std::vector<std::pair<const char*, const char*>> kNothingOf = {
    {"SELECT count(*) FROM 流水 WHERE coalesce(金额, -1) <> (SELECT coalesce(sum(金额), 0) FROM "
     "明细 "
     "WHERE 明细.单号 = 流水.单号)",
     "an order whose total is not the sum of its lines"},
    {"SELECT count(*) FROM 明细 WHERE 单号 NOT IN (SELECT 单号 FROM 流水)",
     "a line without its order"},
    {"SELECT count(*) FROM 流水 WHERE 单号 IS NULL OR length(单号) <> 14",
     "an order without its number"},
    {"SELECT count(*) FROM (SELECT 单号 FROM 流水 GROUP BY 单号 HAVING count(*) > 1) twice",
     "two orders of one number"},
    {"SELECT count(*) FROM 付款记录 WHERE 单号 NOT IN (SELECT 单号 FROM 流水)",
     "a payment without its order"},
    // A merged order left the described tables, its trace kept; the order it joined is there, or
    // joined another in turn.
    {"SELECT count(*) FROM 并台记录 WHERE 单号 IN (SELECT 单号 FROM 流水) OR (并入单号 NOT IN "
     "(SELECT 单号 FROM 流水) AND 并入单号 NOT IN (SELECT 单号 FROM 并台记录))",
     "a merged order still there, or merged into none"},
    {"SELECT count(*) FROM 并台明细 WHERE 单号 NOT IN (SELECT 单号 FROM 并台记录)",
     "a merged line without its merge"},
    {"SELECT count(*) FROM 拆单记录 WHERE 新单号 NOT IN (SELECT 单号 FROM 流水) AND 新单号 NOT IN "
     "(SELECT 单号 FROM 并台记录)",
     "an order split off that is nowhere"},
    // A settled bill was paid in full by its payments.
    {"SELECT count(*) FROM 结账记录 s WHERE coalesce((SELECT sum(金额) FROM 付款记录 p WHERE "
     "p.单号 = s.单号), -1) <> s.应收",
     "a settlement whose payments do not add up to its due"},
    {"SELECT count(*) FROM 结账记录 WHERE 单号 NOT IN (SELECT 单号 FROM 流水 WHERE 状态 <> 0)",
     "a settlement of an order not settled"},
};

class KilledDuringMoves : public ::testing::TestWithParam<store::Engine> {};

TEST_P(KilledDuringMoves, EveryOrderStaysWholeAndEveryLineAndPaymentKeepsItsOrder) {
    constexpr int kRuns = 20;
    std::mt19937 random(20261213);
    int runsWithPayments = 0;
    int runsWithMerges = 0;
    for (int run = 0; run < kRuns; ++run) {
        testing_support::EngineData data(GetParam());
        {
            std::vector<std::string> arguments{data.folder().string(), std::to_string(random())};
            if (GetParam() == store::Engine::Postgres) {
                arguments.push_back(data.setting().host);
                arguments.push_back(data.setting().database);
            }
            Burst burst(VELTRANO_MOVES_BURST, arguments);
            ASSERT_TRUE(burst.ready()) << "run " << run;
            std::this_thread::sleep_for(std::chrono::microseconds(100000 + random() % 300000));
            ASSERT_TRUE(burst.killNow()) << "the burst ended by itself in run " << run;
        }
        if (GetParam() == store::Engine::Sqlite) {
            // The next program to open the file rolls back what the killed one left half done;
            // the readers below only look.
            ASSERT_TRUE(data.runElsewhere("SELECT count(*) FROM 流水")) << "run " << run;
            EXPECT_EQ(data.valueElsewhere("PRAGMA integrity_check"), "ok") << "run " << run;
        }
        for (const auto& [sql, what] : kNothingOf)
            EXPECT_EQ(data.valueElsewhere(sql), "0") << "run " << run << ": " << what;
        if (data.valueElsewhere("SELECT count(*) FROM 付款记录") != "0") ++runsWithPayments;
        if (data.valueElsewhere("SELECT count(*) FROM 并台记录") != "0") ++runsWithMerges;
    }
    // The kills must have met payments and merges, or the moves were never tried.
    EXPECT_GE(runsWithPayments, kRuns / 2);
    EXPECT_GE(runsWithMerges, kRuns / 2);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, KilledDuringMoves, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
