/*
 * Reads the restaurant's four printed texts from program settings and stores them back, and builds
 * a Receipt for one order number from the order row, its lines, its latest settlement that was not
 * reversed, its payments and its adjustments. readReceipt runs these queries in that order and
 * calls readAdjustments last, because that step picks its path from the closed flag, the
 * settlement time and the total already filled in. When the Action cannot open the data, the order
 * row is absent, the adjustments cannot be read or the Action reports a failure at the end, no
 * receipt comes back.
 */
#include "printing/receipt_source.h"

#include "app/program_settings.h"
#include "checkout/adjustments.h"
#include "store/query.h"
#include "store/schema.h"
#include "trail/trail.h"

namespace printing {
namespace {

namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;

// The setting names serve as keys both when reading and when storing, so the two functions stay in
// step.
constexpr char kName[] = "餐厅名称";
constexpr char kAddress[] = "餐厅地址";
constexpr char kPhone[] = "餐厅电话";
constexpr char kFooter[] = "小票页脚";

// "20221028120000" as "2022-10-28 12:00:00"; another text as it is.
std::string momentOfNumber(const std::string& number) {
    // Only the length is checked: "20221028120000" gives "2022-10-28 12:00:00", and a number of
    // any other length is returned unchanged.
    if (number.size() != 14) return number;
    return number.substr(0, 4) + "-" + number.substr(4, 2) + "-" + number.substr(6, 2) + " " +
           number.substr(8, 2) + ":" + number.substr(10, 2) + ":" + number.substr(12, 2);
}

// What lies between the lines' total and the due: as settled for a settled bill (what each
// adjustment took off, kept with it, and the due stored), as it stands now for an open one.
bool readAdjustments(app::Action& action, Receipt& receipt) {
    store::Database& database = action.app().database;
    // An open order, or a closed one with no settlement row, gets its adjustments worked out from
    // the bill as it stands now; only a closed order with a settlement time reads what was stored.
    if (!receipt.closed || receipt.settled.empty()) {
        const auto bill = checkout::readBill(action, receipt.number, receipt.total);
        if (!bill) return false;
        const checkout::DueCheck due = checkout::dueOfBill(*bill);
        // With no due, or an empty text for it, the receipt gets no adjustment lines and no 应收
        // line, and this is still a success.
        if (!due.due || checkout::dueText(*due.due).empty()) return true;
        const auto amounts = checkout::adjustmentAmounts(*bill, *due.due);
        // Each amount is paired with the adjustment at the same index of the bill.
        for (std::size_t i = 0; i < amounts.size(); ++i)
            receipt.adjustments.emplace_back(checkout::adjustmentWords(bill->adjustments[i]),
                                             amounts[i]);
        receipt.serviceCharge = due.due->serviceCharge;
        receipt.due = due.due->due;
        return true;
    }
    // The newest settlement that has not been reversed gives the due that was actually charged.
    store::Query settled(database, "SELECT 应收 FROM 结账记录 WHERE 单号 = ? AND 冲销序号 IS NULL "
                                   "ORDER BY 结账时间 DESC LIMIT 1");
    settled.bind(receipt.number);
    // A closed order with a settlement time but no live settlement row prints without adjustments.
    if (!settled.next()) return true;
    const std::int64_t due = settled.integer(0);
    store::Query standing(database, "SELECT 菜品, 类别, 数值, 金额 FROM 优惠记录 WHERE 单号 = ? "
                                    "AND 失效序号 IS NULL ORDER BY 轨迹序号");
    standing.bind(receipt.number);
    // The service charge comes before 抹零 and after every other adjustment.
    std::int64_t charged = due;
    std::int64_t left = receipt.total;
    // Worked example: total 100, a discount taking 10 and a 抹零 taking 4, with a due of 95 stored.
    // Then left = 100 - 10 = 90 and charged = 95 + 4 = 99, so the service charge comes out as 99 -
    // 90 = 9.
    while (standing.next()) {
        // The dish, kind and value are enough for the words; the last two fields stay empty.
        const checkout::Adjustment adjustment{
            standing.text(0), standing.text(1), standing.integer(2), {}, {}};
        const std::int64_t off = standing.integer(3);
        receipt.adjustments.emplace_back(checkout::adjustmentWords(adjustment), off);
        if (adjustment.kind == trail::kRoundOff)
            charged += off;
        else
            left -= off;
    }
    // With no adjustments and a due equal to the lines' total, nothing lies between them, so no
    // due is set and the receipt shows just the total.
    if (receipt.adjustments.empty() && due == receipt.total) return true;
    // A charged amount that is not above what is left means no service charge; it is never printed
    // negative.
    receipt.serviceCharge = charged > left ? charged - left : 0;
    receipt.due = due;
    return true;
}

} // namespace

// A setting that cannot be read becomes an empty text, which the receipt then leaves out.
Restaurant readRestaurant(app::App& app) {
    const auto text = [&app](const char* name) { return app::readSetting(app, name).value_or(""); };
    return {text(kName), text(kAddress), text(kPhone), text(kFooter)};
}

// The result is whatever storing the four settings reports.
bool storeRestaurant(app::App& app, const Restaurant& restaurant) {
    return app::storeSettings(app, {{kName, restaurant.name},
                                    {kAddress, restaurant.address},
                                    {kPhone, restaurant.phone},
                                    {kFooter, restaurant.footer}});
}

// The order's own row must come first: without it there is nothing to print.
std::optional<Receipt> readReceipt(app::Action& action, const std::string& number) {
    // When the data cannot be opened, nothing is queried.
    if (!action.openData()) return std::nullopt;
    store::Database& database = action.app().database;
    Receipt receipt;
    {
        store::Query order(
            database, "SELECT 台号, 人数, 金额, 备注, 操作, 状态 FROM 流水 WHERE 单号 = ? LIMIT 1");
        order.bind(number);
        if (!order.next()) return std::nullopt;
        receipt.number = number;
        // The opening moment is derived from the order number rather than read from a column.
        receipt.opened = momentOfNumber(number);
        receipt.table = order.text(0);
        receipt.guests = order.integer(1);
        receipt.total = order.integer(2);
        receipt.remark = order.text(3);
        // The order's operator is only a default: a live settlement replaces it with the operator
        // who settled.
        receipt.operatorName = order.text(4);
        receipt.closed = order.integer(5) != 0;
    }
    // Lines come in insertion order (rowid), the order in which they were entered.
    store::Query items(database,
                       "SELECT 菜品, 单价, 数量, 金额 FROM 明细 WHERE 单号 = ? ORDER BY rowid");
    items.bind(number);
    while (items.next())
        receipt.lines.push_back(
            {items.text(0), items.integer(1), items.integer(2), items.integer(3)});
    // Only the newest settlement that was not reversed counts; with none, the settlement fields
    // keep their empty defaults, which later marks the order as open or as one settled before
    // settlements were kept.
    store::Query paid(database,
                      "SELECT 结账时间, 实收, 找零, 付款方式, 操作员 FROM 结账记录 "
                      "WHERE 单号 = ? AND 冲销序号 IS NULL ORDER BY 结账时间 DESC LIMIT 1");
    paid.bind(number);
    if (paid.next()) {
        receipt.settled = paid.text(0);
        receipt.received = paid.integer(1);
        receipt.change = paid.integer(2);
        receipt.way = paid.text(3);
        receipt.operatorName = paid.text(4);
    }
    // Every payment not reversed is listed; the receipt itemises them only when there is more than
    // one.
    store::Query payments(database,
                          "SELECT 付款方式, 金额 FROM 付款记录 WHERE 单号 = ? AND 冲销序号 IS NULL "
                          "ORDER BY rowid");
    payments.bind(number);
    while (payments.next())
        receipt.payments.emplace_back(payments.text(0), payments.integer(1));
    // A failure in any of the earlier queries shows up through action.failed() here, so a
    // half-filled receipt is never returned.
    if (!readAdjustments(action, receipt) || action.failed()) return std::nullopt;
    return receipt;
}

std::optional<Receipt> readReceipt(app::App& app, const std::string& number) {
    // A fresh Action on the main window, so the reading is its own unit of work.
    app::Action action(app, app.mainWindow);
    return readReceipt(action, number);
}

} // namespace printing
