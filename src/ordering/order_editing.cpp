#include "ordering/order_editing.h"

#include "ordering/line_returns.h"
#include "ordering/order_list.h"
#include "ordering/order_screen.h"
#include "ordering/stored_lines.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/pattern_matcher.h"
#include "support/text_rules.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ordering {
namespace {

namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;

constexpr char kAmountTooLarge[] = "金额超出范围，请检查！";
constexpr char kQuantityOne[] = "菜品数量已经为 ‘ 1 ’ ，如还需减少请点击删除按钮！";
constexpr char kLineGone[] = "此菜品已不在此单中，请核对！";
constexpr char kDishThere[] = "要添加的菜品已存在，如需增加数量请按 ‘ 数量+ ’ 按钮！";
constexpr char kSentMeanwhile[] = "此菜已送厨，请重新操作并填写退菜原因！";

// Columns of the order's lines.
constexpr int kRowNumber = 0;
constexpr int kOrderNumber = 1;
constexpr int kDish = 2;
constexpr int kUnitPrice = 3;
constexpr int kQuantity = 4;
constexpr int kAmount = 5;
constexpr int kCategory = 6;

struct DishText {
    std::string name;
    std::string priceDigits;
};

// "name/price元": the name before the first "/", the price from the digits up to the next "/".
// A text without "/" (never made by the settings screen) is all name, at the price 0.
DishText cutDishText(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return {std::string(text), "0"};
    const std::string_view rest = text.substr(slash + 1);
    return {std::string(text.substr(0, slash)),
            support::KeepDigits(rest.substr(0, rest.find('/')))};
}

ui::ListView& linesList(app::App& app) {
    return app.orderScreen.listView("超级列表框_点菜");
}

std::string currentNumber(app::App& app) {
    return app.orderScreen.label("标签_单号").caption();
}

void warn(app::App& app, std::string_view text) {
    app.message(app.orderScreen, text, ui::kWarningBox);
}

// The selected row, or -1 after telling the user to select one.
int selectedLine(app::App& app) {
    const int row = linesList(app).selectedRow();
    if (row < 0) warn(app, "请在列表内选中要操作的菜品项目！");
    return row;
}

std::int64_t cellNumber(app::App& app, int row, int column) {
    return support::textToInt(linesList(app).cellText(row, column));
}

void numberAndTotalLines(app::App& app) {
    ui::ListView& list = linesList(app);
    std::int64_t quantity = 0;
    std::int64_t amount = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        list.setCellText(row, kRowNumber, support::numberText(row + 1));
        // Every change is refused before its total could overflow; only lines stored that way by
        // another program could get here, and they show the largest total there is.
        quantity = support::checkedSum(quantity, cellNumber(app, row, kQuantity))
                       .value_or(std::numeric_limits<std::int64_t>::max());
        amount = support::checkedSum(amount, cellNumber(app, row, kAmount))
                     .value_or(std::numeric_limits<std::int64_t>::max());
    }
    app.orderScreen.label("标签_菜品总数").setCaption(support::numberText(quantity));
    app.orderScreen.label("标签_总金额").setCaption(support::numberText(amount));
    if (app.onOrderTotalShown) app.onOrderTotalShown();
}

enum class TotalWrite { Written, Failed, TooLarge };

// Writes the current order's total as the sum of its stored lines, inside the change's
// transaction, so that the two can never disagree. Called while the change has read everything.
TotalWrite writeOrderTotal(app::Action& change) {
    const std::string number = currentNumber(change.app());
    const auto total = storedLinesTotal(change, number);
    if (change.failed()) return TotalWrite::Failed;
    if (!total) return TotalWrite::TooLarge;
    store::Cursor& orderTable = change.table(orders::kTable);
    if (!orderTable.IsOpen() || !orderTable.FindFirst({{orders::kNumber, number}}) ||
        !orderTable.BeginEdit())
        return TotalWrite::Failed;
    orderTable.Write(orders::kAmount, *total);
    return orderTable.Commit() ? TotalWrite::Written : TotalWrite::Failed;
}

// Whether the current order is still open, as stored now: another counter may have settled it.
bool orderStillOpen(app::Action& action) {
    store::Cursor& orderTable = action.table(orders::kTable);
    return orderTable.IsOpen() &&
           orderTable.FindFirst({{orders::kNumber, currentNumber(action.app())},
                                 {orders::kState, orders::kNotSettled}});
}

// One change of the current order: `changeLine` changes its line on the order-lines cursor of the
// change, and the order's new total is written with it. Both are committed together or not at
// all, so a crash, a busy file or a refused write never leaves a total that is not the sum of the
// lines. The write transaction keeps every other counter out meanwhile, so the change starts from
// the lines as stored and no other counter's change is lost. `changeLine` may name the failure it
// met. On failure everything is rolled back and the user is told. The caller leaves the screen as
// it was, unless the stored order had moved on (Outdated): then it shows the order as stored.
enum class Change { Done, Failed, Outdated };
using LineChange = std::function<bool(app::Action& change, std::string_view& failure)>;
Change commitOrderChange(app::Action& action, std::string_view lineFailure,
                         const LineChange& changeLine) {
    std::string_view failure = lineFailure;
    bool done = false;
    {
        // The change is an action of its own within the handler's, so that its transaction has
        // ended, committed or rolled back, before anything is told.
        app::Action change(action.app(), action.screen());
        done = change.table(lines::kTable).IsOpen() && change.beginWrite();
        if (done && !orderStillOpen(change)) {
            done = false;
            if (!change.failed()) failure = kOrderClosed;
        }
        if (done) {
            done = changeLine(change, failure) && !change.failed();
            if (done) {
                const TotalWrite total = writeOrderTotal(change);
                if (total != TotalWrite::Written) {
                    done = false;
                    failure = total == TotalWrite::TooLarge ? kAmountTooLarge
                                                            : "写流水数据库失败，请检查！";
                }
            }
            done = done && change.commit();
        }
    }
    if (done) return Change::Done;
    const bool outdated = failure == kOrderClosed || failure == kDishThere ||
                          failure == kQuantityOne || failure == kLineGone ||
                          failure == kSentMeanwhile;
    // An order that moved on is no failure of the data: it is a warning, and the order as stored
    // is read and shown after it, a failure to read it told as such.
    if (outdated && !action.failed())
        warn(action.app(), failure);
    else
        action.reportFailure(failure);
    return outdated ? Change::Outdated : Change::Failed;
}

// The checkout screen lists the open orders with their totals, so it follows every change.
void refreshAfterChange(app::Action& action) {
    app::App& app = action.app();
    numberAndTotalLines(app);
    if (app.checkoutScreen.isOpen() && !fillOrderList(action))
        action.reportFailure(app::kReadFailed);
}

// Shows the current order's stored lines; false when the action could not read everything.
bool loadLines(app::Action& action) {
    app::App& app = action.app();
    ui::ListView& list = linesList(app);
    list.deleteAllRows();
    store::Cursor& lineTable = action.table(lines::kTable);
    lineTable.ForEachWhere({{lines::kNumber, currentNumber(app)}}, [&] {
        const int row = list.insertRow("");
        list.setCellText(row, kOrderNumber, lineTable.ReadText(lines::kNumber));
        list.setCellText(row, kDish, lineTable.ReadText(lines::kDish));
        list.setCellText(row, kUnitPrice, lineTable.ReadText(lines::kUnitPrice));
        list.setCellText(row, kQuantity, lineTable.ReadText(lines::kQuantity));
        list.setCellText(row, kAmount, lineTable.ReadText(lines::kAmount));
        list.setCellText(row, kCategory, lineTable.ReadText(lines::kCategory));
    });
    return !action.failed();
}

// Another counter changed the order: the screen shows it as stored, and the tables open now.
void showStoredOrder(app::Action& action) {
    app::App& app = action.app();
    const bool loaded = loadLines(action) &&
                        fillOpenTables(action, app.orderScreen.label("标签_当前操作").caption());
    numberAndTotalLines(app);
    if (app.checkoutScreen.isOpen()) fillOrderList(action);
    if (!loaded) action.reportFailure(app::kReadFailed);
}

// Whether lowering or deleting the current order's line of `dish` may go on: a line that takes
// back what the kitchen has had asks why first (see line_returns.h), with `reason` the answer.
// Read before the dialog, as stored then; the change looks again inside its transaction.
bool askWhyIfReturned(app::App& app, const std::string& dish, bool deleting,
                      const ReturnReasonAsker& ask, std::string& reason) {
    const std::string number = currentNumber(app);
    std::int64_t returned = 0;
    {
        app::Action action(app, app.orderScreen);
        store::Cursor& lineTable = action.table(lines::kTable);
        // A line gone, or already at 1, is refused by the change itself, which tells why.
        const bool stored = lineTable.FindFirst({{lines::kNumber, number}, {lines::kDish, dish}});
        const std::int64_t before = stored ? lineTable.ReadInt(lines::kQuantity) : 0;
        const auto sent = sentQuantity(action, number, dish);
        // Unread (a busy file, a server out of reach), the change goes on and tells its own
        // failure; should it get through, it finds what it takes back and, without a reason,
        // refuses.
        if (!sent || action.failed()) return true;
        if (stored && (deleting || before > 1))
            returned = returnedQuantity(*sent, before, deleting ? 0 : before - 1);
    }
    if (returned == 0) return true;
    const auto asked = ask(dish, returned);
    if (!asked) return false;
    reason = *asked;
    return true;
}

// Inside the line change's transaction, the line read and about to go from `before` to `after`:
// what it takes back from the kitchen goes on the trail with the reason asked. Another counter
// may have sent the dish since the reason was asked for, or not: the quantity is the one stored
// now, and a line without a reason that now takes something back is refused.
bool recordAnyReturn(app::Action& change, const std::string& dish, std::int64_t unitPrice,
                     std::int64_t before, std::int64_t after, const std::string& reason,
                     std::string_view& failure) {
    const std::string number = currentNumber(change.app());
    const auto sent = sentQuantity(change, number, dish);
    if (!sent) return false;
    const std::int64_t returned = returnedQuantity(*sent, before, after);
    if (returned == 0) return true;
    if (reason.empty()) {
        failure = kSentMeanwhile;
        return false;
    }
    const auto amount = support::checkedProduct(unitPrice, returned);
    if (!amount) {
        failure = kAmountTooLarge;
        return false;
    }
    return recordReturn(change, number, dish, *amount, returned, reason);
}

void addDish(app::App& app, int group, int item) {
    if (noCurrentOrder(app)) return;
    const ui::OutlookBar& menu = app.orderScreen.outlookBar("卷帘式菜单_点菜");
    const DishText dish = cutDishText(menu.itemText(item, group));
    const std::string category = menu.groupText(group);
    ui::ListView& list = linesList(app);
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cellText(row, kDish) == dish.name) return warn(app, kDishThere);
    }
    // A menu written by another program may carry a price beyond any whole number.
    const auto price = dish.priceDigits.empty() ? std::optional<std::int64_t>(0)
                                                : support::digitsValue(dish.priceDigits);
    if (!price) return warn(app, kAmountTooLarge);

    const std::string number = currentNumber(app);
    app::Action action(app, app.orderScreen);
    const Change stored = commitOrderChange(
        action, "添加明细数据库失败，请检查！", [&](app::Action& change, auto& failure) {
            store::Cursor& lineTable = change.table(lines::kTable);
            // Another counter may have added the dish since this list was shown.
            if (lineTable.FindFirst({{lines::kNumber, number}, {lines::kDish, dish.name}})) {
                failure = kDishThere;
                return false;
            }
            if (!lineTable.BeginAdd()) return false;
            lineTable.Write(lines::kNumber, number);
            lineTable.Write(lines::kDish, dish.name);
            lineTable.Write(lines::kUnitPrice, *price);
            lineTable.Write(lines::kQuantity, 1);
            lineTable.Write(lines::kAmount, *price);
            lineTable.Write(lines::kCategory, category);
            return lineTable.Commit();
        });
    if (stored != Change::Done) {
        if (stored == Change::Outdated) showStoredOrder(action);
        return;
    }
    const int row = list.insertRow("");
    list.setCellText(row, kOrderNumber, number);
    list.setCellText(row, kDish, dish.name);
    list.setCellText(row, kUnitPrice, dish.priceDigits);
    list.setCellText(row, kQuantity, "1");
    list.setCellText(row, kAmount, dish.priceDigits);
    list.setCellText(row, kCategory, category);
    refreshAfterChange(action);
}

// The change is made on the quantity as stored, which another counter may have changed since the
// list was shown; the list then shows the line as stored.
void changeQuantity(app::App& app, int by, const ReturnReasonAsker& ask) {
    if (noCurrentOrder(app)) return;
    const int row = selectedLine(app);
    if (row < 0) return;
    if (by < 0 && cellNumber(app, row, kQuantity) == 1) return warn(app, kQuantityOne);

    // The stored line is the first of the current order with the row's dish name.
    const std::string dish = linesList(app).cellText(row, kDish);
    std::string reason;
    if (by < 0 && !askWhyIfReturned(app, dish, false, ask, reason)) return;
    std::int64_t quantity = 0;
    std::int64_t amount = 0;
    app::Action action(app, app.orderScreen);
    const Change updated = commitOrderChange(
        action, "添加明细数据库失败，请检查！", [&](app::Action& change, auto& failure) {
            store::Cursor& lineTable = change.table(lines::kTable);
            if (!lineTable.FindFirst(
                    {{lines::kNumber, currentNumber(app)}, {lines::kDish, dish}})) {
                // Deleted, or moved to another order by a split, on another counter meanwhile.
                if (!change.failed()) failure = kLineGone;
                return false;
            }
            const auto stored = support::checkedSum(lineTable.ReadInt(lines::kQuantity), by);
            const auto product =
                stored ? support::checkedProduct(lineTable.ReadInt(lines::kUnitPrice), *stored)
                       : std::nullopt;
            if (!product) {
                failure = kAmountTooLarge;
                return false;
            }
            if (*stored < 1) {
                failure = kQuantityOne; // another counter took the line down to 1 meanwhile
                return false;
            }
            if (by < 0 &&
                !recordAnyReturn(change, dish, lineTable.ReadInt(lines::kUnitPrice),
                                 lineTable.ReadInt(lines::kQuantity), *stored, reason, failure))
                return false;
            quantity = *stored;
            amount = *product;
            if (!lineTable.BeginEdit()) return false;
            lineTable.Write(lines::kQuantity, quantity);
            lineTable.Write(lines::kAmount, amount);
            return lineTable.Commit();
        });
    if (updated != Change::Done) {
        if (updated == Change::Outdated) showStoredOrder(action);
        return;
    }
    ui::ListView& list = linesList(app);
    list.setCellText(row, kQuantity, support::numberText(quantity));
    list.setCellText(row, kAmount, support::numberText(amount));
    refreshAfterChange(action);
}

// A line that is not stored (deleted elsewhere) leaves the list all the same.
void deleteLine(app::App& app, const ReturnReasonAsker& ask) {
    if (noCurrentOrder(app)) return;
    const int row = selectedLine(app);
    if (row < 0) return;
    const std::string dish = linesList(app).cellText(row, kDish);
    std::string reason;
    if (!askWhyIfReturned(app, dish, true, ask, reason)) return;
    app::Action action(app, app.orderScreen);
    const Change deleted = commitOrderChange(
        action, "删除菜品失败，请检查！", [&](app::Action& change, auto& failure) {
            store::Cursor& lineTable = change.table(lines::kTable);
            if (lineTable.FindFirst({{lines::kNumber, currentNumber(app)}, {lines::kDish, dish}}))
                return recordAnyReturn(change, dish, lineTable.ReadInt(lines::kUnitPrice),
                                       lineTable.ReadInt(lines::kQuantity), 0, reason, failure) &&
                       lineTable.Delete();
            return !change.failed();
        });
    if (deleted != Change::Done) {
        if (deleted == Change::Outdated) showStoredOrder(action);
        return;
    }
    linesList(app).deleteRow(row);
    refreshAfterChange(action);
}

// A table may hold two open orders, one split off the other, listed as two items of its name:
// the k-th item of a name is the table's k-th open order by 单号.
void switchOrder(app::App& app) {
    ui::Window& screen = app.orderScreen;
    const ui::ComboBox& open = screen.comboBox("组合框_切换");
    if (open.selection() == -1) return warn(app, "请选择要切换的台号！");
    const std::string table = open.content();
    std::size_t before = 0;
    for (int item = 0; item < open.selection(); ++item) {
        if (open.itemText(item) == table) ++before;
    }
    struct OpenOrder {
        std::string number;
        std::string time;
        std::int64_t guests = 0;
    };
    std::vector<OpenOrder> tableOrders;
    // A lookup that could not read leaves the screen on the order it showed.
    app::Action action(app, screen);
    store::Cursor& orderTable = action.table(orders::kTable);
    orderTable.ForEachWhere({{orders::kDiningTable, table}, {orders::kState, orders::kNotSettled}},
                            [&] {
                                tableOrders.push_back({orderTable.ReadText(orders::kNumber),
                                                       orderTable.ReadText(orders::kTime),
                                                       orderTable.ReadInt(orders::kGuests)});
                            });
    if (action.reportIfFailed(app::kReadFailed)) return;
    std::stable_sort(tableOrders.begin(), tableOrders.end(),
                     [](const OpenOrder& a, const OpenOrder& b) { return a.number < b.number; });
    // A list older than the stored orders may name an order no longer there: the screen stays.
    if (before < tableOrders.size()) {
        const OpenOrder& chosen = tableOrders[before];
        screen.label("标签_单号").setCaption(chosen.number);
        screen.label("标签_当前操作").setCaption(table);
        screen.label("标签_开台时间").setCaption(chosen.time);
        screen.label("标签_人数").setCaption(support::numberText(chosen.guests));
    }
    const bool loaded = loadLines(action);
    numberAndTotalLines(app);
    if (!loaded) action.reportFailure(app::kReadFailed);
}

} // namespace

bool noCurrentOrder(app::App& app) {
    if (!app.orderScreen.label("标签_当前操作").caption().empty()) return false;
    warn(app, "请选择要操作的台号！");
    return true;
}

void followCurrentOrder(app::Action& action) {
    app::App& app = action.app();
    ui::Window& screen = app.orderScreen;
    if (currentNumber(app).empty() || screen.label("标签_当前操作").caption().empty()) return;
    const bool open = orderStillOpen(action);
    if (action.failed()) return;
    ui::ListView& list = linesList(app);
    if (!open) return showNoCurrentOrder(app);
    const int selected = list.selectedRow();
    const std::string dish = selected >= 0 ? list.cellText(selected, kDish) : std::string();
    loadLines(action);
    numberAndTotalLines(app);
    for (int row = 0; row < list.rowCount() && !dish.empty(); ++row) {
        if (list.cellText(row, kDish) == dish) list.userSelect({row});
    }
}

void bindOrderEditing(app::App& app) {
    ui::WindowDef& def = app.orderScreen.definition();
    def.control("卷帘式菜单_点菜").on.itemClicked = [&app](int group, int item) {
        addDish(app, group, item);
    };
    const ReturnReasonAsker ask = bindReturnDialog(app);
    def.control("按钮_数量加").on.clicked = [&app, ask] { changeQuantity(app, +1, ask); };
    def.control("按钮_数量减").on.clicked = [&app, ask] { changeQuantity(app, -1, ask); };
    def.control("按钮_删除").on.clicked = [&app, ask] { deleteLine(app, ask); };
    def.control("按钮_切换").on.clicked = [&app] { switchOrder(app); };
}

} // namespace ordering
