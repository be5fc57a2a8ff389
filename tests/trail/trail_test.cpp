// The trail of changes on either engine: what the program writes on it as the staff work, the
// chain found whole, and found broken by an edit made behind the program's back.

#include "postgres/counter.h"
#include "store/both_engines.h"
#include "trail/chain_check.h"
#include "trail/trail.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Counter;
using testing_support::ScreenDriver;

class TrailTest : public ::testing::TestWithParam<store::Engine> {
protected:
    // Two bills of 12 settled in cash, with 8 change, then with 18.
    static void work(const testing_support::EngineData& data) {
        Counter bar(data.setting(), data.folder());
        bar.run([&] {
            bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 1});
            bar.openOrderScreen();
            bar.openTable("大厅01");
            bar.addDish("凉菜", "拍黄瓜/12元");
            bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 2});
            bar.openTable("大厅02");
            bar.addDish("凉菜", "拍黄瓜/12元");
            bar.addDish("凉菜", "拍黄瓜/12元");
            bar.openCheckoutScreen();
            ScreenDriver checkout(bar.app.checkoutScreen);
            checkout.clickRow("超级列表框_流水", 0);
            checkout.retype("编辑框_金额", "20");
            checkout.click("按钮_结账");
            ASSERT_EQ(bar.lastMessage(), "结账成功！");
            bar.desktop.fakeClock.set({2023, 3, 1, 12, 0, 3});
            checkout.clickRow("超级列表框_流水", 0);
            checkout.retype("编辑框_金额", "30");
            checkout.click("按钮_结账");
            ASSERT_EQ(bar.lastMessage(), "结账成功！");
        });
    }

    trail::ChainCheck check(std::int64_t from = 1,
                            std::int64_t severalFrom = trail::kSeveralReadersFrom) const {
        store::Database database;
        EXPECT_TRUE(data.open(database));
        return trail::checkChain(
            database, from, [&](store::Database& other) { return data.open(other); }, severalFrom);
    }
    std::string stored(const std::string& sql) const { return data.valueElsewhere(sql); }

    testing_support::EngineData data{GetParam()};
};

// A bill paid one way at the checkout: one entry covers its settlement and its payment.
TEST_P(TrailTest, EverySettlementAndPaymentNamesItsEntryAndTheChainIsWhole) {
    work(data);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 变更轨迹"), "2");
    EXPECT_EQ(stored("SELECT 类别 || ' ' || 金额 || ' ' || 单号 FROM 变更轨迹 WHERE 序号 = 1"),
              "结账付款 12 " + stored("SELECT 单号 FROM 结账记录 WHERE 实收 = 20"));
    EXPECT_EQ(stored("SELECT 类别 || ' ' || 金额 || ' ' || 单号 FROM 变更轨迹 WHERE 序号 = 2"),
              "结账付款 12 " + stored("SELECT 单号 FROM 结账记录 WHERE 实收 = 30"));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM 付款记录 p JOIN 结账记录 s ON s.单号 = p.单号 "
                     "AND s.轨迹序号 = p.轨迹序号 AND s.结账时间 = p.付款时间"),
              "2");
    EXPECT_EQ(stored("SELECT 轨迹序号 FROM 结账记录 WHERE 实收 = 20"), "1");
    EXPECT_EQ(stored("SELECT 前哈希 FROM 变更轨迹 WHERE 序号 = 2"),
              stored("SELECT 哈希 FROM 变更轨迹 WHERE 序号 = 1"));
    EXPECT_EQ(stored("SELECT LENGTH(哈希) FROM 变更轨迹 WHERE 序号 = 1"), "64");

    const trail::ChainCheck whole = check();
    EXPECT_TRUE(whole.read);
    EXPECT_EQ(whole.entries, 2);
    EXPECT_FALSE(whole.broken) << whole.broken->what;
    EXPECT_EQ(trail::chainCheckText(whole), "变更轨迹完整，共核对 2 条。");
    EXPECT_EQ(check(2).entries, 1);
    EXPECT_FALSE(check(2).broken);
    // The same on the several connections a long trail is read on.
    EXPECT_EQ(trail::chainCheckText(check(1, 0)), "变更轨迹完整，共核对 2 条。");
    EXPECT_EQ(trail::chainCheckText(check(2, 0)), "变更轨迹完整，共核对 1 条。");
}

// Each edit on a trail of its own, and the entry the check finds first broken (0: a row no entry
// covers).
TEST_P(TrailTest, AnEditBehindTheProgramsBackBreaksTheChainWhereItWasMade) {
    const struct {
        const char* edit;
        std::int64_t broken;
    } edits[] = {
        {"UPDATE 变更轨迹 SET 金额 = 1 WHERE 序号 = 2", 2},
        {"UPDATE 变更轨迹 SET 原因 = '招待' WHERE 序号 = 1", 1},
        {"DELETE FROM 变更轨迹 WHERE 序号 = 1", 1},
        {"DELETE FROM 变更轨迹 WHERE 序号 = 2", 2},
        {"UPDATE 结账记录 SET 应收 = 10", 1},
        {"UPDATE 结账记录 SET 找零 = 0", 1},
        {"UPDATE 付款记录 SET 实收 = 99 WHERE 轨迹序号 = 2", 2},
        {"UPDATE 付款记录 SET 金额 = 11 WHERE 轨迹序号 = 1", 1},
        {"UPDATE 付款记录 SET 付款方式 = '微信' WHERE 轨迹序号 = 2", 2},
        {"UPDATE 流水 SET 金额 = 10 WHERE 状态 = 1", 1},
        {"DELETE FROM 付款记录 WHERE 轨迹序号 = 2", 2},
        {"DELETE FROM 结账记录 WHERE 轨迹序号 = 2", 2},
        {"UPDATE 付款记录 SET 冲销序号 = 2", 2},
        {"INSERT INTO 付款记录 (单号, 付款时间, 付款方式, 金额, 实收, 轨迹序号) SELECT 单号, "
         "付款时间, 付款方式, 金额, 实收, 轨迹序号 FROM 付款记录 WHERE 轨迹序号 = 2",
         2},
        {"INSERT INTO 结账记录 (单号, 结账时间, 应收) VALUES ('1', '2023-03-01 12:00:09', 5)", 0},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.edit);
        testing_support::EngineData day(GetParam());
        work(day);
        ASSERT_TRUE(day.runElsewhere(edit.edit));
        // On one connection, and on the several a long trail is read on.
        for (const std::int64_t severalFrom : {trail::kSeveralReadersFrom, std::int64_t{0}}) {
            store::Database database;
            ASSERT_TRUE(day.open(database));
            const trail::ChainCheck checked = trail::checkChain(
                database, 1, [&](store::Database& other) { return day.open(other); }, severalFrom);
            EXPECT_TRUE(checked.read);
            ASSERT_TRUE(checked.broken);
            EXPECT_EQ(checked.broken->sequence, edit.broken) << checked.broken->what;
            EXPECT_TRUE(trail::chainCheckText(checked).starts_with("变更轨迹已被改动："));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TrailTest, testing_support::bothEngines(),
                         testing_support::engineName);

} // namespace
