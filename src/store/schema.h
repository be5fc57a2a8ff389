#pragma once

// The tables of cysj.db and their fields. Records are linked by equal texts, never by keys:
// an order line to its order by 单号, an order to its dining table by the table's name, a dish to
// its category by the category's name, an order to its operator by the user's name.

#include <cstdint>

namespace store::schema {

// Prices and guest counts are typed in and stored as whole numbers that other programs reading the
// file take as 32-bit integers; amounts and quantities that follow from them may grow beyond.
inline constexpr std::int64_t kLargestTypedNumber = 2147483647;

namespace users {
inline constexpr char kTable[] = "用户";
inline constexpr char kName[] = "用户";
inline constexpr char kPassword[] = "密码";
inline constexpr char kSkin[] = "皮肤"; // index into the main window's skin list, -1 for none
inline constexpr char kOpenTable[] = "开台";
inline constexpr char kCheckout[] = "结账";
inline constexpr char kQuery[] = "查询";
inline constexpr char kDelete[] = "删除";
inline constexpr char kExportOrders[] = "流水导出";
inline constexpr char kExportOrder[] = "单台导出";
inline constexpr char kSetUsers[] = "设置用户";
inline constexpr char kSetDiningTables[] = "设置餐台";
inline constexpr char kSetDishes[] = "设置菜品";
inline constexpr char kSetAnnouncement[] = "设置公告";
// Only the first record's announcement is used.
inline constexpr char kAnnouncement[] = "公告内容";

// The ten permissions (1 granted, 0 not), in the order of the user settings list.
inline constexpr const char* kPermissions[] = {
    kOpenTable,   kCheckout, kQuery,           kDelete,    kExportOrders,
    kExportOrder, kSetUsers, kSetDiningTables, kSetDishes, kSetAnnouncement,
};
} // namespace users

namespace diningTables {
inline constexpr char kTable[] = "餐台";
inline constexpr char kName[] = "餐台";
} // namespace diningTables

namespace categories {
inline constexpr char kTable[] = "分类";
inline constexpr char kName[] = "分类";
} // namespace categories

namespace dishes {
inline constexpr char kTable[] = "菜品";
inline constexpr char kDish[] = "菜品"; // "name/price元"
inline constexpr char kCategory[] = "分类";
} // namespace dishes

namespace orders {
inline constexpr char kTable[] = "流水";
inline constexpr char kNumber[] = "单号"; // the opening moment as 14 digits
inline constexpr char kTime[] = "时间";   // the opening moment as a date-time text
inline constexpr char kDiningTable[] = "台号";
inline constexpr char kGuests[] = "人数";
inline constexpr char kAmount[] = "金额"; // the sum of the order's line amounts
inline constexpr char kState[] = "状态";  // 0 not settled, anything else settled
inline constexpr char kOperator[] = "操作";
inline constexpr char kRemark[] = "备注"; // NULL until settled

inline constexpr int kNotSettled = 0;
inline constexpr int kSettled = 1;
} // namespace orders

namespace orderLines {
inline constexpr char kTable[] = "明细";
inline constexpr char kNumber[] = "单号";
inline constexpr char kDish[] = "菜品"; // the dish name, the part before "/"
inline constexpr char kUnitPrice[] = "单价";
inline constexpr char kQuantity[] = "数量";
inline constexpr char kAmount[] = "金额"; // 单价 × 数量
inline constexpr char kCategory[] = "分类";
} // namespace orderLines

// This program's own settings, one text value a name; a name without a row has its default.
namespace programSettings {
inline constexpr char kTable[] = "程序设置";
inline constexpr char kName[] = "名称";
inline constexpr char kValue[] = "值";
} // namespace programSettings

// How each order was paid: one row an order, written with its settling.
namespace settlements {
inline constexpr char kTable[] = "结账记录";
inline constexpr char kNumber[] = "单号";
inline constexpr char kMoment[] = "结账时间"; // YYYY-MM-DD hh:mm:ss, sorting as the moment
inline constexpr char kDue[] = "应收";
inline constexpr char kReceived[] = "实收";
inline constexpr char kChange[] = "找零";
inline constexpr char kWay[] = "付款方式";
inline constexpr char kOperator[] = "操作员";
// The Z number of the close that counted it; NULL until a close does.
inline constexpr char kDayClose[] = "日结序号";
inline constexpr char kTrailEntry[] =
    "轨迹序号"; // the entry covering the row; empty before the trail
inline constexpr char kReversedBy[] =
    "冲销序号"; // the 反结账 that reversed it; empty while it stands
} // namespace settlements

// The day closes: 序号 is the Z number, each figure of the page a field.
namespace dayCloses {
inline constexpr char kTable[] = "日结";
inline constexpr char kNumber[] = "序号";
inline constexpr char kClosedAt[] = "日结时间";
inline constexpr char kFrom[] = "开始"; // the period: after 开始, up to and with 结束
inline constexpr char kUntil[] = "结束";
inline constexpr char kFirstOrder[] = "首单";
inline constexpr char kLastOrder[] = "末单";
inline constexpr char kBills[] = "单数";
inline constexpr char kGuests[] = "人数";
inline constexpr char kDue[] = "应收合计";
inline constexpr char kUnrecorded[] = "未记录";
inline constexpr char kCashReceived[] = "现金实收";
inline constexpr char kCashChange[] = "现金找零";
inline constexpr char kFloat[] = "备用金";
inline constexpr char kExpectedCash[] = "应有现金";
inline constexpr char kCountedCash[] = "实点现金";
inline constexpr char kDifference[] = "差额";
inline constexpr char kOpenOrders[] = "未结单数";
inline constexpr char kOpenAmount[] = "未结金额";
inline constexpr char kDeletedOrders[] = "删除单数";
inline constexpr char kDeletedAmount[] = "删除金额";
inline constexpr char kNextFloat[] = "下次备用金";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kTrailEntry[] = "轨迹序号"; // the trail's last entry when the day was closed
} // namespace dayCloses

// What was deleted on the records screen: the order as it was, and each of its lines.
namespace deletedOrders {
inline constexpr char kTable[] = "删除记录";
inline constexpr char kMoment[] = "删除时间";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kFromClosedDay[] = "已日结"; // 1 when the order belonged to a closed day
inline constexpr char kDayClose[] = "日结序号";    // the close that counted the deletion
} // namespace deletedOrders

namespace deletedLines {
inline constexpr char kTable[] = "删除明细";
inline constexpr char kMoment[] = "删除时间";
} // namespace deletedLines

// What the kitchen has had of each dish of an order: one row a dish, 已送数量 as last sent.
namespace kitchenSent {
inline constexpr char kTable[] = "送厨记录";
inline constexpr char kNumber[] = "单号";
inline constexpr char kDish[] = "菜品";
inline constexpr char kCategory[] = "分类";
inline constexpr char kQuantity[] = "已送数量";
} // namespace kitchenSent

// The journal of kitchen tickets, one row a ticket for one printer: written with the change it
// reports, printed from here until its printer confirms it.
namespace kitchenTickets {
inline constexpr char kTable[] = "厨房单";
inline constexpr char kId[] = "序号";
inline constexpr char kPrinter[] = "打印机";
inline constexpr char kBusinessDay[] = "营业日";
inline constexpr char kTicketNumber[] = "票号"; // per printer and business day, from 1
inline constexpr char kMoment[] = "时间";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kNumber[] = "单号";
inline constexpr char kDiningTable[] = "台号";
inline constexpr char kKind[] = "类别";    // 厨房单, 加菜单, 退菜单
inline constexpr char kContent[] = "内容"; // the dishes, each field with its length
inline constexpr char kState[] = "状态";
inline constexpr char kAnswer[] = "应答";      // the printer's last answer when it failed
inline constexpr char kReprintOf[] = "原票号"; // the ticket number a reprint prints again
inline constexpr int kWaiting = 0;
inline constexpr int kPrinted = 1;
inline constexpr int kFailed = 2;
} // namespace kitchenTickets

// The permissions beyond the ten of 用户, one row a user name: a name without a row has none of
// them; the administrator (the first user) has them all, whatever is stored.
namespace extraPermissions {
inline constexpr char kTable[] = "附加权限";
inline constexpr char kUser[] = "用户";
// In the order of the user settings list.
inline constexpr const char* kPermissions[] = {"折扣", "赠送", "抹零", "退菜", "反结账"};
} // namespace extraPermissions

// Each payment of a bill, written when it is taken: a bill paid one way has one. A bill is
// settled by the payment that covers it; the payments of an order not yet settled are started.
namespace payments {
inline constexpr char kTable[] = "付款记录";
inline constexpr char kNumber[] = "单号";
inline constexpr char kMoment[] = "付款时间"; // YYYY-MM-DD hh:mm:ss
inline constexpr char kWay[] = "付款方式";
inline constexpr char kAmount[] = "金额";   // what counts toward the bill
inline constexpr char kReceived[] = "实收"; // what was handed over: more only for cash with change
inline constexpr char kOperator[] = "操作员";
inline constexpr char kTrailEntry[] = "轨迹序号";
inline constexpr char kReversedBy[] = "冲销序号";
} // namespace payments

// An order merged into another (并台): the order as it was, and each of its lines.
namespace mergedOrders {
inline constexpr char kTable[] = "并台记录";
inline constexpr char kMoment[] = "并台时间";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kNumber[] = "单号";
inline constexpr char kTime[] = "时间";
inline constexpr char kDiningTable[] = "台号";
inline constexpr char kGuests[] = "人数";
inline constexpr char kAmount[] = "金额";
inline constexpr char kIntoNumber[] = "并入单号";
inline constexpr char kIntoTable[] = "并入台号";
} // namespace mergedOrders

namespace mergedLines {
inline constexpr char kTable[] = "并台明细";
inline constexpr char kMoment[] = "并台时间";
} // namespace mergedLines

// An order split off another (拆单): which, when, by whom, and where the new one sits.
namespace splitOrders {
inline constexpr char kTable[] = "拆单记录";
inline constexpr char kMoment[] = "拆单时间";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kNumber[] = "单号";
inline constexpr char kDiningTable[] = "台号";
inline constexpr char kNewNumber[] = "新单号";
inline constexpr char kNewTable[] = "新台号";
} // namespace splitOrders

// The trail of changes to money and orders, numbered from 1 without a gap: each entry's hash
// covers the previous entry's hash and its own content (see trail/).
namespace trail {
inline constexpr char kTable[] = "变更轨迹";
inline constexpr char kSequence[] = "序号";
inline constexpr char kMoment[] = "时间";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kNumber[] = "单号";
inline constexpr char kKind[] = "类别";
inline constexpr char kAmount[] = "金额";
inline constexpr char kReason[] = "原因";
inline constexpr char kDetail[] = "内容";
inline constexpr char kPrevious[] = "前哈希";
inline constexpr char kHash[] = "哈希";
} // namespace trail

// The discounts, gifts and round-offs given on bills. A row stands until 失效序号 names the entry
// that replaced or cancelled it.
namespace adjustments {
inline constexpr char kTable[] = "优惠记录";
inline constexpr char kNumber[] = "单号";
inline constexpr char kMoment[] = "优惠时间";
inline constexpr char kOperator[] = "操作员";
inline constexpr char kDish[] = "菜品"; // empty for the whole bill
inline constexpr char kKind[] = "类别";
inline constexpr char kValue[] = "数值"; // the share paid in percent, or the 元 taken off
inline constexpr char kReason[] = "原因";
inline constexpr char kAmount[] = "金额"; // what it took off the bill as settled; empty before
inline constexpr char kTrailEntry[] = "轨迹序号";
inline constexpr char kReplacedBy[] = "失效序号";
} // namespace adjustments

// The ways of paying, in the order the checkout offers them; the first is the default. Orders
// settled before the way was recorded count as 未记录.
inline constexpr const char* kWaysOfPaying[] = {"现金", "微信", "支付宝", "银行卡", "其他"};
inline constexpr char kCash[] = "现金";
inline constexpr char kUnrecordedWay[] = "未记录";
// The way of a bill paid in more than one way or share, in its settlement row.
inline constexpr char kMixedWay[] = "混合";

} // namespace store::schema
