#include "ordering/order_split.h"

#include "app/action.h"
#include "app/trail_record.h"
#include "ordering/free_tables.h"
#include "ordering/order_editing.h"
#include "ordering/order_list.h"
#include "ordering/order_number.h"
#include "ordering/order_screen.h"
#include "ordering/stored_lines.h"
#include "store/schema.h"
#include "support/checked_math.h"
#include "support/date_time.h"
#include "support/text_rules.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ordering {
namespace {

namespace tables = store::schema::diningTables;
namespace orders = store::schema::orders;
namespace lines = store::schema::orderLines;
namespace splits = store::schema::splitOrders;

namespace sent = store::schema::kitchenSent;

constexpr char kTableTaken[] = "您要拆到的台号已开或未结账，请更换台号！";
constexpr char kPaymentsStarted[] = "此单已开始付款，不能拆单！";
constexpr char kOrderChanged[] = "此单已有变动，请重新拆单！";
constexpr char kChooseLine[] = "请在列表内选中要拆出的菜品！";

// Columns of the dialog's list.
constexpr int kDishColumn = 0;
constexpr int kPriceColumn = 1;
constexpr int kQuantityColumn = 2;
constexpr int kMovingColumn = 3;

// A line chosen in the dialog: its quantity as the dialog showed it, and how much of it moves.
struct Moving {
    std::string dish;
    std::int64_t shown = 0;
    std::int64_t count = 0;
};

// The dialog's state from one 拆单 to the next: what it was opened with, and what it chose.
struct Split {
    std::vector<StoredLine> lines;
    std::vector<Moving> chosen;
    std::string to;
    // The box is being written by the dialog itself, not typed into.
    bool writingBox = false;
};

void warn(app::App& app, std::string_view text) {
    app.message(app.orderScreen, text, ui::kWarningBox);
}

enum class Outcome { Split, OrderChanged, TargetTaken, OrderClosed, PaymentsStarted, Failed };

// The kitchen keeps what it has had of each dish: of a dish sent before the split, the part
// beyond what stays on the old order was sent for the new one. So the next 送厨 of either order
// prints neither a dish twice nor loses one.
bool shareSentDishes(app::Action& write, const std::string& number, const std::string& newNumber,
                     const std::string& dish, std::int64_t remaining) {
    store::Cursor& sentTable = write.table(sent::kTable);
    if (!sentTable.IsOpen()) return false;
    if (!sentTable.FindFirst({{sent::kNumber, number}, {sent::kDish, dish}}))
        return !write.failed();
    const std::int64_t had = sentTable.ReadInt(sent::kQuantity);
    const std::int64_t stays = std::min(had, remaining);
    const std::int64_t goes = std::max<std::int64_t>(0, had - remaining);
    if (goes == 0) return true;
    if (stays == 0)
        return sentTable.BeginEdit() && sentTable.Write(sent::kNumber, newNumber) &&
               sentTable.Commit();
    const std::string category = sentTable.ReadText(sent::kCategory);
    return sentTable.BeginEdit() && sentTable.Write(sent::kQuantity, stays) && sentTable.Commit() &&
           sentTable.BeginAdd() && sentTable.Write(sent::kNumber, newNumber) &&
           sentTable.Write(sent::kDish, dish) &&
           store::writeTextOrNothing(sentTable, sent::kCategory, category) &&
           sentTable.Write(sent::kQuantity, goes) && sentTable.Commit();
}

// The chosen quantities of the order's lines go to a new order on `to`, in one write transaction
// that looks again at everything the dialog showed: the order still open, each chosen line still
// holding at least what was shown (another counter may have lowered or deleted it; one that raised
// it keeps the rise on the old order), something left on the old order, and a free table still
// free. An action of its own, ended before anything is told.
Outcome splitOrder(app::App& app, const std::string& number, const std::string& table,
                   const Split& split, std::string& newNumber) {
    app::Action write(app, app.orderScreen);
    store::Cursor& orderTable = write.table(orders::kTable);
    store::Cursor& lineTable = write.table(lines::kTable);
    if (!orderTable.IsOpen() || !lineTable.IsOpen() || !write.beginWrite()) return Outcome::Failed;
    if (!orderTable.FindFirst({{orders::kNumber, number}, {orders::kState, orders::kNotSettled}}))
        return write.failed() ? Outcome::Failed : Outcome::OrderClosed;
    // The payments taken are toward the whole bill: a bill being paid is not split under them.
    store::Cursor& paid = write.table(store::schema::payments::kTable);
    if (!paid.IsOpen()) return Outcome::Failed;
    if (paid.FindFirst({{store::schema::payments::kNumber, number},
                        {store::schema::payments::kReversedBy, 0}}))
        return Outcome::PaymentsStarted;
    if (split.to != table && orderTable.FindFirst({{orders::kDiningTable, split.to},
                                                   {orders::kState, orders::kNotSettled}}))
        return Outcome::TargetTaken;
    if (write.failed()) return Outcome::Failed;

    const std::vector<StoredLine> stored = storedLines(write, number);
    if (write.failed()) return Outcome::Failed;
    std::int64_t staying = 0; // lines that keep some of their quantity on the old order
    for (const StoredLine& line : stored) {
        const auto chosen =
            std::find_if(split.chosen.begin(), split.chosen.end(),
                         [&](const Moving& moving) { return moving.dish == line.dish; });
        if (chosen == split.chosen.end() || chosen->count < line.quantity) ++staying;
    }
    for (const Moving& moving : split.chosen) {
        const auto line = std::find_if(stored.begin(), stored.end(), [&](const StoredLine& each) {
            return each.dish == moving.dish;
        });
        if (line == stored.end() || line->quantity < moving.shown) return Outcome::OrderChanged;
    }
    if (staying == 0) return Outcome::OrderChanged;

    const auto number14 = newOrderNumber(write);
    if (!number14) return Outcome::Failed;
    newNumber = *number14;

    for (const Moving& moving : split.chosen) {
        const StoredLine& line =
            *std::find_if(stored.begin(), stored.end(),
                          [&](const StoredLine& each) { return each.dish == moving.dish; });
        const std::int64_t remaining = line.quantity - moving.count;
        if (!lineTable.FindFirst({{lines::kNumber, number}, {lines::kDish, line.dish}}))
            return Outcome::Failed;
        bool moved = false;
        if (remaining == 0) {
            moved = lineTable.BeginEdit() && lineTable.Write(lines::kNumber, newNumber) &&
                    lineTable.Commit();
        } else {
            const auto stays = support::checkedProduct(line.unitPrice, remaining);
            const auto goes = support::checkedProduct(line.unitPrice, moving.count);
            if (!stays || !goes) return Outcome::Failed;
            moved = lineTable.BeginEdit() && lineTable.Write(lines::kQuantity, remaining) &&
                    lineTable.Write(lines::kAmount, *stays) && lineTable.Commit() &&
                    lineTable.BeginAdd() && lineTable.Write(lines::kNumber, newNumber) &&
                    lineTable.Write(lines::kDish, line.dish) &&
                    lineTable.Write(lines::kUnitPrice, line.unitPrice) &&
                    lineTable.Write(lines::kQuantity, moving.count) &&
                    lineTable.Write(lines::kAmount, *goes) &&
                    store::writeTextOrNothing(lineTable, lines::kCategory, line.category) &&
                    lineTable.Commit();
        }
        if (!moved || !shareSentDishes(write, number, newNumber, line.dish, remaining))
            return Outcome::Failed;
    }

    const auto oldTotal = storedLinesTotal(write, number);
    const auto newTotal = storedLinesTotal(write, newNumber);
    if (!oldTotal || !newTotal || write.failed()) return Outcome::Failed;
    if (!orderTable.FindFirst({{orders::kNumber, number}}) || !orderTable.BeginEdit() ||
        !orderTable.Write(orders::kAmount, *oldTotal) || !orderTable.Commit())
        return Outcome::Failed;
    const support::CalendarTime now = app.desktop().clock().now();
    const std::string user = app.mainWindow.label("标签_用户").caption();
    // The guests stay with the old order: who goes with the new one is not asked, so it counts
    // one, which 结账 may change.
    if (!orderTable.BeginAdd()) return Outcome::Failed;
    orderTable.Write(orders::kNumber, newNumber);
    orderTable.Write(orders::kTime, support::DateTimeText(support::toDateTime(now)));
    orderTable.Write(orders::kDiningTable, split.to);
    orderTable.Write(orders::kGuests, 1);
    orderTable.Write(orders::kAmount, *newTotal);
    orderTable.Write(orders::kState, orders::kNotSettled);
    orderTable.Write(orders::kOperator, user);
    if (!orderTable.Commit()) return Outcome::Failed;

    store::Cursor& log = write.table(splits::kTable);
    const bool logged = log.IsOpen() && log.BeginAdd() &&
                        log.Write(splits::kMoment, support::sortableMoment(now)) &&
                        store::writeTextOrNothing(log, splits::kOperator, user) &&
                        log.Write(splits::kNumber, number) &&
                        log.Write(splits::kDiningTable, table) &&
                        log.Write(splits::kNewNumber, newNumber) &&
                        log.Write(splits::kNewTable, split.to) && log.Commit();
    trail::Entry entry;
    entry.number = number;
    entry.kind = trail::kSplit;
    entry.amount = *newTotal;
    entry.detail = "新单号=" + newNumber + ";新台号=" + split.to;
    return logged && app::recordOnTrail(write, entry) && write.commit() ? Outcome::Split
                                                                        : Outcome::Failed;
}

void splitCurrentOrder(app::App& app, Split& split) {
    ui::Window& screen = app.orderScreen;
    if (noCurrentOrder(app)) return;
    const std::string table = screen.label("标签_当前操作").caption();
    const std::string number = screen.label("标签_单号").caption();

    std::vector<std::string> free;
    {
        app::Action action(app, screen);
        split.lines = storedLines(action, number);
        const auto read = freeTables(action);
        if (!read) return action.reportFailure(app::kReadFailed);
        free = *read;
    }

    ui::Window& dialog = app.splitOrderDialog;
    split.chosen.clear();
    split.to.clear();
    dialog.definition().on.created = [&dialog, &split, table, free] {
        dialog.label("标签_原台号").setCaption(table);
        ui::ListView& list = dialog.listView("超级列表框_拆单");
        list.deleteAllRows();
        for (const StoredLine& line : split.lines) {
            const int row = list.insertRow("");
            list.setCellText(row, kDishColumn, line.dish);
            list.setCellText(row, kPriceColumn, support::numberText(line.unitPrice));
            list.setCellText(row, kQuantityColumn, support::numberText(line.quantity));
            list.setCellText(row, kMovingColumn, "0");
        }
        split.writingBox = true;
        dialog.editBox("编辑框_拆出数量").setContent("");
        split.writingBox = false;
        ui::ComboBox& to = dialog.comboBox("组合框_新台号");
        to.clearItems();
        to.addItem(table);
        for (const std::string& each : free)
            to.addItem(each);
        to.setSelection(0);
    };
    dialog.open(app.desktop(), &screen, true);
    if (split.chosen.empty()) return;

    std::string newNumber;
    const Outcome outcome = splitOrder(app, number, table, split, newNumber);
    app::Action action(app, screen);
    if (outcome == Outcome::Failed) return action.reportFailure("拆单失败，请检查！");
    if (outcome != Outcome::Split) {
        warn(app, outcome == Outcome::TargetTaken       ? kTableTaken
                  : outcome == Outcome::OrderClosed     ? kOrderClosed
                  : outcome == Outcome::PaymentsStarted ? kPaymentsStarted
                                                        : kOrderChanged);
        followOtherCounters(app);
        return;
    }
    app.message(screen, "拆单成功！", ui::kInformationBox);
    followCurrentOrder(action);
    bool read = !action.failed() && fillOpenTables(action, table);
    if (app.checkoutScreen.isOpen()) read = fillOrderList(action) && read;
    if (!read) action.reportFailure(app::kReadFailed);
    if (app.onOrderSplit) app.onOrderSplit(number, newNumber, table, split.to);
}

// The dialog's box shows the chosen line's 拆出数量, empty for none, so that what is typed is the
// number; writing it there from the list or 全部 is not typing.
void showMovingInBox(ui::Window& dialog, Split& split, int row) {
    const std::string count = dialog.listView("超级列表框_拆单").cellText(row, kMovingColumn);
    split.writingBox = true;
    dialog.editBox("编辑框_拆出数量").setContent(count == "0" ? "" : count);
    split.writingBox = false;
}

// A number typed into the box is the chosen line's 拆出数量 at once; one beyond the line, or not
// a number, is refused and the box shows the line's again. An emptied box is 0.
void movingTyped(app::App& app, Split& split) {
    if (split.writingBox) return;
    ui::Window& dialog = app.splitOrderDialog;
    ui::ListView& list = dialog.listView("超级列表框_拆单");
    const std::string typed = dialog.editBox("编辑框_拆出数量").content();
    const int row = list.selectedRow();
    if (row < 0) {
        if (typed.empty()) return;
        app.message(dialog, kChooseLine, ui::kWarningBox);
        split.writingBox = true;
        dialog.editBox("编辑框_拆出数量").setContent("");
        split.writingBox = false;
        return;
    }
    const std::int64_t quantity = support::textToInt(list.cellText(row, kQuantityColumn));
    const auto count = typed.empty() ? std::optional<std::int64_t>(0) : support::digitsValue(typed);
    if (!count || *count > quantity) {
        app.message(dialog, "拆出数量应为 0 到 " + support::numberText(quantity) + " 之间的整数！",
                    ui::kWarningBox);
        return showMovingInBox(dialog, split, row);
    }
    list.setCellText(row, kMovingColumn, support::numberText(*count));
}

void confirmSplit(app::App& app, Split& split) {
    ui::Window& dialog = app.splitOrderDialog;
    const ui::ListView& list = dialog.listView("超级列表框_拆单");
    std::vector<Moving> chosen;
    bool everything = true;
    for (int row = 0; row < list.rowCount(); ++row) {
        const std::int64_t quantity = support::textToInt(list.cellText(row, kQuantityColumn));
        const std::int64_t count = support::textToInt(list.cellText(row, kMovingColumn));
        if (count < quantity) everything = false;
        if (count > 0) chosen.push_back({list.cellText(row, kDishColumn), quantity, count});
    }
    if (chosen.empty()) return void(app.message(dialog, "请选择要拆出的菜品！", ui::kWarningBox));
    if (everything)
        return void(app.message(dialog, "不能拆出全部菜品，请用换台！", ui::kWarningBox));
    const std::string to = dialog.comboBox("组合框_新台号").content();
    if (to.empty()) return void(app.message(dialog, "请选择要拆到的台号！", ui::kWarningBox));
    split.chosen = std::move(chosen);
    split.to = to;
    dialog.close();
}

} // namespace

void bindOrderSplit(app::App& app) {
    auto split = std::make_shared<Split>();
    ui::WindowDef& dialog = app.splitOrderDialog.definition();
    dialog.control("超级列表框_拆单").on.clicked = [&app, split] {
        ui::Window& window = app.splitOrderDialog;
        const int row = window.listView("超级列表框_拆单").selectedRow();
        if (row >= 0) showMovingInBox(window, *split, row);
    };
    dialog.control("编辑框_拆出数量").on.contentChanged = [&app, split] {
        movingTyped(app, *split);
    };
    dialog.control("按钮_全部").on.clicked = [&app, split] {
        ui::Window& window = app.splitOrderDialog;
        ui::ListView& list = window.listView("超级列表框_拆单");
        const int row = list.selectedRow();
        if (row < 0) return void(app.message(window, kChooseLine, ui::kWarningBox));
        list.setCellText(row, kMovingColumn, list.cellText(row, kQuantityColumn));
        showMovingInBox(window, *split, row);
    };
    dialog.control("按钮_确定").on.clicked = [&app, split] { confirmSplit(app, *split); };
    dialog.control("按钮_取消").on.clicked = [&app] { app.splitOrderDialog.close(); };
    app.orderScreen.definition().control("按钮_拆单").on.clicked = [&app, split] {
        splitCurrentOrder(app, *split);
    };
}

} // namespace ordering
