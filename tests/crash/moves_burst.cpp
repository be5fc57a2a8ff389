// Makes the moves of a service without end, as fast as a counter could click, until it is
// killed: tables opened, lines changed, orders moved, merged, split, switched between and paid
// in parts or in full in several ways, chosen at random.
// Usage: moves_burst <folder of cysj.db> <seed> [<server's socket folder> <database>]. With a
// server, its data is there. Prints "ready" once the first table is open.
#include "app/app.h"
#include "common/fake_desktop.h"
#include "common/screen_driver.h"
#include "program/program.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using testing_support::ScreenDriver;

class Burst {
public:
    Burst(testing_support::FakeDesktop& desktop, app::App& app, unsigned seed)
        : desktop_(desktop), app_(app), random_(seed) {}

    // Every dialog a move opens is answered at random, or called off now and then.
    void answer(ui::Window& window) {
        if (&window == &app_.moveTableDialog) {
            const ui::ComboBox& to = window.comboBox("组合框_新台号");
            if (to.itemCount() > 0 && pick(8) != 0)
                ScreenDriver(window).pick("组合框_新台号", pick(to.itemCount()));
            ScreenDriver(window).click("按钮_确定");
        } else if (&window == &app_.mergeTablesDialog) {
            const ui::ComboBox& from = window.comboBox("组合框_并入台号");
            if (from.itemCount() > 0)
                ScreenDriver(window).pick("组合框_并入台号", pick(from.itemCount()));
            ScreenDriver(window).click("按钮_确定");
        } else if (&window == &app_.splitOrderDialog) {
            splitSome(window);
        } else if (&window == &app_.paymentsDialog) {
            pay(window);
        }
        if (window.isOpen()) window.close();
    }

    void run() {
        openTable();
        std::puts("ready");
        std::fflush(stdout);
        for (;;) {
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                changeLines();
                break;
            case 3:
                order().click("按钮_换台");
                break;
            case 4:
                if (pick(2) == 0) {
                    order().click("按钮_并台");
                } else {
                    nextSecond(); // the new order's number is the moment of the split
                    order().click("按钮_拆单");
                }
                break;
            case 5:
                switchOrder();
                break;
            case 6:
            case 7:
                openTable();
                break;
            default:
                payABill();
                break;
            }
        }
    }

private:
    int pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
    // The order screen, opened again if the checkout took its place.
    ScreenDriver order() {
        if (!app_.orderScreen.isOpen()) ScreenDriver(app_.mainWindow).clickToolButton("工具条1", 3);
        return ScreenDriver(app_.orderScreen);
    }

    void nextSecond() {
        ++second_;
        desktop_.fakeClock.set(
            {2022, 10, 28, 12 + second_ / 3600, second_ / 60 % 60, second_ % 60});
    }

    // A free table opened a second after the last, so that its number is its own.
    void openTable() {
        nextSecond();
        ScreenDriver screen = order();
        const ui::ComboBox& tables = app_.orderScreen.comboBox("组合框_餐台");
        if (tables.itemCount() == 0) return;
        screen.pick("组合框_餐台", pick(tables.itemCount()));
        screen.retype("组合框_人数", std::to_string(1 + pick(8)));
        screen.click("按钮_开台");
    }

    void switchOrder() {
        ScreenDriver screen = order();
        const ui::ComboBox& open = app_.orderScreen.comboBox("组合框_切换");
        if (open.itemCount() == 0) return;
        screen.pick("组合框_切换", pick(open.itemCount()));
        screen.click("按钮_切换");
    }

    void changeLines() {
        ScreenDriver screen = order();
        const ui::OutlookBar& menu = app_.orderScreen.outlookBar("卷帘式菜单_点菜");
        const ui::ListView& lines = app_.orderScreen.listView("超级列表框_点菜");
        const int change = pick(4);
        if (change == 0 || lines.rowCount() == 0) {
            if (menu.groupCount() == 0) return;
            const int group = pick(menu.groupCount());
            if (menu.itemCount(group) == 0) return;
            screen.chooseGroup("卷帘式菜单_点菜", menu.groupText(group));
            screen.chooseItem("卷帘式菜单_点菜", menu.itemText(pick(menu.itemCount(group)), group));
            return;
        }
        screen.clickRow("超级列表框_点菜", pick(lines.rowCount()));
        screen.click(change == 1 ? "按钮_数量加" : change == 2 ? "按钮_数量减" : "按钮_删除");
    }

    // An open bill chosen at the checkout and paid in parts, in full, or left part paid.
    void payABill() {
        if (!app_.checkoutScreen.isOpen())
            ScreenDriver(app_.mainWindow).clickToolButton("工具条1", 4);
        const ui::ListView& bills = app_.checkoutScreen.listView("超级列表框_流水");
        if (bills.rowCount() == 0) return;
        ScreenDriver(app_.checkoutScreen).clickRow("超级列表框_流水", pick(bills.rowCount()));
        ScreenDriver(app_.checkoutScreen).click("按钮_多种付款");
    }

    // Some lines, whole or in part, to the same table or a free one.
    void splitSome(ui::Window& dialog) {
        ScreenDriver split(dialog);
        const ui::ListView& lines = dialog.listView("超级列表框_拆单");
        for (int row = 0; row < lines.rowCount(); ++row) {
            if (pick(2) == 0) continue;
            split.clickRow("超级列表框_拆单", row);
            const long long quantity = std::strtoll(lines.cellText(row, 2).c_str(), nullptr, 10);
            if (pick(2) == 0 || quantity < 1)
                split.click("按钮_全部");
            else
                split.retype("编辑框_拆出数量",
                             std::to_string(1 + pick(static_cast<int>(quantity))));
        }
        const ui::ComboBox& to = dialog.comboBox("组合框_新台号");
        if (to.itemCount() > 0) split.pick("组合框_新台号", pick(to.itemCount()));
        split.click("按钮_确定");
    }

    void pay(ui::Window& dialog) {
        const int payments = 1 + pick(3);
        for (int payment = 0; payment < payments && dialog.isOpen(); ++payment) {
            const std::int64_t left =
                std::strtoll(dialog.label("标签_未付").caption().c_str(), nullptr, 10);
            ScreenDriver(dialog).pick("组合框_付款方式", pick(5));
            const std::int64_t amount =
                left <= 1
                    ? 1
                    : 1 + static_cast<std::int64_t>(random_() % static_cast<unsigned>(left + 5));
            ScreenDriver(dialog).retype("编辑框_金额", std::to_string(amount));
            ScreenDriver(dialog).click("按钮_收款");
        }
    }

    testing_support::FakeDesktop& desktop_;
    app::App& app_;
    std::mt19937 random_;
    int second_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) return 2;
    testing_support::FakeDesktop desktop(argv[1]);
    app::App app(desktop);
    if (argc == 5) {
        app.databaseSetting.engine = store::Engine::Postgres;
        app.databaseSetting.host = argv[3];
        app.databaseSetting.user = "veltrano";
        app.databaseSetting.database = argv[4];
    }
    program::bindScreens(app);
    Burst burst(desktop, app, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    // Every message is answered at once: a refusal is as good a move as any.
    desktop.onModal = [&](ui::Window& window) {
        if (&window == &app.loginScreen) {
            ScreenDriver login(window);
            login.pick("组合框_用户", "管理员");
            login.type("编辑框_密码", "admin");
            login.click("按钮_登录");
        } else if (&window == &app.mainWindow) {
            ScreenDriver(window).clickToolButton("工具条1", 3);
            burst.run();
        } else {
            burst.answer(window);
        }
    };
    return app.run();
}
